/*
 * Checks what a command-line dialogue writes and reads, first with temporary files as its three
 * streams, then with a pseudo-terminal as its error and input. The tests build the dialogue on a
 * fixture's streams, drive it and compare what arrived: Contents rereads a file from its start,
 * and Screen drains the terminal's master side. Several tests keep the dialogue in an inner block,
 * so that it is destroyed before the streams are read. The progress delay and the quiet setting
 * belong to the whole process, so the tests that change them put them back.
 */
#include "app/command_line_dialogue.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarn::test {
namespace {

// Writing has left the position at the end of the file, so it must go back to the start before
// reading; reading leaves it at the end again.
std::string Contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // An int, so that EOF stays distinct from a byte of 0xFF.
    int c = 0;
    while ((c = std::fgetc(file)) != EOF) text += static_cast<char>(c);
    return text;
}

// Plain files for all three streams: nothing is a terminal.
struct FileStreams {
    FileStreams() : Out(std::tmpfile()), Err(std::tmpfile()), In(std::tmpfile()) {}
    ~FileStreams() {
        std::fclose(Out);
        std::fclose(Err);
        std::fclose(In);
    }
    CommandLineDialogue::Streams Streams() const { return {Out, Err, In}; }
    std::FILE* Out;
    std::FILE* Err;
    std::FILE* In;
};

TEST(CommandLineDialogue, ErrorLinesGoToOutputAndEverythingElseToError) {
    FileStreams files;
    {
        CommandLineDialogue dialogue(files.Streams(), false);
        dialogue.ShowProgress("Checking Resources...");  // not a terminal: not shown
        EXPECT_FALSE(dialogue.ErrorsShowing());
        dialogue.AddError("HERO: Valid Male Sprite Image Required!", nullptr);
        dialogue.AddError("Error reading file \"g/g.cnt\"!", nullptr);
        EXPECT_TRUE(dialogue.ErrorsShowing());
        EXPECT_EQ(dialogue.ErrorCount(), 2);
        dialogue.HideProgress();
        dialogue.ShowMessage("One or more errors were found.");
        // Clearing ends the showing state but takes nothing back: both lines are still expected in
        // the output below.
        dialogue.ClearErrors();
        EXPECT_FALSE(dialogue.ErrorsShowing());
    }
    EXPECT_EQ(Contents(files.Out),
              "HERO: Valid Male Sprite Image Required!\nError reading file \"g/g.cnt\"!\n");
    EXPECT_EQ(Contents(files.Err), "One or more errors were found.\n");
}

TEST(CommandLineDialogue, QuestionsWithoutTerminalAreAnsweredNoOrCancelled) {
    FileStreams files;
    // Answers lie ready in the input, so a dialogue that read them would return true and a name;
    // no and nothing show that they were left unread.
    std::fputs("yes\nname\n", files.In);
    // Without this a read would start after the answers and meet the end of the file, and the test
    // could pass even if the dialogue did read.
    std::rewind(files.In);
    CommandLineDialogue dialogue(files.Streams(), false);
    EXPECT_FALSE(dialogue.AskYesNo("Continue?"));
    EXPECT_FALSE(dialogue.AskLine("Please enter a filename:").has_value());
    const std::string err = Contents(files.Err);
    EXPECT_NE(err.find("Continue? No"), std::string::npos) << err;
    EXPECT_NE(err.find("Please enter a filename:"), std::string::npos) << err;
    EXPECT_EQ(Contents(files.Out), "");
}

TEST(CommandLineDialogue, AssumeYesAnswersYes) {
    FileStreams files;
    // The input file is empty here, so the yes can come only from the second argument.
    CommandLineDialogue dialogue(files.Streams(), true);
    EXPECT_TRUE(dialogue.AskYesNo("Continue?"));
    EXPECT_EQ(Contents(files.Err), "Continue? Yes\n");
}

