/*
 * Lays out a form's controls at a moving cursor and collects the bindings that copy values between
 * controls and record fields. The Add methods create a row and move the cursor down one pitch; the
 * bound variants also append a load and store pair. A control that cannot be made clears
 * complete_, so a caller can build all its rows and test Complete() once. LoadAll and StoreAll
 * then walk the bindings in the order they were added.
 */
#include "editor/framework/forms/form_rows.h"

#include <memory>

#include "editor/framework/editor_context.h"
#include "editor/framework/forms/form_layout.h"
#include "gui/controls/button.h"
#include "gui/controls/form.h"
#include "gui/controls/number_field.h"

namespace tarn {

FormRows::FormRows(Form& form, EditorContext& context, RowGrid grid)
    : form_(form), parent_(&form), context_(context), grid_(grid), x_(grid.X), y_(grid.Y) {}

void FormRows::SetGrid(const RowGrid& grid) {
    grid_ = grid;
    x_ = grid.X;
    y_ = grid.Y;
}

// The cursor stays where it was, so a new page usually needs SetGrid or MoveTo as well.
void FormRows::SetParent(Control* parent) {
    parent_ = parent != nullptr ? parent : static_cast<Control*>(&form_);
}

void FormRows::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

// Leaves the cursor in place so that the caller can put the field on the same row, and advances
// only after that field exists.
Label* FormRows::RowLabel(const std::string& text) {
    Label* label = CreateLabel(parent_, x_, y_, grid_.LabelWidth, grid_.RowHeight);
    if (label == nullptr) {
        complete_ = false;
        return nullptr;
    }
    label->SetText(text);
    lastLabel_ = label;
    return label;
}

// Spans the label and field columns, and does not change what LastLabel returns.
Label* FormRows::AddLabelRow(const std::string& text) {
    Label* label =
        CreateLabel(parent_, x_, y_, grid_.LabelWidth + grid_.FieldWidth, grid_.RowHeight);
    if (label == nullptr) {
        complete_ = false;
        return nullptr;
    }
    label->SetText(text);
    Advance();
    return label;
}

EditField* FormRows::AddEditRow(const std::string& label, int limit) {
    if (RowLabel(label) == nullptr) return nullptr;
    EditField* edit =
        CreateEditField(parent_, x_ + grid_.LabelWidth, y_, grid_.FieldWidth, grid_.RowHeight);
    if (edit == nullptr) {
        complete_ = false;
        return nullptr;
    }
    edit->Limit = limit;
    Advance();
    return edit;
}

EditField* FormRows::AddPickerRow(const std::string& label, int limit, FieldPicker picker) {
    // AddEditRow moves y_ to the next row, so the button needs the position saved before it.
    const int y = y_;
    EditField* edit = AddEditRow(label, limit);
    if (edit == nullptr) return nullptr;
    // The click handler captures a control reference and the context instead of this, so it does
    // not depend on the FormRows object still existing.
    ControlRef<EditField> ref(edit);
    EditorContext* context = &context_;
    Button* button = CreateCaptionedButton(
        parent_, x_ + grid_.LabelWidth + grid_.FieldWidth + 5, y, grid_.ButtonWidth,
        grid_.RowHeight, grid_.PickerCaption, [ref, context, picker](Control*) {
            std::optional<std::string> picked =
                picker.Script ? context->PickScript(picker.Title)
                              : context->PickResource(picker.Title, picker.TypeFilter);
            // The pick ran frames: the field may have gone with its form.
            if (picked) {
                if (EditField* field = ref.Get()) field->SetText(*picked);
            }
        });
    // The field and its label stay on the form although none is returned; complete_ tells the
    // caller that the build failed.
    if (button == nullptr) {
        complete_ = false;
        return nullptr;
    }
    return edit;
}

CheckBox* FormRows::AddCheckRow(const std::string& caption) {
    CheckBox* box =
        CreateCheckBox(parent_, x_, y_, grid_.LabelWidth + grid_.FieldWidth, grid_.RowHeight);
    if (box == nullptr) {
        complete_ = false;
        return nullptr;
    }
    box->SetText(caption);
    Advance();
    return box;
}

// The slider and its number share the field column. With the default grid the slider runs from x
// 110 to 265, and the number, 40 wide, starts at 270 after a gap of 5.
HScrollBar* FormRows::AddSliderRow(const std::string& label, int min, int max, int page) {
    if (RowLabel(label) == nullptr) return nullptr;
    const int valueWidth = 40;
    HScrollBar* slider = CreateHScrollBar(parent_, x_ + grid_.LabelWidth, y_,
                                          grid_.FieldWidth - valueWidth - 5, grid_.RowHeight);
    if (slider != nullptr) {
        slider->SetMin(min);
        slider->SetMax(max);
        slider->SetPageStep(page);
        slider->SetValue(min);
    }
    NumberField* value =
        slider ? CreateNumberField(parent_, x_ + grid_.LabelWidth + grid_.FieldWidth - valueWidth,
                                   y_, valueWidth, grid_.RowHeight, slider)
               : nullptr;
    if (value == nullptr) {
        complete_ = false;
        return nullptr;
    }
    value->Limit = 11;
    Advance();
    return slider;
}

EditField* FormRows::Text(const std::string& label, int limit, std::string& field) {
    EditField* edit = AddEditRow(label, limit);
    if (edit != nullptr) BindText(edit, field);
    return edit;
}

EditField* FormRows::Text(const std::string& label, int limit, std::string& field,
                          FieldPicker picker) {
    EditField* edit = AddPickerRow(label, limit, picker);
    if (edit != nullptr) BindText(edit, field);
    return edit;
}

// The binding keeps a reference to the string, so the record must outlive every LoadAll and
// StoreAll. The control may go earlier, as each call looks it up again.
void FormRows::BindText(EditField* edit, std::string& field) {
    ControlRef<EditField> ref(edit);
    Bind({[ref, &field] {
              if (EditField* e = ref.Get()) e->SetText(field);
          },
          [ref, &field] {
              if (const EditField* e = ref.Get()) field = e->Text;
          }});
}

// A binding may leave either function empty; calling an empty std::function would throw.
void FormRows::LoadAll() const {
    for (const FieldBinding& binding : bindings_) {
        if (binding.Load) binding.Load();
    }
}

// Writes straight into the record fields. Where two bindings share a field, the later row wins,
// except for flags, which each change only their own bit.
void FormRows::StoreAll() const {
    for (const FieldBinding& binding : bindings_) {
        if (binding.Store) binding.Store();
    }
}

}  // namespace tarn
