/*
 * Copies a rectangle of map cells into a block and carries it through the clipboard as JSON.
 * CopyOf fills Cells row by row, the order At reads; ToClipboardText writes that list and
 * FromClipboardText rebuilds it. Clipboard text may come from elsewhere, so reading checks the
 * shape first, then each cell, and gives up on the whole block at the first failure. A block that
 * is returned thus has exactly Width * Height cells.
 */
#include "editor/editors/map/map_block.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "database/records/map_resource.h"
#include "database/text/json_fields.h"

namespace tarn {

namespace {

using Json = nlohmann::ordered_json;

std::string HexOf(const CellBytes& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // High half first, two digits per byte: 0xAF becomes "af" and 5 becomes "05", so BytesOf
        // can read the text back in pairs.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // No digit is negative, so -1 marks any other character.
    return -1;
}

std::optional<CellBytes> BytesOf(const std::string& hex) {
    // At most 255 bytes, two digits each. Empty text passes and gives no bytes.
    if (hex.size() % 2 != 0 || hex.size() > 2 * 255) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = DigitValue(hex[i]);
        const int low = DigitValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return CellBytes(bytes);
}

}  // namespace

CellRect CellRect::Between(int column1, int row1, int column2, int row2) {
    // Sorts each axis by itself, so any two opposite corners will do: (7, 2) and (3, 9) give Left
    // 3, Top 2, Right 7, Bottom 9.
    return {std::min(column1, column2), std::min(row1, row2), std::max(column1, column2),
            std::max(row1, row2)};
}

MapBlock MapBlock::CopyOf(const MapResource& map, const CellRect& rect) {
    MapBlock block;
    block.Width = rect.Width();
    block.Height = rect.Height();
    // Rows outside, columns inside, to match row * Width + column in At. For columns 3 to 5 and
    // rows 2 to 3, map cell (4, 3) lands at 1 * 3 + 1 = 4. The rectangle has to be sorted and
    // inside the map.
    for (int row = rect.Top; row <= rect.Bottom; ++row)
        for (int column = rect.Left; column <= rect.Right; ++column)
            block.Cells.push_back(CellContent::Of(map, column, row));
    return block;
}

std::string MapBlock::ToClipboardText() const {
    Json cells = Json::array();
    for (const CellContent& c : Cells) {
        cells.push_back(Json{{"BgTile", c.BgTile},
                             {"FgTile", c.FgTile},
                             {"GroundTile", c.GroundTile},
                             {"CeilingTile", c.CeilingTile},
                             {"Sector", c.Sector},
                             {"Walls", c.Walls},
                             {"Attribute", c.Attribute},
                             {"AttributeData", HexOf(c.AttributeData)}});
    }
    Json block{{"Width", Width}, {"Height", Height}, {"Cells", std::move(cells)}};
    return block.dump();
}

std::optional<MapBlock> MapBlock::FromClipboardText(const std::string& text) {
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception.
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    JsonReadErrors errors;
    JsonFields fields(errors, document, "clipboard");
    MapBlock block;
    block.Width = fields.Number<int>("Width");
    block.Height = fields.Number<int>("Height");
    // Bounding both sides here keeps the product below positive and no larger than one map.
    if (errors.Failed() || block.Width < 1 || block.Height < 1 ||
        block.Width > MapResource::kColumns || block.Height > MapResource::kRows)
        return std::nullopt;
    const auto count = static_cast<std::size_t>(block.Width * block.Height);
    // The count is both the least and the most allowed, so the loop can index each cell up to
    // count.
    const Json* cells = fields.Array("Cells", count, count);
    fields.Finish();
    if (cells == nullptr || errors.Failed()) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        JsonFields c(errors, (*cells)[i], ItemPlace("Cells", i));
        CellContent cell;
        cell.BgTile = c.Number<std::uint16_t>("BgTile");
        cell.FgTile = c.Number<std::uint16_t>("FgTile");
        cell.GroundTile = c.Number<std::uint16_t>("GroundTile");
        cell.CeilingTile = c.Number<std::uint16_t>("CeilingTile");
        cell.Sector = c.Number<std::uint8_t>("Sector");
        cell.Walls = c.Number<std::uint8_t>("Walls");
        cell.Attribute = c.Number<std::uint8_t>("Attribute");
        const std::string hex = c.Text("AttributeData", 2 * 255);
        c.Finish();
        // Checked for each cell, before its values go into the block.
        if (errors.Failed()) return std::nullopt;
        std::optional<CellBytes> data = BytesOf(hex);
        if (!data) return std::nullopt;
        cell.AttributeData = std::move(*data);
        block.Cells.push_back(std::move(cell));
    }
    return block;
}

}  // namespace tarn