// A pseudo-terminal as the error and input streams.
class CommandLineDialogueOnTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
            GTEST_SKIP() << "no pseudo-terminal available here";
        // Each stream gets its own duplicate because fclose closes the descriptor under it; slave_
        // itself stays open until TearDown closes it.
        err_ = ::fdopen(::dup(slave_), "w");
        in_ = ::fdopen(::dup(slave_), "r");
        out_ = std::tmpfile();
    }
    void TearDown() override {
        // TearDown runs even after SetUp has skipped the test; master_ is then still -1 and there
        // are no streams to close.
        if (master_ < 0) return;
        std::fclose(err_);
        std::fclose(in_);
        std::fclose(out_);
        ::close(slave_);
        ::close(master_);
    }
    // What the terminal received so far (echo of typed input included).
    std::string Screen() {
        // Reading takes the text out of the terminal, so a second call returns only what has
        // arrived since the first.
        std::string text;
        char chunk[4096];
        for (;;) {
            // select changes the set, and on Linux the timeout too, so both are built anew for
            // each round.
            fd_set set;
            FD_ZERO(&set);
            FD_SET(master_, &set);
            timeval wait{0, 100000};
            // Silence for 100 ms counts as the end of the output. The slave side stays open, so
            // waiting for an end of file would hang.
            if (::select(master_ + 1, &set, nullptr, nullptr, &wait) <= 0) break;
            const ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got <= 0) break;
            text.append(chunk, static_cast<std::size_t>(got));
        }
        return text;
    }
    // Text written to the master side arrives as if typed. The terminal hands input over by whole
    // lines, so the text needs its line feed before a read can return it.
    void Type(const std::string& text) {
        ASSERT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    int master_ = -1;
    int slave_ = -1;
    std::FILE* err_ = nullptr;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

TEST_F(CommandLineDialogueOnTerminal, ProgressIsOneStatusLineRewrittenInPlace) {
    ::setenv("TARNEDIT_PROGRESS_DELAY_MS", "0", 1);
    {
        CommandLineDialogue dialogue({out_, err_, in_}, false);
        // Step 1 of 4 gives the 25% looked for below.
        dialogue.ShowProgressOf(1, 4, "Checking Map Resource \"FIELD\"");
        // This goes to out_, a plain file, so its line feed does not reach the terminal and the
        // check for none there still holds.
        dialogue.AddError("FIELD: Warp Attribute Requires Valid Map!", nullptr);
        dialogue.HideProgress();
    }
    ::unsetenv("TARNEDIT_PROGRESS_DELAY_MS");
    const std::string screen = Screen();
    EXPECT_NE(screen.find("\r\033[K25%  Checking Map Resource \"FIELD\"  0.0 s"), std::string::npos)
        << screen;
    // No line feed: the status line is never scrolled away; erased at the end.
    EXPECT_EQ(screen.find('\n'), std::string::npos);
    EXPECT_TRUE(screen.ends_with("\r\033[K")) << screen;
    EXPECT_EQ(Contents(out_), "FIELD: Warp Attribute Requires Valid Map!\n");
}

TEST_F(CommandLineDialogueOnTerminal, ProgressWaitsHalfASecondAndRedrawsTenTimesASecond) {
    {
        // Work that is over at once shows nothing.
        CommandLineDialogue dialogue({out_, err_, in_}, false);
        // No delay is set for this part, so the default wait applies and the progress is hidden
        // before it ends.
        dialogue.ShowProgress("Checking Resources...");
        dialogue.HideProgress();
    }
    EXPECT_EQ(Screen(), "");
    ::setenv("TARNEDIT_PROGRESS_DELAY_MS", "0", 1);
    const auto start = std::chrono::steady_clock::now();
    {
        CommandLineDialogue dialogue({out_, err_, in_}, false);
        for (int i = 0; i < 20000; ++i) dialogue.ShowProgress("step " + std::to_string(i));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::unsetenv("TARNEDIT_PROGRESS_DELAY_MS");
    const std::string screen = Screen();
    std::size_t draws = 0;
    for (std::size_t at = screen.find("step "); at != std::string::npos;
         at = screen.find("step ", at + 1)) {
        ++draws;
    }
    EXPECT_GE(draws, 1u);
    // The bound follows the time really taken, so a slow machine does not fail it: 0.35 s allows 2
    // + 3 = 5 draws, the 3.5 being cut to 3.
    EXPECT_LE(draws, 2 + static_cast<std::size_t>(seconds * 10)) << seconds << " s";
}

TEST_F(CommandLineDialogueOnTerminal, QuietShowsNoProgress) {
    ::setenv("TARNEDIT_PROGRESS_DELAY_MS", "0", 1);
    // With the delay at 0 a line would be drawn at once, so an empty screen is due to the quiet
    // setting and not to the wait.
    cli::StatusLine::SetQuiet(true);
    {
        CommandLineDialogue dialogue({out_, err_, in_}, false);
        dialogue.ShowProgress("Checking Resources...");
    }
    cli::StatusLine::SetQuiet(false);
    ::unsetenv("TARNEDIT_PROGRESS_DELAY_MS");
    EXPECT_EQ(Screen(), "");
}

TEST_F(CommandLineDialogueOnTerminal, QuestionsAreReadFromTheTerminal) {
    CommandLineDialogue dialogue({out_, err_, in_}, false);
    // Typed before the question is asked: the terminal holds the line until the dialogue reads it,
    // so one thread is enough.
    Type("y\n");
    EXPECT_TRUE(dialogue.AskYesNo("Continue?"));
    Type("no\n");
    EXPECT_FALSE(dialogue.AskYesNo("Continue?"));
    Type("game.db\n");
    EXPECT_EQ(dialogue.AskLine("Please enter a filename:"), std::optional<std::string>("game.db"));
    EXPECT_NE(Screen().find("Continue? [y/N] "), std::string::npos);
}

}  // namespace
}  // namespace tarn::test
