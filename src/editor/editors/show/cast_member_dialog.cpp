/*
 * Edits a cast member's name, kind and kind-dependent fields in a modal form. Run has Build copy
 * the member and make the form, waits until the form is gone, and writes the copy back only if
 * Accept ran. The rows below the type box sit on a panel of their own, which ShowKindRows replaces
 * whenever KindChosen sees a different kind. Two copies are at work: draft_ feeds the rows and
 * collects entries while kinds are switched, and member_ becomes the result.
 */
#include "editor/editors/show/cast_member_dialog.h"

#include "editor/framework/forms/combo_choice.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/form_rows.h"
#include "editor/framework/forms/modal_wait.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/panel.h"
#include "gui/controls/scroll_bar.h"
#include "gui/controls/text_area.h"

namespace tarn {

namespace {

// Blocks a second member dialog while one is waiting; the action dialog has its own flag.
bool shown = false;

constexpr int kWidth = 415;
constexpr int kHeight = 230;
constexpr int kKindRowsY = 90;
// The kinds as bytes, the form in which a member stores its kind and the list items carry it as
// their tag.
constexpr std::uint8_t kImage = static_cast<std::uint8_t>(CastKind::Image);
constexpr std::uint8_t kText = static_cast<std::uint8_t>(CastKind::Text);
constexpr std::uint8_t kLight = static_cast<std::uint8_t>(CastKind::Light);

RowGrid DialogGrid() {
    RowGrid grid;
    grid.X = 10;
    grid.Y = 30;
    grid.LabelWidth = 80;
    grid.FieldWidth = 240;
    grid.ButtonWidth = 60;
    return grid;
}

}  // namespace

CastMemberDialog::CastMemberDialog(EditorContext& context) : context_(context) {}

CastMemberDialog::~CastMemberDialog() {
    Close();
}

bool CastMemberDialog::Run(CastMember& member, bool kindFixed) {
    if (shown) return false;
    if (!Build(member, kindFixed)) {
        Close();
        return false;
    }
    shown = true;
    accepted_ = false;
    WaitWhileShown(form_);
    shown = false;
    Close();
    if (accepted_) member = member_;
    return accepted_;
}

bool CastMemberDialog::Build(const CastMember& member, bool kindFixed) {
    member_ = member;
    // The kind rows are filled from draft_, so entries for a kind that is later given up stay out
    // of member_.
    draft_ = member;
    // Members other than the system member are images, texts or lights.
    kind_ = member.CastKind >= kImage && member.CastKind <= kLight ? member.CastKind : kImage;
    Form* form = CreateCentredForm(kWidth, kHeight, kCaption);
    if (form == nullptr) return false;
    form_ = form;
    rows_ = std::make_unique<FormRows>(*form, context_, DialogGrid());
    name_ = rows_->AddEditRow("Name:", 255);
    if (!name_) return false;
    const RowGrid& grid = rows_->Grid();
    // The type row is placed by hand: its position is taken from the row layout, which then skips
    // it so that later rows do not land on it.
    const int typeY = rows_->NextY();
    rows_->Skip();
    Label* typeLabel = CreateLabel(form, grid.X, typeY, grid.LabelWidth, grid.RowHeight);
    ComboBox* kinds =
        typeLabel ? CreateComboBox(form, grid.X + grid.LabelWidth, typeY, 160, grid.RowHeight)
                  : nullptr;
    if (kinds == nullptr || kinds->List() == nullptr) return false;
    typeLabel->SetText("Type:");
    kindBox_ = kinds;
    kinds->List()->AddItem(nullptr, "Image", kImage);
    kinds->List()->AddItem(nullptr, "Text", kText);
    kinds->List()->AddItem(nullptr, "Light", kLight);
    ChooseComboItem(*kinds, kind_);
    // The kind is chosen from the list only.
    if (kinds->EditPart != nullptr) kinds->EditPart->SetEnabled(false);
    if (kindFixed) kinds->SetEnabled(false);
    kinds->ClickHandler = [this](Control*) { KindChosen(); };

    if (!CreateOkCancelRow(
            *form, [this] { Accept(); }, [this] { Close(); }))
        return false;
    name_.Get()->SetText(member.Name);
    // This returns nothing, so a null kindRows_ afterwards is the sign that the panel could not be
    // made.
    ShowKindRows(kind_);
    if (!kindRows_) return false;
    form->SetModal(true);
    form->BringToFront();
    SetFocus(name_.Get());
    return true;
}

void CastMemberDialog::ShowKindRows(std::uint8_t kind) {
    // The old rows go with their panel. All four field references are cleared, so afterwards only
    // those of the new kind can be set, and the other methods rely on that.
    if (Panel* old = kindRows_.Get()) old->Destroy();
    kindRows_ = nullptr;
    image_ = nullptr;
    text_ = nullptr;
    intensity_ = nullptr;
    falloff_ = nullptr;
    Form* form = form_.Get();
    if (form == nullptr) return;
    // The height is 230 - 40 - 90 = 100, which leaves the bottom 40 of the form to the buttons and
    // just fits the text area.
    Panel* panel = CreatePanel(form, 0, kKindRowsY, kWidth, kHeight - 40 - kKindRowsY, true);
    if (panel == nullptr) return;
    panel->SetTransparent(true);
    // While the panel is the parent, row positions count from its top, hence the move to 0. The
    // parent is reset once the rows are made.
    rows_->SetParent(panel);
    rows_->MoveTo(rows_->Grid().X, 0);
    if (kind == kImage) {
        image_ = rows_->AddPickerRow("Image:", 255,
                                     FieldPicker::Resource("Select an Image", ResourceType::Image));
        if (EditField* image = image_.Get()) image->SetText(draft_.Image);
    } else if (kind == kText) {
        const RowGrid& grid = rows_->Grid();
        Label* label = CreateLabel(panel, grid.X, 0, grid.LabelWidth, grid.RowHeight);
        if (label != nullptr) label->SetText("Text:");
        TextArea* text =
            label ? CreateTextArea(panel, grid.X + grid.LabelWidth, 0, 300, 100, true) : nullptr;
        if (text != nullptr) {
            text->Limit = 255;
            text->SetText(draft_.Text);
        }
        text_ = text;
    } else {
        intensity_ = rows_->AddSliderRow("Intensity:", 0, 255, 16);
        falloff_ = rows_->AddSliderRow("Falloff:", 0, 255, 16);
        if (HScrollBar* slider = intensity_.Get()) slider->SetValue(draft_.Intensity);
        if (HScrollBar* slider = falloff_.Get()) slider->SetValue(draft_.Falloff);
    }
    rows_->SetParent(nullptr);
    // Reached only with a panel in place, so a failed change leaves kind_ at the last kind that
    // had rows.
    kind_ = kind;
    kindRows_ = panel;
}

void CastMemberDialog::KindChosen() {
    const ComboBox* kinds = kindBox_.Get();
    if (kinds == nullptr || kinds->SelectedItem == nullptr) return;
    const auto kind = static_cast<std::uint8_t>(kinds->SelectedItem->Tag);
    // Choosing the current kind again must not rebuild the rows, because that would put the
    // draft's older values over what has been typed.
    if (kind == kind_) return;
    // What was entered for the last kind comes back with a change back.
    if (const EditField* image = image_.Get()) draft_.Image = image->Text;
    if (const TextArea* text = text_.Get()) draft_.Text = text->Text;
    // The sliders run from 0 to 255, so their values fit a byte.
    if (const HScrollBar* slider = intensity_.Get())
        draft_.Intensity = static_cast<std::uint8_t>(slider->Value);
    if (const HScrollBar* slider = falloff_.Get())
        draft_.Falloff = static_cast<std::uint8_t>(slider->Value);
    ShowKindRows(kind);
}

// Copies the name, the kind and the fields of the final kind alone. If a text is typed, the kind
// is changed to Image and Ok is pressed, member_.Text keeps the value it was handed in with. A
// field whose control is missing keeps its old value too.
void CastMemberDialog::Accept() {
    const EditField* name = name_.Get();
    if (name == nullptr) return;
    member_.Name = name->Text;
    member_.CastKind = kind_;
    if (kind_ == kImage) {
        if (const EditField* image = image_.Get()) member_.Image = image->Text;
    } else if (kind_ == kText) {
        if (const TextArea* text = text_.Get()) member_.Text = text->Text;
    } else {
        if (const HScrollBar* slider = intensity_.Get())
            member_.Intensity = static_cast<std::uint8_t>(slider->Value);
        if (const HScrollBar* slider = falloff_.Get())
            member_.Falloff = static_cast<std::uint8_t>(slider->Value);
    }
    // Must be set before the form goes, since Run reads it as soon as the wait ends.
    accepted_ = true;
    Close();
}

void CastMemberDialog::Close() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
}

}  // namespace tarn
