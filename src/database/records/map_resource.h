#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "database/records/cell_bytes.h"
#include "database/records/cell_data_table.h"
#include "database/records/field_list.h"
#include "database/records/map_arena.h"
#include "database/records/resource.h"

namespace tarn {

// Attribute kinds of a map cell.
enum class CellAttribute : std::uint8_t {
    None = 0,
    Warp = 1,
    Door = 2,
    Object = 3,
    Npc = 4,
    Keep = 5,
    Light = 6,
    Wav = 7,
    Script = 8,
};

// Wall bits of a cell.
enum WallBits : std::uint8_t { kWallUp = 1, kWallDown = 2, kWallLeft = 4, kWallRight = 8 };

// 12 bytes against 12 or more stored: a map's cells are most of a loaded
// database, so a cell holds only the fixed fields. Its attribute data (at
// most 255 bytes, names NUL-terminated) is kept by its map
// (MapResource::AttributeData), since most cells have none.
struct MapCell {
    std::uint16_t BgTile = 0;
    std::uint16_t FgTile = 0;
    std::uint16_t GroundTile = 0;
    std::uint16_t CeilingTile = 0;
    std::uint8_t Sector = 0;     // always below the map's SectorCount
    std::uint8_t Attribute = 0;  // a CellAttribute value
    std::uint8_t Walls = 0;      // WallBits

    // The four tiles, Sector, Walls, Attribute and the data behind its length.
    static constexpr std::size_t kMaxStoredBytes = 12 + CellBytes::kMaxSize;
};

// One cell as the stored forms list it: the cell and its attribute data from
// the map's table. Writers are given the data (Data is const CellBytes&),
// readers a CellDataSlot that stores what they read.
template <class Cell, class Data>
struct StoredMapCell {
    Cell& Tiles;
    Data AttributeData;

    static constexpr std::size_t kMaxStoredBytes = MapCell::kMaxStoredBytes;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Number("BgTile", s.Tiles.BgTile);
        v.Number("FgTile", s.Tiles.FgTile);
        v.Number("GroundTile", s.Tiles.GroundTile);
        v.Number("CeilingTile", s.Tiles.CeilingTile);
        v.Number("Sector", s.Tiles.Sector);
        v.Number("Walls", s.Tiles.Walls);
        v.Number("Attribute", s.Tiles.Attribute);
        v.Bytes("AttributeData", s.AttributeData);
    }
};
using StoredCellToWrite = StoredMapCell<const MapCell, const CellBytes&>;
using StoredCellToRead = StoredMapCell<MapCell, CellDataSlot>;

struct MapSector {
    // Flags bits.
    static constexpr std::uint8_t kIndoors = 1;
    static constexpr std::uint8_t kCeilingsDisappear = 2;

    std::string JoinScript;
    std::string PartScript;
    std::string SayScript;
    std::string WhisperScript;
    std::string YellScript;
    std::string EmoteScript;
    std::string WalkScript;
    std::string LookScript;
    std::string Midi;
    std::uint16_t MidiIndex = Resource::kNoIndex;
    std::uint8_t LightPercent = 100;
    std::uint16_t JoinScriptIndex = Resource::kNoIndex;
    std::uint16_t PartScriptIndex = Resource::kNoIndex;
    std::uint16_t WhisperScriptIndex = Resource::kNoIndex;
    std::uint16_t SayScriptIndex = Resource::kNoIndex;
    std::uint16_t YellScriptIndex = Resource::kNoIndex;
    std::uint16_t EmoteScriptIndex = Resource::kNoIndex;
    std::uint16_t WalkScriptIndex = Resource::kNoIndex;
    std::uint16_t LookScriptIndex = Resource::kNoIndex;
    std::array<std::int32_t, 6> UserData{};
    std::string Name = "New Sector";
    std::uint8_t Flags = 0;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v.Text("Name", s.Name);
        v.Number("Flags", s.Flags);
        v.Number("LightPercent", s.LightPercent);
        v.Numbers("UserData", s.UserData);
        v.Text("Midi", s.Midi, NamesOf(ResourceType::Midi));
        v.Text("JoinScript", s.JoinScript, kScriptName);
        v.Text("PartScript", s.PartScript, kScriptName);
        v.Text("WhisperScript", s.WhisperScript, kScriptName);
        v.Text("SayScript", s.SayScript, kScriptName);
        v.Text("YellScript", s.YellScript, kScriptName);
        v.Text("EmoteScript", s.EmoteScript, kScriptName);
        v.Text("WalkScript", s.WalkScript, kScriptName);
        v.Text("LookScript", s.LookScript, kScriptName);
    }
};

// One area of the game world: 50 x 50 cells, exits, scripts and sectors.
class MapResource : public Resource {
public:
    static constexpr int kColumns = 50;
    static constexpr int kRows = 50;
    static constexpr int kCellCount = kColumns * kRows;
    static constexpr int kMaxSectors = 255;

    MapResource();

    // Maps come from their own arena (map_arena.h).
    static void* operator new(std::size_t size) { return MapArena::Allocate(size); }
    static void operator delete(void* map, std::size_t size) noexcept {
        MapArena::Release(map, size);
    }

    bool Deserialize(ByteReader& reader) override;
    void Serialize(ByteBuffer& buffer) const override;
    bool Check(const GameDatabase& database, const ProgressCallback& progress,
               const ErrorCallback& error) override;
    bool DeserializeClient(ByteReader& reader) override;
    void SerializeClient(ByteBuffer& buffer) const override;
    bool DeserializeServer(ByteReader& reader) override;
    void SerializeServer(ByteBuffer& buffer) const override;
    ResourceType GetType() const override { return ResourceType::Map; }

