/*
 * Finds controls by searching the control tree for text and then comparing positions. Walk visits
 * the tree and the lookups by name stop it at the first match, while VisibleLabels lets it run to
 * the end. The lookups beside a label first find that label and then search its siblings, so a
 * missing label gives null all the way up.
 */
#include "labelled_fields.h"

#include <functional>

#include "gui/controls/button.h"
#include "gui/controls/control.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"

namespace tarn::test {

namespace {

// Every control under container, depth first; visit returns true to stop.
bool Walk(const Control* container, bool visibleOnly, const std::function<bool(Control*)>& visit) {
    if (container == nullptr) return false;
    for (const auto& child : container->Children()) {
        // Skipping a hidden control also skips everything inside it, so the controls of a hidden
        // page are left out even if they are marked visible themselves.
        if (visibleOnly && !child->Visible) continue;
        if (visit(child.get())) return true;
        if (Walk(child.get(), visibleOnly, visit)) return true;
    }
    return false;
}

// A form's title is a label too, and would otherwise be found in place of a field label with the
// same text.
bool IsTitle(const Control* control) {
    const Control* parent = control->Parent();
    return parent != nullptr && parent->IsForm() &&
           static_cast<const Form*>(parent)->TitleLabel == control;
}

}  // namespace

bool Shown(const Control* control) {
    for (const Control* c = control; c != nullptr; c = c->Parent()) {
        if (!c->Visible) return false;
    }
    // The loop does not run for null, which counts as not shown.
    return control != nullptr;
}

Label* LabelNamed(const Control* container, const std::string& text, bool visibleOnly) {
    Label* found = nullptr;
    Walk(container, visibleOnly, [&](Control* c) {
        if (c->TypeId() != kTypeLabel || IsTitle(c)) return false;
        if (static_cast<Label*>(c)->Text != text) return false;
        found = static_cast<Label*>(c);
        return true;
    });
    return found;
}

Control* ControlBeside(const Control* container, const std::string& label, int typeId,
                       bool visibleOnly) {
    const Label* named = LabelNamed(container, label, visibleOnly);
    if (named == nullptr) return nullptr;
    Control* found = nullptr;
    for (const auto& sibling : named->Parent()->Children()) {
        Control* c = sibling.get();
        // The row must match exactly in Y. With a label at X 10 and fields at 200 and 100 on its
        // row, the one at 100 is taken, whatever their order in the tree.
        if (c->TypeId() != typeId || c->Y != named->Y || c->X < named->X) continue;
        if (found == nullptr || c->X < found->X) found = c;
    }
    return found;
}

EditField* FieldBeside(const Control* container, const std::string& label, bool visibleOnly) {
    return static_cast<EditField*>(ControlBeside(container, label, kTypeEditField, visibleOnly));
}

Button* ButtonNamed(const Control* container, const std::string& caption, bool visibleOnly) {
    Button* found = nullptr;
    Walk(container, visibleOnly, [&](Control* c) {
        if (c->TypeId() != kTypeButton || static_cast<Button*>(c)->Text != caption) return false;
        found = static_cast<Button*>(c);
        return true;
    });
    return found;
}

Button* ButtonBeside(const Control* container, const std::string& label) {
    return static_cast<Button*>(ControlBeside(container, label, kTypeButton));
}

std::vector<std::string> VisibleLabels(const Control* container) {
    std::vector<std::string> texts;
    Walk(container, true, [&](Control* c) {
        if (c->TypeId() == kTypeLabel && !IsTitle(c)) texts.push_back(static_cast<Label*>(c)->Text);
        // Never stops the walk, so that every label is collected.
        return false;
    });
    return texts;
}

}  // namespace tarn::test
