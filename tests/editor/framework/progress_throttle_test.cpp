// Progress frames during a long walk: at most one per 1/30 second, and the
// last text is always drawn before the walk waits for the designer or ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "editor_gui_fixture.h"

namespace tarn {
namespace {

using test::EditorGuiTest;

class ProgressThrottleTest : public EditorGuiTest {
protected:
    // The progress text of every frame drawn from now on, a repeat of the
    // last one left out; "<none>" while the progress window is hidden.
    void RecordProgressFrames() {
        window.OnPresent = [this] {
            const std::string text =
                editor->Progress().IsShown() ? editor->Progress().Text() : std::string("<none>");
            if (designer.Dialogue() != nullptr && !editor->Progress().IsShown()) {
                if (drawn.empty() || drawn.back() != "<dialogue>") drawn.push_back("<dialogue>");
                return;
            }
            if (drawn.empty() || drawn.back() != text) drawn.push_back(text);
        };
    }
    std::vector<std::string> drawn;
};

TEST_F(ProgressThrottleTest, AFrameAtMostEveryThirtiethOfASecondAndTheLastTextAtTheEnd) {
    Start();
    RecordProgressFrames();
    EditorDialogue& dialogue = editor->Dialogue();
    const int before = window.PresentCount();
    dialogue.ShowProgress("A");  // the first text of a walk: at once
    dialogue.ShowProgress("B");
    window.AdvanceClock(33);  // not yet 1/30 second
    dialogue.ShowProgress("C");
    window.AdvanceClock(1);
    dialogue.ShowProgress("D");
    dialogue.ShowProgress("E");
    EXPECT_EQ(window.PresentCount() - before, 2);
    dialogue.HideProgress();  // E is drawn before the window goes
    EXPECT_EQ(window.PresentCount() - before, 3);
    // The next walk's first text comes at once again.
    dialogue.ShowProgress("F");
    dialogue.HideProgress();
    window.OnPresent = nullptr;
    EXPECT_EQ(drawn, (std::vector<std::string>{"A", "D", "E", "F"}));
}

TEST_F(ProgressThrottleTest, TheLastTextIsDrawnBeforeTheWalkWaitsForTheDesigner) {
    Start();
    RecordProgressFrames();
    EditorDialogue& dialogue = editor->Dialogue();
    dialogue.ShowProgress("Checking Resources...");
    dialogue.ShowProgress("Compiling, pass 2...");
    ThenAnswer("Continue?", "Yes");
    EXPECT_TRUE(dialogue.AskYesNo("Continue?"));
    dialogue.HideProgress();
    window.OnPresent = nullptr;
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "Checking Resources...");
    EXPECT_EQ(drawn[1], "Compiling, pass 2...");
}

TEST_F(ProgressThrottleTest, OpeningADatabaseDrawsItsFirstAndLastTexts) {
    {
        GameDatabase file;
        ASSERT_TRUE(NewDatabase(file));
        for (const char* name : {"A", "B", "C", "D"}) {
            auto wav = std::make_unique<WavResource>();
            wav->SetResourceName(name);
            wav->FileName = std::string(name) + ".wav";
            ASSERT_TRUE(file.Add(std::move(wav)));
        }
        ASSERT_TRUE(file.Save("MEDIA.DAT"));
    }
    Start();
    RecordProgressFrames();
    ThenChoose({"File", "Open Database"});
    ThenAnswer("Please enter a filename:", "Ok", "media.dat");
    ThenAnswer("Game database \"MEDIA.DAT\" loaded.", "OK");
    Play();
    window.OnPresent = nullptr;
    // The clock of the headless window stands still: the walk's first text
    // and its last, and none between.
    const std::vector<std::string> walk = {"Opening Database...", "Loading Wav File \"D.wav\"..."};
    std::vector<std::string> shown;
    for (const std::string& text : drawn)
        if (text != "<none>" && text != "<dialogue>") shown.push_back(text);
    EXPECT_EQ(shown, walk);
}

}  // namespace
}  // namespace tarn