    // At most 255 sectors, behind a one-byte count.
    static constexpr ListRule kSectorList{1, 0, 0};

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        constexpr TextRule map = NamesOf(ResourceType::Map);
        v.Name(s);
        v.Text("JoinScript", s.JoinScript, kScriptName);
        v.Text("PartScript", s.PartScript, kScriptName);
        v.Text("WhisperScript", s.WhisperScript, kScriptName);
        v.Text("SayScript", s.SayScript, kScriptName);
        v.Text("YellScript", s.YellScript, kScriptName);
        v.Text("EmoteScript", s.EmoteScript, kScriptName);
        v.Text("WalkScript", s.WalkScript, kScriptName);
        v.Text("LookScript", s.LookScript, kScriptName);
        v.Text("UpExit", s.UpExit, map);
        v.Text("DownExit", s.DownExit, map);
        v.Text("LeftExit", s.LeftExit, map);
        v.Text("RightExit", s.RightExit, map);
        v.Numbers("UserData", s.UserData);
        if constexpr (std::is_const_v<Self>) {
            // The data table is walked along the cells, without a search.
            v.Grid("Cells", kCellCount,
                   [&s, data = s.attributeData_.InStoredOrder()](int i) mutable {
                       return StoredCellToWrite{s.Cells[i], data.At(i)};
                   });
        } else {
            v.Grid("Cells", kCellCount, [&s](int i) {
                return StoredCellToRead{s.Cells[i], CellDataSlot(s.attributeData_, i)};
            });
        }
        v.List("Sectors", s.Sectors, kSectorList);
    }

    // The place of cell (column, row) in stored order: row by row, each row
    // from left to right. The grid is held in the same order, so every stored
    // form walks memory straight through (a load writes fresh pages front to
    // back).
    static int StoredPlace(int column, int row) { return row * kColumns + column; }
    // Cell (column, row), both 0 to 49: the element at its stored place.
    MapCell& Cell(int column, int row) { return Cells[StoredPlace(column, row)]; }
    const MapCell& Cell(int column, int row) const { return Cells[StoredPlace(column, row)]; }

    // Cell (column, row)'s attribute data, names NUL-terminated; empty for a
    // cell that has none. It stays with the cell's place whatever is done to
    // the cell itself, so whoever moves or copies a cell moves its data too.
    const CellBytes& AttributeData(int column, int row) const {
        return attributeData_.Find(StoredPlace(column, row));
    }
    // Empty data removes the cell's.
    void SetAttributeData(int column, int row, CellBytes data) {
        attributeData_.Set(StoredPlace(column, row), std::move(data));
    }

    // Appends a default sector; null when the map has 255 sectors already.
    MapSector* AddSector();
    // Removes sector n (never sector 0) and renumbers the cells; false with
    // nothing changed for n = 0 or n >= SectorCount().
    bool RemoveSector(int n);
    std::uint8_t SectorCount() const { return static_cast<std::uint8_t>(Sectors.size()); }
    // Sector n, or null when the map has no such sector (a damaged file may
    // hold cells that name a missing sector).
    MapSector* SectorAt(int n) {
        return n >= 0 && n < static_cast<int>(Sectors.size()) ? Sectors[n].get() : nullptr;
    }

    // A cell's attribute data with names replaced by indexes: built by Check
    // and read from the client and server forms, never in the database form.
    // Empty for a cell that has none.
    const CellBytes& ResolvedData(int column, int row) const;
    void SetResolvedData(int column, int row, const CellBytes& data);
    // Drops every cell's resolved data.
    void ClearResolvedData() { resolved_.Clear(); }

    // One cell's resolved data from its attribute and its data (part of Check).
    CellBytes ResolveCell(const MapCell& cell, const CellBytes& data, const GameDatabase& database,
                          const ErrorCallback& error) const;

    std::string UpExit;
    std::string DownExit;
    std::string LeftExit;
    std::string RightExit;
    std::string JoinScript;
    std::string PartScript;
    std::string WhisperScript;
    std::string SayScript;
    std::string YellScript;
    std::string EmoteScript;
    std::string WalkScript;
    std::string LookScript;
    std::uint16_t JoinScriptIndex = kNoIndex;
    std::uint16_t PartScriptIndex = kNoIndex;
    std::uint16_t WhisperScriptIndex = kNoIndex;
    std::uint16_t SayScriptIndex = kNoIndex;
    std::uint16_t YellScriptIndex = kNoIndex;
    std::uint16_t EmoteScriptIndex = kNoIndex;
    std::uint16_t WalkScriptIndex = kNoIndex;
    std::uint16_t LookScriptIndex = kNoIndex;
    std::array<std::int32_t, 6> UserData{};
    std::uint16_t UpExitIndex = kNoIndex;
    std::uint16_t DownExitIndex = kNoIndex;
    std::uint16_t LeftExitIndex = kNoIndex;
    std::uint16_t RightExitIndex = kNoIndex;
    // Sector n is the one cells refer to by number n; at most 255.
    std::vector<std::unique_ptr<MapSector>> Sectors;
    // Row by row, each row from left to right (see StoredPlace).
    std::array<MapCell, kCellCount> Cells;

private:
    // The attribute data of the cells that have any, and what Check resolves
    // of it, by stored place: the stored forms and Check walk them in order.
    CellDataTable attributeData_;
    CellDataTable resolved_;
};

static_assert(sizeof(MapCell) == 12);

}  // namespace tarn
