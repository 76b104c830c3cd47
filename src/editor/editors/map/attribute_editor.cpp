/*
 * Edits the data of one attribute in a modal form whose rows are tied to a single set of fields.
 * EditAttribute decodes the bytes, builds the form and returns; the caller then runs Wait and
 * reads whether the edit was accepted and the resulting bytes. Values reach the fields only when
 * Ok stores the rows, and they become bytes only if they fit the limit. All ways out go through
 * Close, which may therefore run more than once for the same form.
 */
#include "editor/editors/map/attribute_editor.h"

#include <limits>

#include "database/designer_dialogue.h"
#include "database/records/map_resource.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/forms/decimal_text.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/modal_wait.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"

namespace tarn {

namespace {

// EditAttribute has already refused kinds without data, so the default is reached by scripts only.
const char* CaptionOf(int kind) {
    switch (static_cast<CellAttribute>(kind)) {
        case CellAttribute::Warp:
            return "Editing Warp Attribute";
        case CellAttribute::Object:
            return "Editing Object Attribute";
        case CellAttribute::Npc:
            return "Editing NPC Attribute";
        case CellAttribute::Light:
            return "Editing Light Attribute";
        case CellAttribute::Wav:
            return "Editing WAV Attribute";
        default:
            return "Editing Script Attribute";
    }
}

constexpr int kLargestCell = MapResource::kColumns - 1;

}  // namespace

AttributeEditor::~AttributeEditor() {
    Close();
}

bool AttributeEditor::EditAttribute(int kind, const CellBytes& data) {
    // Refused before any member changes, so a form already open keeps its kind, its fields and its
    // result.
    if (IsShown() || !AttributeCarriesData(kind)) return false;
    // The previous answer is dropped first, so a form that fails to build or is cancelled cannot
    // leave old bytes looking accepted.
    accepted_ = false;
    result_.clear();
    kind_ = kind;
    fields_ = ReadAttributeFields(kind, data);
    Form* form = CreateCentredForm(kWidth, kHeight, CaptionOf(kind));
    if (form == nullptr) return false;
    // Stored before the rows are built, so that Close can destroy a half-built form.
    form_ = form;
    RowGrid grid;
    grid.Y = 32;
    grid.LabelWidth = 100;
    grid.FieldWidth = 200;
    grid.Pitch = 28;
    rows_ = std::make_unique<FormRows>(*form, context_, grid);
    const bool built = BuildRows(*rows_) && rows_->Complete() &&
                       CreateOkCancelRow(
                           *form, [this] { Ok(); }, [this] { Cancel(); });
    if (!built) {
        Close();
        return false;
    }
    // The fields are copied into the controls once all rows exist, and only a complete form
    // becomes modal.
    rows_->LoadAll();
    form->SetModal(true);
    form->BringToFront();
    return true;
}

bool AttributeEditor::BuildRows(FormRows& rows) {
    constexpr int64_t kByte = 255;
    constexpr int64_t kSpawn = 65535;
    switch (static_cast<CellAttribute>(kind_)) {
        case CellAttribute::Warp: {
            name_ = rows.Text("Map:", 253, fields_.Name,
                              FieldPicker::Resource("Select a Map", ResourceType::Map));
            const RowGrid& grid = rows.Grid();
            // Taken before the X row is added, so the button lands on that row and not on the one
            // below. It stands 5 pixels right of the field, 100 + 200 + 5 from the row's left
            // edge.
            const int y = rows.NextY();
            x_ = rows.Number("X:", fields_.X, 0, kLargestCell);
            if (CreateCaptionedButton(&rows.TheForm(),
                                      rows.NextX() + grid.LabelWidth + grid.FieldWidth + 5, y,
                                      grid.ButtonWidth, grid.RowHeight, grid.PickerCaption,
                                      [this](Control*) { PickLocation(); }) == nullptr)
                return false;
            y_ = rows.Number("Y:", fields_.Y, 0, kLargestCell);
            break;
        }
        case CellAttribute::Object:
            name_ = rows.Text("Object:", 249, fields_.Name,
                              FieldPicker::Resource("Select an Object", ResourceType::Object));
            // Has no range of its own, unlike the other numbers, because the value is a signed
            // 32-bit integer.
            rows.Number("Value:", fields_.Value);
            rows.Number("Spawn Time:", fields_.SpawnTime, 0, kSpawn);
            break;
        case CellAttribute::Npc:
            name_ = rows.Text("NPC:", 253, fields_.Name,
                              FieldPicker::Resource("Select an NPC", ResourceType::Npc));
            rows.Number("Spawn Time:", fields_.SpawnTime, 0, kSpawn);
            break;
        case CellAttribute::Light:
            rows.Number("Intensity:", fields_.Intensity, 0, kByte);
            rows.Number("Falloff:", fields_.Falloff, 0, kByte);
            rows.Number("Flicker:", fields_.Flicker, 0, kByte);
            break;
        case CellAttribute::Wav:
            name_ = rows.Text("Wav:", 253, fields_.Name,
                              FieldPicker::Resource("Select a Wav", ResourceType::Wav));
            rows.Number("Play Interval:", fields_.PlayInterval, 0, kByte);
            break;
        default:
            name_ = rows.Text("Script:", 255, fields_.Name,
                              FieldPicker::ScriptFunction("Select a script"));
            break;
    }
    return rows.Complete();
}

void AttributeEditor::Wait() {
    // The wait also ends when the application stops while the form is still up, so the form is
    // closed here. After Ok or Cancel this second Close finds nothing left to destroy.
    WaitWhileShown(form_);
    Close();
}

void AttributeEditor::PickLocation() {
    // The map name is read from the control, because fields_.Name keeps the old text until Ok
    // stores the rows.
    const EditField* name = name_.Get();
    if (name == nullptr) return;
    const std::optional<MapLocation> picked = locations_.PickLocation(name->Text);
    // The pick ran frames: the fields may have gone with the form.
    if (!picked) return;
    if (EditField* x = x_.Get()) x->SetText(DecimalText(picked->Column));
    if (EditField* y = y_.Get()) y->SetText(DecimalText(picked->Row));
}

void AttributeEditor::Ok() {
    // Without a form there are no rows, and the next line would dereference null.
    if (!IsShown()) return;
    rows_->StoreAll();
    // The total counts, not the name alone: a warp name may have at most 252 characters, since 2 +
    // 252 + 1 = 255. On refusal the result stays empty and the user can shorten the name.
    if (AttributeDataLength(kind_, fields_) > kAttributeDataLimit) {
        context_.Dialogue().ShowMessage(kTooLong);
        return;
    }
    result_ = BuildAttributeData(kind_, fields_);
    accepted_ = true;
    Close();
}

void AttributeEditor::Cancel() {
    accepted_ = false;
    result_.clear();
    Close();
}

void AttributeEditor::Close() {
    // A location pick may still be running frames on behalf of this form, so it is cancelled
    // before the form goes.
    locations_.Cancel();
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
    rows_.reset();
}

}  // namespace tarn
