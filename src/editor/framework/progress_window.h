#pragma once

#include <string>

#include "gui/controls/control_ref.h"

namespace tarn {

class Form;
class Label;

// The one "Please Wait ..." form that long operations show one line of text in.
class ProgressWindow {
public:
    ProgressWindow() = default;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
    ~ProgressWindow();

    // Creates the form when needed and shows text in it; false when the form
    // cannot be made. The caller draws a frame when the text must be seen.
    bool Show(const std::string& text);
    // Destroys the form.
    void Hide();
    bool IsShown() const { return form_.Alive(); }
    // The text shown; empty while hidden.
    std::string Text() const;
    Form* ProgressForm() const { return form_.Get(); }

private:
    ControlRef<Form> form_;
    ControlRef<Label> label_;
};

}  // namespace tarn
