#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "database/records/cell_bytes.h"
#include "editor/editors/map/attribute_data.h"
#include "editor/editors/map/location_picker.h"
#include "editor/framework/forms/form_rows.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class EditField;
class EditorContext;
class Form;

// The modal form that edits the data of one attribute (warp, object, NPC,
// light, wav or script). It never writes into a map: whoever waited for it
// reads the accepted bytes. One form at a time.
class AttributeEditor {
public:
    static constexpr int kWidth = 415;
    static constexpr int kHeight = 155;
    static constexpr const char* kTooLong = "Attribute data may be no longer than 256 bytes total!";

    explicit AttributeEditor(EditorContext& context) : context_(context), locations_(context) {}
    ~AttributeEditor();
    AttributeEditor(const AttributeEditor&) = delete;
    AttributeEditor& operator=(const AttributeEditor&) = delete;

    // Builds the form for kind with the current data (empty: none) and
    // returns at once; false when the form is shown already, the kind carries
    // no data or a part cannot be made.
    bool EditAttribute(int kind, const CellBytes& data);
    // Runs frames while the form is shown and the application runs.
    void Wait();

    bool IsShown() const { return form_.Alive(); }
    Form* EditorForm() const { return form_.Get(); }
    bool Accepted() const { return accepted_; }
    // The accepted data.
    const std::vector<std::uint8_t>& Result() const { return result_; }
    LocationPicker& Locations() { return locations_; }

    // "Ok": refuses data of 256 bytes or more with a message (the form
    // stays), else accepts the new bytes and closes.
    void Ok();
    void Cancel();

private:
    bool BuildRows(FormRows& rows);
    // The warp's location "Select": the X and Y fields become the cell picked
    // on the map named in the "Map:" field.
    void PickLocation();
    void Close();

    EditorContext& context_;
    LocationPicker locations_;
    ControlRef<Form> form_;
    std::unique_ptr<FormRows> rows_;
    ControlRef<EditField> name_;
    ControlRef<EditField> x_;
    ControlRef<EditField> y_;
    int kind_ = 0;
    AttributeFields fields_;
    bool accepted_ = false;
    std::vector<std::uint8_t> result_;
};

}  // namespace tarn
