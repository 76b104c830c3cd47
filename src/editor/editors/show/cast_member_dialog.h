#pragma once

#include <cstdint>
#include <memory>

#include "database/records/show_resource.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class ComboBox;
class EditField;
class EditorContext;
class Form;
class FormRows;
class HScrollBar;
class Panel;
class TextArea;

// "Editing Cast Member": the member's name, its kind (fixed when an existing
// member is edited) and the rows of that kind, rebuilt when the kind
// changes. It edits a copy; the caller applies it when accepted. Only one is
// shown at a time.
class CastMemberDialog {
public:
    explicit CastMemberDialog(EditorContext& context);
    ~CastMemberDialog();
    CastMemberDialog(const CastMemberDialog&) = delete;
    CastMemberDialog& operator=(const CastMemberDialog&) = delete;

    // Shows the modal form for member and waits; true after "Ok", with the
    // member changed. False after "Cancel", when the wait ended otherwise or
    // when the dialog is already shown or cannot be made.
    bool Run(CastMember& member, bool kindFixed);

    static constexpr const char* kCaption = "Editing Cast Member";

private:
    bool Build(const CastMember& member, bool kindFixed);
    // Destroys the rows of the last kind and makes those of kind.
    void ShowKindRows(std::uint8_t kind);
    void KindChosen();
    void Accept();
    void Close();

    EditorContext& context_;
    // The member as handed in (Ok changes only the kind's own fields of it),
    // and what was entered per kind while the kind was being chosen.
    CastMember member_;
    CastMember draft_;
    std::uint8_t kind_ = 1;
    bool accepted_ = false;
    ControlRef<Form> form_;
    ControlRef<EditField> name_;
    ControlRef<ComboBox> kindBox_;
    ControlRef<Panel> kindRows_;
    ControlRef<EditField> image_;
    ControlRef<TextArea> text_;
    ControlRef<HScrollBar> intensity_;
    ControlRef<HScrollBar> falloff_;
    std::unique_ptr<FormRows> rows_;
};

}  // namespace tarn
