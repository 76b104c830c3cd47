/*
 * Carries on the dialogue over three streams while a progress line may be standing on the
 * terminal. Whatever prints a lasting line first erases that status, so the two never share a row.
 * A yes/no question is settled by assumeYes_ first, then by whether input is a terminal, and only
 * then by reading a line.
 */
#include "app/command_line_dialogue.h"

#include <unistd.h>

#include "database/records/resource_name.h"

namespace tarn {
namespace {

// The null test guards fileno, which needs a real stream.
bool IsTerminal(std::FILE* stream) {
    return stream != nullptr && ::isatty(::fileno(stream)) == 1;
}

}  // namespace

CommandLineDialogue::CommandLineDialogue(bool assumeYes)
    : CommandLineDialogue(Streams{}, assumeYes) {}

CommandLineDialogue::CommandLineDialogue(Streams streams, bool assumeYes)
    : streams_(streams),
      assumeYes_(assumeYes),
      status_(streams.Err),
      inputInteractive_(IsTerminal(streams.In)) {}

CommandLineDialogue::~CommandLineDialogue() {
    EraseStatus();
}

void CommandLineDialogue::EraseStatus() {
    status_.Clear();
}

void CommandLineDialogue::ShowProgress(const std::string& text) {
    status_.Show(text);
}

void CommandLineDialogue::ShowProgressOf(std::size_t done, std::size_t total,
                                         const std::string& text) {
    // An empty job shows 0% instead of dividing by zero. Division truncates: 2 of 3 gives 200 / 3,
    // so 66%.
    status_.Show(std::to_string(total == 0 ? 0 : done * 100 / total) + "%  " + text);
}

void CommandLineDialogue::HideProgress() {
    EraseStatus();
}

void CommandLineDialogue::ClearErrors() {
    errorCount_ = 0;
}

void CommandLineDialogue::AddError(const std::string& line, Resource*) {
    EraseStatus();
    std::fprintf(streams_.Out, "%s\n", line.c_str());
    std::fflush(streams_.Out);
    ++errorCount_;
}

std::optional<std::string> CommandLineDialogue::ReadAnswer(const std::string& prompt) {
    EraseStatus();
    std::fprintf(streams_.Err, "%s", prompt.c_str());
    std::fflush(streams_.Err);
    std::string answer;
    int c = 0;
    while ((c = std::fgetc(streams_.In)) != EOF && c != '\n') answer += static_cast<char>(c);
    // End of input counts as cancelling only if nothing was typed; a last line without a newline
    // is still an answer, and a bare Enter returns an empty string. The newline written here ends
    // the prompt's row.
    if (c == EOF && answer.empty()) {
        std::fputc('\n', streams_.Err);
        return std::nullopt;
    }
    // Input with CRLF endings would otherwise give "yes\r", which AskYesNo takes for No.
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return answer;
}

bool CommandLineDialogue::AskYesNo(const std::string& question) {
    if (assumeYes_) {
        EraseStatus();
        std::fprintf(streams_.Err, "%s Yes\n", question.c_str());
        return true;
    }
    if (!inputInteractive_) {
        EraseStatus();
        std::fprintf(streams_.Err, "%s No (standard input is not a terminal; use --yes)\n",
                     question.c_str());
        return false;
    }
    const std::optional<std::string> answer = ReadAnswer(question + " [y/N] ");
    if (!answer) return false;
    const std::string lower = LowerAscii(*answer);
    return lower == "y" || lower == "yes";
}

void CommandLineDialogue::ShowMessage(const std::string& text) {
    EraseStatus();
    std::fprintf(streams_.Err, "%s\n", text.c_str());
    std::fflush(streams_.Err);
}

std::optional<std::string> CommandLineDialogue::AskLine(const std::string& prompt) {
    // assumeYes_ plays no part here, since a Yes can't stand in for a line of text.
    if (!inputInteractive_) {
        EraseStatus();
        std::fprintf(streams_.Err, "%s (cancelled: standard input is not a terminal)\n",
                     prompt.c_str());
        return std::nullopt;
    }
    return ReadAnswer(prompt + " ");
}

}  // namespace tarn
