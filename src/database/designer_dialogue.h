#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tarn {

class Resource;

// The answers of a Yes/No/Cancel question.
enum class DesignerAnswer { Yes, No, Cancel };

// How the long database operations (check, export, opening with media) talk
// to the designer. The editor implements it with its progress window, errors
// list and modal boxes; the command line prints; tests record.
class DesignerDialogue {
public:
    virtual ~DesignerDialogue() = default;

    // Shows the progress display with text (or changes its text) and draws
    // one frame, so the designer sees which step is under way.
    virtual void ShowProgress(const std::string& text) = 0;
    // The same for step done of total steps of a walk over the resources.
    virtual void ShowProgressOf(std::size_t done, std::size_t total, const std::string& text) {
        (void)done;
        (void)total;
        ShowProgress(text);
    }
    virtual void HideProgress() = 0;

    // Empties the list of problems.
    virtual void ClearErrors() = 0;
    // Adds one problem line; resource is the one it concerns, or null.
    virtual void AddError(const std::string& line, Resource* resource) = 0;
    // True while the list of problems is shown (it holds at least one line
    // and the designer has not closed it).
    virtual bool ErrorsShowing() const = 0;

    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& question) = 0;
    // A Yes/No question whose Yes destroys work (a deletion, a fill over a
    // whole layer): a dialogue with a default answer makes it No.
    virtual bool AskDestructive(const std::string& question) { return AskYesNo(question); }
    // A Yes/No/Cancel question. A dialogue that offers no Cancel answers it
    // as a Yes/No question.
    virtual DesignerAnswer AskYesNoCancel(const std::string& question) {
        return AskYesNo(question) ? DesignerAnswer::Yes : DesignerAnswer::No;
    }
    // A message the designer acknowledges (OK).
    virtual void ShowMessage(const std::string& text) = 0;
    // Asks for one line of text; none when the designer cancels.
    virtual std::optional<std::string> AskLine(const std::string& prompt) = 0;
};

}  // namespace tarn
