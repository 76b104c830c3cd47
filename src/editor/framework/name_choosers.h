#pragma once

#include <optional>
#include <string>

namespace tarn {

// How an editor asks the designer for a resource by name: the application
// answers with its resource browser. typeFilter 0 lists every resource grouped.
class ResourceChooser {
public:
    virtual ~ResourceChooser() = default;
    // The picked name, or none after Cancel or when nothing can be shown.
    virtual std::optional<std::string> Pick(const std::string& title, int typeFilter) = 0;
};

// How an editor asks for a script function by name: the application answers
// with its script picker.
class ScriptChooser {
public:
    virtual ~ScriptChooser() = default;
    virtual std::optional<std::string> Pick(const std::string& title) = 0;
};

}  // namespace tarn
