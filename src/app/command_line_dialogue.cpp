#include "app/command_line_dialogue.h"

#include <unistd.h>

#include "database/resource_name.h"

namespace tarn {
namespace {

bool IsTerminal(std::FILE* stream) {
    return stream != nullptr && ::isatty(::fileno(stream)) == 1;
}

// Longest progress text shown, so the status line never wraps on a narrow
// terminal (a wrapped line could not be rewritten in place).
constexpr std::size_t kStatusWidth = 79;

}  // namespace

CommandLineDialogue::CommandLineDialogue(bool assumeYes)
    : CommandLineDialogue(Streams{}, assumeYes) {}

CommandLineDialogue::CommandLineDialogue(Streams streams, bool assumeYes)
    : streams_(streams),
      assumeYes_(assumeYes),
      statusEnabled_(IsTerminal(streams.Err)),
      inputInteractive_(IsTerminal(streams.In)) {}

CommandLineDialogue::~CommandLineDialogue() {
    EraseStatus();
}

void CommandLineDialogue::EraseStatus() {
    if (!statusShowing_) return;
    std::fputs("\r\033[K", streams_.Err);
    std::fflush(streams_.Err);
    statusShowing_ = false;
}

void CommandLineDialogue::ShowProgress(const std::string& text) {
    if (!statusEnabled_) return;
    std::string shown = text.substr(0, kStatusWidth);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';  // keep the line one line
    }
    std::fprintf(streams_.Err, "\r\033[K%s", shown.c_str());
    std::fflush(streams_.Err);
    statusShowing_ = true;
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
    if (c == EOF && answer.empty()) {
        std::fputc('\n', streams_.Err);
        return std::nullopt;
    }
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
    if (!inputInteractive_) {
        EraseStatus();
        std::fprintf(streams_.Err, "%s (cancelled: standard input is not a terminal)\n",
                     prompt.c_str());
        return std::nullopt;
    }
    return ReadAnswer(prompt + " ");
}

}  // namespace tarn
