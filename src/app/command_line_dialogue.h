#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "app/terminal_output.h"
#include "database/database_notifier.h"
#include "database/designer_dialogue.h"

namespace tarn {

// The designer dialogue of the command line. Error lines go to the output
// stream (one per line, nothing else there), messages and questions to the
// error stream. Progress is one status line rewritten in place, shown only
// when the error stream is a terminal (cli::StatusLine). Questions are read from the input
// stream only when it is a terminal; otherwise they are answered No (or
// Cancel). With assumeYes every Yes/No question is answered Yes.
class CommandLineDialogue : public DesignerDialogue, public DatabaseNotifier {
public:
    struct Streams {
        std::FILE* Out = stdout;
        std::FILE* Err = stderr;
        std::FILE* In = stdin;
    };

    explicit CommandLineDialogue(bool assumeYes = false);
    CommandLineDialogue(Streams streams, bool assumeYes);
    ~CommandLineDialogue() override;
    CommandLineDialogue(const CommandLineDialogue&) = delete;
    CommandLineDialogue& operator=(const CommandLineDialogue&) = delete;

    void ShowProgress(const std::string& text) override;
    void ShowProgressOf(std::size_t done, std::size_t total, const std::string& text) override;
    void HideProgress() override;
    void ClearErrors() override;
    void AddError(const std::string& line, Resource* resource) override;
    bool ErrorsShowing() const override { return errorCount_ != 0; }
    bool AskYesNo(const std::string& question) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskLine(const std::string& prompt) override;

    // Messages of the database file operations.
    void Notify(const std::string& message) override { ShowMessage(message); }

    // Error lines since the last ClearErrors.
    int ErrorCount() const { return errorCount_; }

private:
    void EraseStatus();
    std::optional<std::string> ReadAnswer(const std::string& prompt);

    Streams streams_;
    bool assumeYes_;
    cli::StatusLine status_;
    bool inputInteractive_;
    int errorCount_ = 0;
};

}  // namespace tarn
