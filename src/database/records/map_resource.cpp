/*
 * Loads, stores and checks a map: its exits, scripts, grid of cells and sectors. The database form
 * names other resources, and Check turns those names into indices and each cell's attribute data
 * into a short resolved form kept in resolved_. The client and server forms carry the indices and
 * the resolved bytes, so Check must run on a loaded map before either is written, and reading
 * either fills resolved_ directly. Cells are visited in stored order throughout, which lets the
 * sparse tables be filled by appending and read by a single forward walk.
 */
#include "database/records/map_resource.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "database/game_database.h"
#include "database/records/attribute_name.h"
#include "database/records/byte_fields.h"
#include "database/records/record_fields.h"

namespace tarn {
namespace {

// Every cell in stored order, which is the grid's (MapResource::StoredPlace),
// with its place in it.
template <typename Cells, typename Visit>
void ForEachStoredCell(Cells& cells, Visit visit) {
    for (int i = 0; i < MapResource::kCellCount; ++i) visit(cells[i], i);
}

// Reads a length byte and then that many bytes. If the payload ends before them, data is left
// empty and not partly filled.
void ReadCellData(ByteReader& reader, CellBytes& data) {
    std::uint8_t length = 0;
    reader.ReadU8(length);
    if (length == 0) {
        data.clear();  // the common case, without touching the reader again
        return;
    }
    if (const std::uint8_t* bytes = reader.Take(length)) {
        data.assign(bytes, length);
    } else {
        data.clear();
    }
}

// The four tiles, Sector, Walls and Attribute: eleven bytes, decoded at once
// when they are all there, field by field at the end of a cut payload.
void ReadTilesAndKind(ByteReader& reader, MapCell& cell) {
    if (const std::uint8_t* p = reader.Take(11)) {
        // The low byte comes first: the bytes 0x34 0x12 give 0x34 | 0x12 << 8, which is 0x1234.
        cell.BgTile = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
        cell.FgTile = static_cast<std::uint16_t>(p[2] | (p[3] << 8));
        cell.GroundTile = static_cast<std::uint16_t>(p[4] | (p[5] << 8));
        cell.CeilingTile = static_cast<std::uint16_t>(p[6] | (p[7] << 8));
        cell.Sector = p[8];
        cell.Walls = p[9];
        cell.Attribute = p[10];
        return;
    }
    reader.ReadU16(cell.BgTile)
        .ReadU16(cell.FgTile)
        .ReadU16(cell.GroundTile)
        .ReadU16(cell.CeilingTile);
    reader.ReadU8(cell.Sector).ReadU8(cell.Walls).ReadU8(cell.Attribute);
}

// One cell of the database or client form, with data as its attribute bytes.
void AppendCell(ByteBuffer& buffer, const MapCell& cell, const CellBytes& data) {
    // The length is one byte; longer data cannot be stored and is cut.
    const std::size_t length = data.size() > 255 ? 255 : data.size();
    // One request covers the whole cell: eleven fixed bytes, the length byte and the data, so 15
    // bytes for a cell with 3 bytes of data. The offsets below must match those in
    // ReadTilesAndKind.
    std::uint8_t* p = buffer.Extend(12 + length);
    if (p == nullptr) return;
    p[0] = static_cast<std::uint8_t>(cell.BgTile);
    p[1] = static_cast<std::uint8_t>(cell.BgTile >> 8);
    p[2] = static_cast<std::uint8_t>(cell.FgTile);
    p[3] = static_cast<std::uint8_t>(cell.FgTile >> 8);
    p[4] = static_cast<std::uint8_t>(cell.GroundTile);
    p[5] = static_cast<std::uint8_t>(cell.GroundTile >> 8);
    p[6] = static_cast<std::uint8_t>(cell.CeilingTile);
    p[7] = static_cast<std::uint8_t>(cell.CeilingTile >> 8);
    p[8] = cell.Sector;
    p[9] = cell.Walls;
    p[10] = cell.Attribute;
    p[11] = static_cast<std::uint8_t>(length);
    // Empty data has a null pointer, which memcpy must not be given even for zero bytes.
    if (length != 0) std::memcpy(p + 12, data.data(), length);
}

// Reads a map's sectors: the old ones are destroyed first; each sector read
// is appended with AddSector and then filled by fill.
template <typename Fill>
bool ReadSectors(MapResource& map, ByteReader& reader, Fill fill) {
    std::uint8_t count = 0;
    reader.ReadU8(count);
    // This also drops the sector that the constructor added, so the first sector read becomes
    // sector 0.
    map.Sectors.clear();
    for (int i = 0; i < count; ++i) {
        MapSector* sector = map.AddSector();
        // Stops when the sector limit is reached, memory runs out or fill rejects its input. The
        // sectors added up to then stay in the map.
        if (sector == nullptr || !fill(*sector)) return false;
    }
    return true;
}

}  // namespace

// A new map starts with sector 0, the one that RemoveSector refuses to remove and hands orphaned
// cells to.
MapResource::MapResource() {
    AddSector();
}

// Returns null both at the limit and when memory runs out, so callers have one failure to test.
// The vector holds owning pointers, so a returned sector stays at its address while others are
// added.
MapSector* MapResource::AddSector() {
    if (Sectors.size() >= kMaxSectors) return nullptr;
    try {
        Sectors.push_back(std::make_unique<MapSector>());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return Sectors.back().get();
}

bool MapResource::RemoveSector(int n) {
    // Sector 0 has to stay, because the cells of a removed sector fall back to it.
    if (n <= 0 || n >= static_cast<int>(Sectors.size())) return false;
    Sectors.erase(Sectors.begin() + n);
    // Cells refer to sectors by position, so they must follow the shift in the vector. With
    // sectors 0 to 3 and n = 2, cells in 2 move to 0 and cells in 3 become 2.
    for (MapCell& cell : Cells) {
        if (cell.Sector == n) {
            cell.Sector = 0;
        } else if (cell.Sector > n) {
            --cell.Sector;
        }
    }
    return true;
}

bool MapResource::Deserialize(ByteReader& reader) {
    if (!ReadFields(*this, reader)) return false;
    // The resolved bytes belong to the content just replaced. They stay empty until Check or
    // SetResolvedData fills them; a failed read leaves them as they were.
    resolved_.Clear();
    return true;
}

void MapResource::Serialize(ByteBuffer& buffer) const {
    WriteFields(*this, buffer);
}

// Gives empty bytes for a cell without an entry. The reference can point into the table, so it
// must not be held across a change to resolved_.
const CellBytes& MapResource::ResolvedData(int column, int row) const {
    return resolved_.Find(StoredPlace(column, row));
}

void MapResource::SetResolvedData(int column, int row, const CellBytes& data) {
    resolved_.Set(StoredPlace(column, row), data);
}

// Replaces the name in a cell's attribute data by a two-byte index and keeps the fixed bytes in
// front of it. Nothing is stored here; Check puts the result into resolved_.
CellBytes MapResource::ResolveCell(const MapCell& cell, const CellBytes& data,
                                   const GameDatabase& database, const ErrorCallback& error) const {
    // At most 8 resolved bytes: staged here, then stored once.
    std::uint8_t resolved[8];
    std::size_t length = 0;
    // Sets length and writes from the start, so it must come before push16. It does not test the
    // size of data, which the cases have to settle first.
    auto copy = [&](std::size_t n) {
        std::memcpy(resolved, data.data(), n);
        length = n;
    };
    // Appends the low byte first. After copy(2), push16(0x0105) puts 05 and 01 at offsets 2 and 3
    // and leaves length at 4.
    auto push16 = [&](std::uint16_t value) {
        resolved[length++] = static_cast<std::uint8_t>(value);
        resolved[length++] = static_cast<std::uint8_t>(value >> 8);
    };
    std::string name;
    bool found = false;
    // Reports the damage and yields empty bytes, which the table treats as no entry for the cell.
    auto corrupted = [&] {
        Report(error, "Corrupted Attribute Data!");
        return CellBytes();
    };
    switch (static_cast<CellAttribute>(cell.Attribute)) {
        case CellAttribute::Warp: {
            if (!ReadAttributeName(data, 2, name)) return corrupted();
            const std::uint16_t index =
                database.ResolveReference(name, ResourceType::Map, error, &found);
            // An unresolved name is reported but does not end the case: the index from the lookup
            // is still stored, so the resolved bytes keep their usual length of four.
            if (!found) Report(error, "Warp Attribute Requires Valid Map!");
            copy(2);
            push16(index);
            break;
        }
        case CellAttribute::Object: {
            if (!ReadAttributeName(data, 6, name)) return corrupted();
            const std::uint16_t index =
                database.ResolveReference(name, ResourceType::Object, error, &found);
            if (!found) Report(error, "Object Attribute Requires Valid Object!");
            // Six fixed bytes and the index fill all eight bytes of resolved; a longer fixed part
            // would need a larger array.
            copy(6);
            push16(index);
            break;
        }
        case CellAttribute::Npc: {
            if (!ReadAttributeName(data, 2, name)) return corrupted();
            const std::uint16_t index =
                database.ResolveReference(name, ResourceType::Npc, error, &found);
            if (!found) Report(error, "NPC Attribute Requires Valid NPC!");
            copy(2);
            push16(index);
            break;
        }
        case CellAttribute::Light:
            // This kind has no name to look up, so the size is tested here before three bytes are
            // copied.
            if (data.size() < 3) return corrupted();
            copy(3);
            break;
        case CellAttribute::Wav: {
            if (!ReadAttributeName(data, 1, name)) return corrupted();
            const std::uint16_t index =
                database.ResolveReference(name, ResourceType::Wav, error, &found);
            if (!found) Report(error, "Wav Attribute Requires Valid Wav!");
            copy(1);
            push16(index);
            break;
        }
        case CellAttribute::Script: {
            // There are no fixed bytes in front of the name, so the resolved form is the script's
            // number alone.
            if (!ReadAttributeName(data, 0, name)) return corrupted();
            const std::uint16_t number = database.CheckScriptReference(name, 1, false, error);
            if (number == kNoIndex) Report(error, "Script Attribute Requires Valid Script!");
            push16(number);
            break;
        }
        // Length is still 0 here, so these kinds resolve to empty bytes and take no entry.
        default:  // none, door, keep and the kinds without a meaning
            break;
    }
    CellBytes bytes;
    bytes.assign(resolved, length);
    return bytes;
}

// Refreshes every index of the map and its sectors and rebuilds resolved_ from attributeData_. It
// goes on after an error, so one run reports all it finds.
bool MapResource::Check(const GameDatabase& database, const ProgressCallback& progress,
                        const ErrorCallback& error) {
    bool clean = true;
    // The lookups below report through this wrapper, so a single message from any of them makes
    // the result false.
    const ErrorCallback counted = [&](const std::string& text) {
        clean = false;
        Report(error, text);
    };
    Report(progress, "Checking Map Resource \"" + ResourceName() + "\"");
    // Exits are looked up without asking whether they were found, so no message is added here
    // beyond those the lookup itself reports.
    UpExitIndex = database.ResolveReference(UpExit, ResourceType::Map, counted);
    DownExitIndex = database.ResolveReference(DownExit, ResourceType::Map, counted);
    LeftExitIndex = database.ResolveReference(LeftExit, ResourceType::Map, counted);
    RightExitIndex = database.ResolveReference(RightExit, ResourceType::Map, counted);
    // Passes on the signature each hook is checked against: one parameter and no result for join
    // and part, one parameter and a result for look, two parameters and a result for the others.
    auto script = [&](const std::string& name, int parameters, bool returns) {
        return database.CheckScriptReference(name, parameters, returns, counted);
    };
    JoinScriptIndex = script(JoinScript, 1, false);
    PartScriptIndex = script(PartScript, 1, false);
    WhisperScriptIndex = script(WhisperScript, 2, true);
    SayScriptIndex = script(SayScript, 2, true);
    YellScriptIndex = script(YellScript, 2, true);
    EmoteScriptIndex = script(EmoteScript, 2, true);
    WalkScriptIndex = script(WalkScript, 2, true);
    LookScriptIndex = script(LookScript, 1, true);
    // Cleared first so that a cell whose attribute is now 0 does not keep old bytes, and so that
    // the rising places set below are appended without a search.
    resolved_.Clear();
    CellDataTable::Walk data = attributeData_.InStoredOrder();
    ForEachStoredCell(Cells, [&](const MapCell& cell, int at) {
        // Most cells have no attribute and so nothing to resolve.
        if (cell.Attribute != 0)
            resolved_.Set(at, ResolveCell(cell, data.At(at), database, counted));
    });
    // Sectors carry the same eight hooks as the map, checked against the same signatures.
    for (auto& sector : Sectors) {
        sector->MidiIndex = database.ResolveReference(sector->Midi, ResourceType::Midi, counted);
        sector->JoinScriptIndex = script(sector->JoinScript, 1, false);
        sector->PartScriptIndex = script(sector->PartScript, 1, false);
        sector->WhisperScriptIndex = script(sector->WhisperScript, 2, true);
        sector->SayScriptIndex = script(sector->SayScript, 2, true);
        sector->YellScriptIndex = script(sector->YellScript, 2, true);
        sector->EmoteScriptIndex = script(sector->EmoteScript, 2, true);
        sector->WalkScriptIndex = script(sector->WalkScript, 2, true);
        sector->LookScriptIndex = script(sector->LookScript, 1, true);
    }
    return clean;
}

// Fills the indices, tiles and resolved bytes; the names and attributeData_ are not part of this
// form and are left alone. Field order must match SerializeClient.
bool MapResource::DeserializeClient(ByteReader& reader) {
    reader.ReadU16(UpExitIndex)
        .ReadU16(DownExitIndex)
        .ReadU16(LeftExitIndex)
        .ReadU16(RightExitIndex);
    resolved_.Clear();
    ForEachStoredCell(Cells, [&](MapCell& cell, int at) {
        ReadTilesAndKind(reader, cell);
        CellBytes data;
        ReadCellData(reader, data);
        // Empty bytes add no entry, and the table was cleared above, so it ends up holding just
        // the cells that have data.
        resolved_.Set(at, std::move(data));
    });
    return ReadSectors(*this, reader, [&](MapSector& sector) {
        if (!reader.ReadStringWithin(sector.Name, kMaxStringLength)) return false;
        reader.ReadU8(sector.Flags).ReadU8(sector.LightPercent).ReadU16(sector.MidiIndex);
        return true;
    });
}

void MapResource::SerializeClient(ByteBuffer& buffer) const {
    buffer.AppendU16(UpExitIndex)
        .AppendU16(DownExitIndex)
        .AppendU16(LeftExitIndex)
        .AppendU16(RightExitIndex);
    // The walk keeps an iterator into resolved_, so the table must not change until the grid is
    // written.
    CellDataTable::Walk resolved = resolved_.InStoredOrder();
    ForEachStoredCell(
        Cells, [&](const MapCell& cell, int at) { AppendCell(buffer, cell, resolved.At(at)); });
    buffer.AppendU8(SectorCount());
    for (const auto& sector : Sectors) {
        buffer.AppendString(sector->Name).AppendU8(sector->Flags).AppendU8(sector->LightPercent);
        buffer.AppendU16(sector->MidiIndex);
    }
}

bool MapResource::DeserializeServer(ByteReader& reader) {
    // The order of this list is the stored order and must stay equal to the one in
    // SerializeServer: eight scripts, then four exits.
    for (std::uint16_t* index :
         {&JoinScriptIndex, &PartScriptIndex, &WhisperScriptIndex, &SayScriptIndex,
          &YellScriptIndex, &EmoteScriptIndex, &WalkScriptIndex, &LookScriptIndex, &UpExitIndex,
          &DownExitIndex, &LeftExitIndex, &RightExitIndex}) {
        reader.ReadU16(*index);
    }
    ReadUserData(reader, UserData);
    resolved_.Clear();
    ForEachStoredCell(Cells, [&](MapCell& cell, int at) {
        // Server cells carry no tiles, so the tile fields keep the values they had before.
        reader.ReadU8(cell.Sector).ReadU8(cell.Walls).ReadU8(cell.Attribute);
        CellBytes data;
        ReadCellData(reader, data);
        resolved_.Set(at, std::move(data));
    });
    return ReadSectors(*this, reader, [&](MapSector& sector) {
        if (!reader.ReadStringWithin(sector.Name, kMaxStringLength)) return false;
        reader.ReadU8(sector.Flags);
        ReadUserData(reader, sector.UserData);
        // The map's own script order again, without exits, which sectors do not have.
        for (std::uint16_t* index :
             {&sector.JoinScriptIndex, &sector.PartScriptIndex, &sector.WhisperScriptIndex,
              &sector.SayScriptIndex, &sector.YellScriptIndex, &sector.EmoteScriptIndex,
              &sector.WalkScriptIndex, &sector.LookScriptIndex}) {
            reader.ReadU16(*index);
        }
        return true;
    });
}

// Writes the script and exit indices, user data, cells without tiles, and then the sectors with
// their scripts. DeserializeServer reads the same sequence.
void MapResource::SerializeServer(ByteBuffer& buffer) const {
    for (std::uint16_t index :
         {JoinScriptIndex, PartScriptIndex, WhisperScriptIndex, SayScriptIndex, YellScriptIndex,
          EmoteScriptIndex, WalkScriptIndex, LookScriptIndex, UpExitIndex, DownExitIndex,
          LeftExitIndex, RightExitIndex}) {
        buffer.AppendU16(index);
    }
    AppendUserData(buffer, UserData);
    CellDataTable::Walk resolved = resolved_.InStoredOrder();
    ForEachStoredCell(Cells, [&](const MapCell& cell, int at) {
        const CellBytes& data = resolved.At(at);
        // Three fixed bytes, the length byte and the data. CellBytes holds at most 255 bytes, so
        // the length fits its byte without a cut.
        std::uint8_t* p = buffer.Extend(4 + data.size());
        if (p == nullptr) return;
        p[0] = cell.Sector;
        p[1] = cell.Walls;
        p[2] = cell.Attribute;
        p[3] = static_cast<std::uint8_t>(data.size());
        if (!data.empty()) std::memcpy(p + 4, data.data(), data.size());
    });
    buffer.AppendU8(SectorCount());
    // Name, flags, user data and script indices must keep this order, since the sector reader in
    // DeserializeServer takes them one after another with no markers between them.
    for (const auto& sector : Sectors) {
        buffer.AppendString(sector->Name).AppendU8(sector->Flags);
        AppendUserData(buffer, sector->UserData);
        for (std::uint16_t index :
             {sector->JoinScriptIndex, sector->PartScriptIndex, sector->WhisperScriptIndex,
              sector->SayScriptIndex, sector->YellScriptIndex, sector->EmoteScriptIndex,
              sector->WalkScriptIndex, sector->LookScriptIndex}) {
            buffer.AppendU16(index);
        }
    }
}

}  // namespace tarn
