/*
 * Paints attributes onto map cells, where kind 0 means none and the palette starts at kind 1. A
 * palette press or a pick from the map sets the editor's brush, and Set later writes that brush
 * into cells. Clearing leaves old data behind in the cell, so comparing and picking take care to
 * ignore it.
 */
#include "editor/editors/map/attribute_mode.h"

#include "database/records/map_resource.h"
#include "editor/editors/map/attribute_data.h"
#include "editor/editors/map/map_commands.h"
#include "editor/editors/map/map_drawing.h"
#include "editor/editors/map/map_editor.h"
#include "editor/editors/map/map_geometry.h"

namespace tarn {

void AttributeMode::Set(CellContent& cell, const MapResource&, const MapBrush& brush, int,
                        int) const {
    const int kind = brush.Value;
    if (kind <= 0 || kind > kHighestKind) return;
    if (AttributeCarriesData(kind)) {
        // Data accepted for one kind has a different layout from another's, so a mismatch leaves
        // the cell wholly unchanged.
        if (brush.DataKind != kind) return;
        cell.AttributeData = brush.Data;
    } else {
        // Removes what an earlier attribute left, so a kind without data never carries stale
        // bytes.
        cell.AttributeData.clear();
    }
    cell.Attribute = static_cast<std::uint8_t>(kind);
}

void AttributeMode::Clear(CellContent& cell, int, int) const {
    cell.Attribute = 0;
}

int AttributeMode::PaletteMaximum(const MapResource&, const Surface*) const {
    return kPaletteMaximum;
}

void AttributeMode::DrawPalette(Surface& palette, int firstRow, const MapResource&,
                                Surface*) const {
    for (int k = 0; k < kPaletteColumns * kPaletteRows; ++k) {
        // The palette has no entry for 0, hence the + 1: with firstRow 0 the first square is kind
        // 1. The last rows may be cut short at 255.
        const int kind = firstRow * kPaletteColumns + k + 1;
        if (kind > kHighestKind) break;
        DrawAttributeMarker(palette, kind, (k % kPaletteColumns) * kCellPixels,
                            (k / kPaletteColumns) * kCellPixels);
    }
}

void AttributeMode::DrawPreview(Surface& preview, const MapBrush& brush, const MapResource&,
                                Surface*) const {
    if (brush.Value > 0 && brush.Value <= kHighestKind)
        DrawAttributeMarker(preview, brush.Value, 0, 0);
}

void AttributeMode::PalettePress(MapEditor& editor, const MouseEvent& press, int index) const {
    const int button = press.Button;
    // Must match the numbering in DrawPalette, so that index 0 selects kind 1.
    const int kind = index + 1;
    if (button != 0 || kind > kHighestKind) return;
    if (AttributeCarriesData(kind)) {
        editor.ChooseAttributeBrush(kind);
    } else {
        editor.SetAttributeBrush(kind, {});
    }
}

void AttributeMode::EditCell(MapEditor& editor, int column, int row) const {
    editor.EditCellAttribute(column, row);
}

bool AttributeMode::SameValue(const CellContent& a, const CellContent& b) const {
    // The data an empty cell may have kept from a cleared attribute is not
    // shown, so it divides no region.
    return a.Attribute == b.Attribute && (a.Attribute == 0 || a.AttributeData == b.AttributeData);
}

void AttributeMode::Pick(MapEditor& editor, const CellContent& cell) const {
    // Data kept by a cleared cell is not taken along; its kind 0 gives a brush with which Set
    // paints nothing.
    editor.SetAttributeBrush(
        cell.Attribute, AttributeCarriesData(cell.Attribute) ? cell.AttributeData : CellBytes{});
}

}  // namespace tarn
