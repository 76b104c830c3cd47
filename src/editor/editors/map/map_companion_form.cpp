/*
 * Runs the life of a small form that edits part of a map; derived classes supply the rows and the
 * storing. OpenFor builds the form, loads its rows and registers it as a companion of the map, so
 * that the editor list can close it. Ok stores only while the database still holds the map, and
 * every way out goes through Close.
 */
#include "editor/editors/map/map_companion_form.h"

#include "database/game_database.h"
#include "database/records/map_resource.h"
#include "database/records/options_resource.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/resource_editor.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/core/display.h"

namespace tarn {

MapCompanionForm::~MapCompanionForm() {
    // Derived parts are already gone here, so Close must not call BuildRows or Store.
    Close();
}

bool MapCompanionForm::OpenFor(MapResource& map, int width, int height,
                               const std::string& caption) {
    if (IsShown()) return false;
    const auto* options = FindGameOptions(context_.Database());
    if (options == nullptr) return false;
    Form* form = CreateCentredForm(width, height, caption);
    if (form == nullptr) return false;
    form_ = form;
    map_ = &map;
    RowGrid grid;
    grid.Y = 32;
    grid.LabelWidth = 110;
    grid.FieldWidth = 210;
    grid.Pitch = 28;
    rows_ = std::make_unique<FormRows>(*form, context_, grid);
    // The chain stops at the first part that fails, and the Close below then removes whatever was
    // built.
    const bool built = BuildRows(*rows_, *options) && rows_->Complete() &&
                       CreateOkCancelRow(
                           *form, [this] { Ok(); }, [this] { Cancel(); });
    if (!built) {
        Close();
        return false;
    }
    rows_->LoadAll();
    // Only the lifetime of this object matters; its value is not read here. Close ends it and with
    // it the registration.
    alive_ = std::make_shared<const int>(0);
    context_.Editors().AddCompanion(map, alive_, [this] { Close(); });
    form->BringToFront();
    return true;
}

void MapCompanionForm::Ok() {
    if (!IsShown()) return;
    // The check comes first because map_ may point to a map that has left the database.
    if (context_.Holds(map_)) Store();
    Close();
}

void MapCompanionForm::Close() {
    // Can be called at any time and repeatedly: a half-built form, a closed one and one whose
    // control is already gone all pass through.
    alive_.reset();
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
    map_ = nullptr;
    rows_.reset();
}

bool MapCompanionForm::AddUserDataRows(FormRows& rows, const std::array<std::string, 6>& labels,
                                       std::array<std::int32_t, 6>& values, bool whiteLabels) {
    constexpr int kColumnWidth = 195;
    constexpr int kLabelWidth = 100;
    constexpr int kFieldWidth = 85;
    const RowGrid& grid = rows.Grid();
    const int top = rows.NextY();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Two columns filled row by row: value 3 goes to column 1, row 1, so 195 right of the
        // first and one pitch down. Label and field take 185, which leaves a gap of 10.
        const int x = grid.X + static_cast<int>(i % 2) * kColumnWidth;
        const int y = top + static_cast<int>(i / 2) * grid.Pitch;
        Label* label = CreateLabel(&rows.TheForm(), x, y, kLabelWidth, grid.RowHeight);
        EditField* field = label ? CreateEditField(&rows.TheForm(), x + kLabelWidth, y, kFieldWidth,
                                                   grid.RowHeight)
                                 : nullptr;
        if (field == nullptr) return false;
        label->SetText(labels[i] + ":");
        if (whiteLabels) label->SetTextColour(ConvertColour(0xFFFFFF));
        field->Limit = 255;
        rows.BindNumber(field, values[i], std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
    }
    // The fields were placed without the row helper, so it has to be moved past their three lines.
    rows.Skip(3);
    return true;
}

}  // namespace tarn
