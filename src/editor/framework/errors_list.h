#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/controls/control_ref.h"

namespace tarn {

class Control;
class Form;
class ListBox;
class Resource;

// The one "Errors Found" form: a line per problem found by a check or while
// opening a database, each with the resource it concerns. A double click on
// a line opens that resource's editor.
class ErrorsList {
public:
    using OpenFunction = std::function<void(Resource*)>;

    explicit ErrorsList(OpenFunction open) : open_(std::move(open)) {}
    ErrorsList(const ErrorsList&) = delete;
    ErrorsList& operator=(const ErrorsList&) = delete;
    ~ErrorsList();

    // Destroys the form (nothing when it is closed).
    void Clear();
    // Adds a line, creating and showing the form on the first one.
    void AddLine(const std::string& text, Resource* resource);
    bool IsShown() const { return form_.Alive(); }
    // The lines shown, in order; empty while closed.
    std::vector<std::string> Lines() const;
    Form* ErrorsForm() const { return form_.Get(); }
    ListBox* List() const { return list_.Get(); }

private:
    void LineDoubleClicked();

    OpenFunction open_;
    ControlRef<Form> form_;
    ControlRef<ListBox> list_;
};

}  // namespace tarn
