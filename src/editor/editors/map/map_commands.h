#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/records/cell_bytes.h"
#include "database/records/map_resource.h"
#include "gui/controls/undo_history.h"

namespace tarn {

// What painting changes in a cell: its tiles, attribute with data, sector and
// walls (not the data the check builds).
struct CellContent {
    std::uint16_t BgTile = 0;
    std::uint16_t FgTile = 0;
    std::uint16_t GroundTile = 0;
    std::uint16_t CeilingTile = 0;
    std::uint8_t Sector = 0;
    std::uint8_t Attribute = 0;
    std::uint8_t Walls = 0;
    CellBytes AttributeData;

    // Cell (column, row) of map with its attribute data, which the map keeps
    // apart from the cell.
    static CellContent Of(const MapResource& map, int column, int row);
    void ApplyTo(MapResource& map, int column, int row) const;
    // The cell without its data, as it is drawn.
    MapCell Cell() const;
    friend bool operator==(const CellContent&, const CellContent&) = default;
};

// Cells of one map changed by a stroke, a fill or an attribute edit: each
// cell's content before and after. The cells of one stroke merge into one
// command, each cell keeping its first "before".
class CellsCommand : public UndoStep {
public:
    explicit CellsCommand(MapResource& map) : map_(map) {}
    // Records a change already made to the cell at index (column * 50 + row,
    // the editor's own numbering of cells).
    void Record(int index, CellContent before, CellContent after);
    bool Empty() const { return entries_.empty(); }
    void Undo() override;
    void Redo() override;
    bool MergeWith(UndoStep& next) override;

private:
    struct Entry {
        int Index;
        CellContent Before;
        CellContent After;
    };
    MapResource& map_;
    std::vector<Entry> entries_;
    std::unordered_map<int, std::size_t> positions_;
};

// Tells whoever holds a sector (the sector form) that it left its map.
using SectorLeftNotice = std::function<void(const MapSector* sector)>;

// A sector appended with AddSector. Undo takes it out again (no cell refers to
// it by then: later changes are undone first) and keeps it for Redo.
class AddSectorCommand : public UndoStep {
public:
    AddSectorCommand(MapResource& map, SectorLeftNotice left) : map_(map), left_(std::move(left)) {}
    void Undo() override;
    void Redo() override;

private:
    MapResource& map_;
    SectorLeftNotice left_;
    std::unique_ptr<MapSector> removed_;
};

// Sector n removed as RemoveSector does (its cells become sector 0, larger
// numbers go down by one), keeping the sector object itself so that Undo
// puts the same sector back. A brush that holds a sector number (the editor
// is in Sectors mode) follows the renumbering; a tile or attribute brush is
// left alone.
class RemoveSectorCommand : public UndoStep {
public:
    RemoveSectorCommand(MapResource& map, int n, int& brush, std::function<bool()> brushIsSector,
                        SectorLeftNotice left);
    // Removes the sector; false (nothing changed) for sector 0 or a missing one.
    bool Do();
    void Undo() override;
    void Redo() override;

private:
    MapResource& map_;
    int n_;
    int& brush_;
    std::function<bool()> brushIsSector_;
    SectorLeftNotice left_;
    std::unique_ptr<MapSector> removed_;
    std::array<std::uint8_t, MapResource::kCellCount> sectorsBefore_{};
    int brushBefore_ = 0;
    // What the removal made of the brush, while it followed it.
    std::optional<int> brushAfter_;
};

// The values of a whole map that its properties form edits.
struct MapProperties {
    std::array<std::string, 4> Exits;    // up, down, left, right
    std::array<std::string, 8> Scripts;  // join, part, whisper, say, yell, emote, walk, look
    std::array<std::int32_t, 6> UserData{};

    static MapProperties Of(const MapResource& map);
    void ApplyTo(MapResource& map) const;
    friend bool operator==(const MapProperties&, const MapProperties&) = default;
};

class MapPropertiesCommand : public UndoStep {
public:
    MapPropertiesCommand(MapResource& map, MapProperties before, MapProperties after)
        : map_(map), before_(std::move(before)), after_(std::move(after)) {}
    void Undo() override { before_.ApplyTo(map_); }
    void Redo() override { after_.ApplyTo(map_); }

private:
    MapResource& map_;
    MapProperties before_;
    MapProperties after_;
};

// The values of one sector that its form edits.
struct SectorProperties {
    std::string Name;
    std::string Midi;
    std::array<std::string, 8> Scripts;  // join, part, whisper, say, yell, emote, walk, look
    std::uint8_t LightPercent = 100;
    std::uint8_t Flags = 0;
    std::array<std::int32_t, 6> UserData{};

    static SectorProperties Of(const MapSector& sector);
    void ApplyTo(MapSector& sector) const;
    friend bool operator==(const SectorProperties&, const SectorProperties&) = default;
};

// The sector is held by identity: the commands that take a sector out of its
// map keep it alive, and later changes are undone first.
class SectorPropertiesCommand : public UndoStep {
public:
    SectorPropertiesCommand(MapSector& sector, SectorProperties before, SectorProperties after)
        : sector_(sector), before_(std::move(before)), after_(std::move(after)) {}
    void Undo() override { before_.ApplyTo(sector_); }
    void Redo() override { after_.ApplyTo(sector_); }

private:
    MapSector& sector_;
    SectorProperties before_;
    SectorProperties after_;
};

}  // namespace tarn
