// The editor started on the headless back end, with a designer's script.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "designer.h"
#include "editor/app/editor_app.h"
#include "editor_test_support.h"
#include "platform/window/headless_window.h"
#include "scripted_window.h"

namespace tarn::test {

// Windows a designer opens from the menus over an editor and closes again
// without touching the editor.
enum class PassingWindow {
    SaveAndItsMessage,  // File > Save Database, its message answered "OK"
    NameBoxEscaped,     // Resource > New Resource > Map, its name box left by Escape
    BrowserEscaped,     // Resource > Edit Resource, left by Escape
    InfoFormClosed,     // File > Database Info, its "Close" pressed
};
inline constexpr PassingWindow kPassingWindows[] = {
    PassingWindow::SaveAndItsMessage, PassingWindow::NameBoxEscaped, PassingWindow::BrowserEscaped,
    PassingWindow::InfoFormClosed};
const char* NameOf(PassingWindow kind);

class EditorGuiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the editor (start-up with the opening animation) without the main loop.
    void Start();
    // Runs frames, as the main loop does, until the script is played out; the
    // editor keeps running afterwards.
    void Play();
    // Adds a step.
    void Then(std::string description, std::function<bool()> step) {
        window.Then(std::move(description), std::move(step));
    }
    // Steps that answer the dialogue on top.
    void ThenAnswer(const std::string& text, const std::string& button,
                    const std::string& typed = "");
    // Steps that open a menu and choose items along a path, e.g. {"File", "Open Database"}.
    void ThenChoose(std::initializer_list<std::string> path);
    // Steps that open a window of this kind and close it again.
    void ThenOpenAndClose(PassingWindow kind);
    // One key press (and its release) wherever the focus is.
    void ThenKey(uint32_t key);
    // Ctrl (and Shift) with key wherever the focus is: nothing is clicked first.
    void ThenChord(uint32_t key, bool shift = false);

    GameDatabase& Database() { return editor->Database(); }
    // Leftmost column with label-white pixels in the label box at the top right.
    int LabelLeftEdge() const;

    WorkingDirectory dir;
    ScriptedWindow<platform::HeadlessWindow> window;
    Designer designer{window};
    std::unique_ptr<EditorApplication> editor;
};

}  // namespace tarn::test
