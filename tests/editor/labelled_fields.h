// Finding the controls of a form the way a designer reads it: a field by
// the label on its left, a button by its caption, anywhere inside a form
// (pages and panels included), visible ones only unless asked otherwise.
#pragma once

#include <string>
#include <vector>

namespace tarn {
class Button;
class Control;
class EditField;
class Label;
}  // namespace tarn

namespace tarn::test {

// The first label with this text inside container.
Label* LabelNamed(const Control* container, const std::string& text, bool visibleOnly = true);
// The control of type typeId on the label's row, right of it (the field it names).
Control* ControlBeside(const Control* container, const std::string& label, int typeId,
                       bool visibleOnly = true);
EditField* FieldBeside(const Control* container, const std::string& label, bool visibleOnly = true);
// The button with this caption inside container.
Button* ButtonNamed(const Control* container, const std::string& caption, bool visibleOnly = true);
// The button on the label's row, right of its field ("Select").
Button* ButtonBeside(const Control* container, const std::string& label);
// The texts of every visible label inside container, in tree order.
std::vector<std::string> VisibleLabels(const Control* container);
// Whether control and each of its ancestors are visible.
bool Shown(const Control* control);

}  // namespace tarn::test
