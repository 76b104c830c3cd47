/*
 * Holds the undo steps of the map editor and the value copies they work with. A step keeps what
 * was there before and after, or the sector object itself, and writes it back into the live map or
 * sector by reference, so these must outlive the step. Of and ApplyTo are the two directions of
 * each copy and have to agree field by field. Sector steps pass ownership between the map and
 * removed_, and which side holds the sector decides whether Undo or Redo can act.
 */
#include "editor/editors/map/map_commands.h"

namespace tarn {

CellContent CellContent::Of(const MapResource& map, int column, int row) {
    const MapCell& cell = map.Cell(column, row);
    // The values go by position in the order CellContent declares them. Sector, Attribute and
    // Walls have the same type, so a swap would compile unnoticed.
    return {cell.BgTile, cell.FgTile,    cell.GroundTile, cell.CeilingTile,
            cell.Sector, cell.Attribute, cell.Walls,      map.AttributeData(column, row)};
}

MapCell CellContent::Cell() const {
    MapCell cell;
    cell.BgTile = BgTile;
    cell.FgTile = FgTile;
    cell.GroundTile = GroundTile;
    cell.CeilingTile = CeilingTile;
    cell.Sector = Sector;
    cell.Attribute = Attribute;
    cell.Walls = Walls;
    return cell;
}

void CellContent::ApplyTo(MapResource& map, int column, int row) const {
    // The whole cell is replaced, so a field that CellContent does not carry returns to its
    // default. The attribute data lives in the map and is written separately.
    map.Cell(column, row) = Cell();
    map.SetAttributeData(column, row, AttributeData);
}

void CellsCommand::Record(int index, CellContent before, CellContent after) {
    auto found = positions_.find(index);
    if (found != positions_.end()) {
        // A cell changed twice keeps its first Before and takes the newest After: A to B, then B
        // to C, is stored as A to C, and the second Before is dropped.
        entries_[found->second].After = std::move(after);
        return;
    }
    // The size is taken before the push, so it is the position the new entry gets.
    positions_.emplace(index, entries_.size());
    entries_.push_back({index, std::move(before), std::move(after)});
}

void CellsCommand::Undo() {
    // Backwards, though each cell appears once: the order does not matter.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        it->Before.ApplyTo(map_, it->Index / MapResource::kRows, it->Index % MapResource::kRows);
}

void CellsCommand::Redo() {
    for (const Entry& entry : entries_)
        entry.After.ApplyTo(map_, entry.Index / MapResource::kRows,
                            entry.Index % MapResource::kRows);
}

bool CellsCommand::MergeWith(UndoStep& next) {
    auto* cells = dynamic_cast<CellsCommand*>(&next);
    // Only cells of the same map can merge, since an index says nothing about its map.
    if (cells == nullptr || &cells->map_ != &map_) return false;
    // The contents are moved out of next, so it must not be undone or redone after a merge that
    // returned true.
    for (Entry& entry : cells->entries_)
        Record(entry.Index, std::move(entry.Before), std::move(entry.After));
    return true;
}

void AddSectorCommand::Undo() {
    if (map_.Sectors.empty()) return;
    // An added sector is the last one, and it is so again at Undo because later changes are undone
    // first.
    removed_ = std::move(map_.Sectors.back());
    map_.Sectors.pop_back();
    // Called once the sector is out of the map; removed_ still owns it, so the pointer is valid
    // during the call.
    if (left_) left_(removed_.get());
}

void AddSectorCommand::Redo() {
    // removed_ is null until an Undo has filled it, so a Redo without one does nothing. The limit
    // is checked before ownership moves, so a full map leaves the sector here.
    if (removed_ == nullptr || map_.Sectors.size() >= MapResource::kMaxSectors) return;
    map_.Sectors.push_back(std::move(removed_));
}

RemoveSectorCommand::RemoveSectorCommand(MapResource& map, int n, int& brush,
                                         std::function<bool()> brushIsSector, SectorLeftNotice left)
    : map_(map),
      n_(n),
      brush_(brush),
      brushIsSector_(std::move(brushIsSector)),
      left_(std::move(left)) {}

bool RemoveSectorCommand::Do() {
    // Sector 0 takes over the cells of removed sectors and so cannot be removed itself.
    if (n_ <= 0 || n_ >= map_.SectorCount()) return false;
    // Saved before the renumbering, which cannot be reversed from its result: cells of sector n
    // and cells that were 0 already both end as 0.
    for (std::size_t i = 0; i < map_.Cells.size(); ++i) sectorsBefore_[i] = map_.Cells[i].Sector;
    Redo();
    return true;
}

void RemoveSectorCommand::Redo() {
    if (n_ <= 0 || n_ >= map_.SectorCount()) return;
    // The map's RemoveSector renumbers the cells; it destroys a stand-in, so
    // that the sector itself stays alive for Undo.
    auto& slot = map_.Sectors[static_cast<std::size_t>(n_)];
    removed_ = std::move(slot);
    slot = std::make_unique<MapSector>();
    map_.RemoveSector(n_);
    // A sector brush follows the same rule; Undo gives it back.
    brushAfter_.reset();
    if (brushIsSector_ && brushIsSector_()) {
        brushBefore_ = brush_;
        // With n_ 3, a brush of 3 becomes 0, 5 becomes 4 and 2 stays.
        brush_ = brush_ == n_ ? 0 : brush_ > n_ ? brush_ - 1 : brush_;
        brushAfter_ = brush_;
    }
    if (left_) left_(removed_.get());
}

void RemoveSectorCommand::Undo() {
    if (removed_ == nullptr) return;
    // Back at its old place the sector pushes the later ones up by one, so the saved cell numbers
    // are right again.
    map_.Sectors.insert(map_.Sectors.begin() + n_, std::move(removed_));
    for (std::size_t i = 0; i < map_.Cells.size(); ++i) map_.Cells[i].Sector = sectorsBefore_[i];
    // Only what the removal did to a sector brush is given back.
    if (brushAfter_ && brush_ == *brushAfter_ && brushIsSector_ && brushIsSector_())
        brush_ = brushBefore_;
}

MapProperties MapProperties::Of(const MapResource& map) {
    return {{map.UpExit, map.DownExit, map.LeftExit, map.RightExit},
            {map.JoinScript, map.PartScript, map.WhisperScript, map.SayScript, map.YellScript,
             map.EmoteScript, map.WalkScript, map.LookScript},
            map.UserData};
}

void MapProperties::ApplyTo(MapResource& map) const {
    // The index order here must stay that of Of; all entries are strings, so a mix-up would
    // silently exchange exits or scripts.
    map.UpExit = Exits[0];
    map.DownExit = Exits[1];
    map.LeftExit = Exits[2];
    map.RightExit = Exits[3];
    map.JoinScript = Scripts[0];
    map.PartScript = Scripts[1];
    map.WhisperScript = Scripts[2];
    map.SayScript = Scripts[3];
    map.YellScript = Scripts[4];
    map.EmoteScript = Scripts[5];
    map.WalkScript = Scripts[6];
    map.LookScript = Scripts[7];
    map.UserData = UserData;
}

SectorProperties SectorProperties::Of(const MapSector& sector) {
    return {sector.Name,
            sector.Midi,
            {sector.JoinScript, sector.PartScript, sector.WhisperScript, sector.SayScript,
             sector.YellScript, sector.EmoteScript, sector.WalkScript, sector.LookScript},
            sector.LightPercent,
            sector.Flags,
            sector.UserData};
}

void SectorProperties::ApplyTo(MapSector& sector) const {
    // Writes into the existing sector and never replaces it, so references held by other steps
    // stay good.
    sector.Name = Name;
    sector.Midi = Midi;
    sector.JoinScript = Scripts[0];
    sector.PartScript = Scripts[1];
    sector.WhisperScript = Scripts[2];
    sector.SayScript = Scripts[3];
    sector.YellScript = Scripts[4];
    sector.EmoteScript = Scripts[5];
    sector.WalkScript = Scripts[6];
    sector.LookScript = Scripts[7];
    sector.LightPercent = LightPercent;
    sector.Flags = Flags;
    sector.UserData = UserData;
}

}  // namespace tarn
