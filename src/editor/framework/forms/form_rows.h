#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "database/records/resource_type.h"
#include "editor/framework/forms/decimal_text.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_ref.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/label.h"
#include "gui/controls/scroll_bar.h"

namespace tarn {

class Button;
class EditorContext;
class Form;

// One field of a form tied to a record field: Load shows the record's value,
// Store writes the control's value back. Both do nothing once the control
// has gone.
struct FieldBinding {
    std::function<void()> Load;
    std::function<void()> Store;
};

// What the "Select" button beside a field picks: a resource of one type through
// the resource browser, or a script function through the script picker.
struct FieldPicker {
    const char* Title = nullptr;
    int TypeFilter = 0;
    bool Script = false;

    static FieldPicker Resource(const char* title, ResourceType type) {
        return {title, static_cast<int>(type), false};
    }
    static FieldPicker ScriptFunction(const char* title) { return {title, 0, true}; }
};

// Where rows go: label at X, field at X + LabelWidth, a picker button after
// the field; each row Pitch below the last.
struct RowGrid {
    int X = 10;
    int Y = 30;
    int LabelWidth = 100;
    int FieldWidth = 200;
    int RowHeight = 24;
    int Pitch = 30;
    int ButtonWidth = 60;
    const char* PickerCaption = "Select";
};

// Builds a form's rows top to bottom from a table of fields and keeps their
// bindings in row order, so that Load and Store walk the fields as listed.
// A row whose controls cannot be made returns none and marks the build failed.
class FormRows {
public:
    FormRows(Form& form, EditorContext& context, RowGrid grid = {});

    Form& TheForm() const { return form_; }
    EditorContext& Context() const { return context_; }
    // False once a control could not be made.
    bool Complete() const { return complete_; }
    const RowGrid& Grid() const { return grid_; }
    void SetGrid(const RowGrid& grid);
    // Moves the next row to (x, y); the grid's widths stay.
    void MoveTo(int x, int y);
    // Leaves a row empty.
    void Skip(int rows = 1) { y_ += grid_.Pitch * rows; }
    // Puts the next rows into a container of the form (a page of a tabbed
    // form) at the grid's coordinates inside it; none puts them on the form.
    void SetParent(Control* parent);
    Control& Parent() const { return *parent_; }
    int NextX() const { return x_; }
    int NextY() const { return y_; }
    // The label of the last row made with one (none before the first).
    Label* LastLabel() const { return lastLabel_.Get(); }

    // --- rows without a binding ---
    Label* AddLabelRow(const std::string& text);
    EditField* AddEditRow(const std::string& label, int limit);
    // A text row with a picker button that replaces the field's text with the
    // pick; a pick that comes back with none leaves the field as it was.
    EditField* AddPickerRow(const std::string& label, int limit, FieldPicker picker);
    CheckBox* AddCheckRow(const std::string& caption);
    // A slider with a number field on its right that shows the value at
    // every change and moves the slider to a number typed into it.
    HScrollBar* AddSliderRow(const std::string& label, int min, int max, int page);

    // --- bound rows ---
    EditField* Text(const std::string& label, int limit, std::string& field);
    EditField* Text(const std::string& label, int limit, std::string& field, FieldPicker picker);
    // A number field read with ReadClampedDecimal at Store.
    template <typename Int>
    EditField* Number(const std::string& label, Int& field,
                      int64_t low = std::numeric_limits<Int>::min(),
                      int64_t high = std::numeric_limits<Int>::max(), int limit = 255) {
        EditField* edit = AddEditRow(label, limit);
        if (edit != nullptr) BindNumber(edit, field, low, high);
        return edit;
    }
    // A check box for one bit of a flags field; the other bits are kept.
    template <typename Int>
    CheckBox* Flag(const std::string& caption, Int& flags, Int bit) {
        CheckBox* box = AddCheckRow(caption);
        if (box != nullptr) BindFlag(box, flags, bit);
        return box;
    }
    // A slider; a value outside the slider's range is kept unless the slider
    // was moved.
    template <typename Int>
    HScrollBar* Slider(const std::string& label, Int& field, int min, int max, int page) {
        HScrollBar* slider = AddSliderRow(label, min, max, page);
        if (slider != nullptr) BindSlider(slider, field);
        return slider;
    }

    // --- bindings of controls made elsewhere ---
    void Bind(FieldBinding binding) { bindings_.push_back(std::move(binding)); }
    void BindText(EditField* edit, std::string& field);
    template <typename Int>
    void BindNumber(EditField* edit, Int& field, int64_t low, int64_t high) {
        ControlRef<EditField> ref(edit);
        Bind({[ref, &field] {
                  if (EditField* e = ref.Get())
                      e->SetText(DecimalText(static_cast<int64_t>(field)));
              },
              [ref, &field, low, high] {
                  if (const EditField* e = ref.Get())
                      field = static_cast<Int>(ReadClampedDecimal(e->Text, low, high));
              }});
    }
    template <typename Int>
    void BindFlag(CheckBox* box, Int& flags, Int bit) {
        ControlRef<CheckBox> ref(box);
        Bind({[ref, &flags, bit] {
                  if (CheckBox* b = ref.Get()) b->SetChecked((flags & bit) != 0);
              },
              [ref, &flags, bit] {
                  if (const CheckBox* b = ref.Get())
                      flags = static_cast<Int>(b->Checked ? (flags | bit) : (flags & ~bit));
              }});
    }
    template <typename Int>
    void BindSlider(ScrollBar* slider, Int& field) {
        ControlRef<ScrollBar> ref(slider);
        auto shown = std::make_shared<int>(0);
        Bind({[ref, &field, shown] {
                  if (ScrollBar* s = ref.Get()) {
                      s->SetValue(static_cast<int>(field));
                      *shown = s->Value;
                  }
              },
              [ref, &field, shown] {
                  if (const ScrollBar* s = ref.Get()) {
                      if (s->Value != *shown) field = static_cast<Int>(s->Value);
                  }
              }});
    }

    void LoadAll() const;
    void StoreAll() const;
    const std::vector<FieldBinding>& Bindings() const { return bindings_; }

private:
    Label* RowLabel(const std::string& text);
    void Advance() { y_ += grid_.Pitch; }

    Form& form_;
    Control* parent_;
    EditorContext& context_;
    RowGrid grid_;
    int x_ = 0;
    int y_ = 0;
    bool complete_ = true;
    ControlRef<Label> lastLabel_;
    std::vector<FieldBinding> bindings_;
};

}  // namespace tarn
