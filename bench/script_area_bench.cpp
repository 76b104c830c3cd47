// Typing in the scripts editor's area: one character (and, every other
// iteration, a Backspace taking it away) followed by one full frame, in a
// script of 200 and of 20,000 lines with the caret in the middle. The line
// starts, the colouring and the undo steps stay incremental, so the long
// script should cost at most twice the short one.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/editors/scripts/script_edit_area.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/screen.h"
#include "gui/controls/standard_control_tree.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "platform/window/headless_window.h"
#include "platform/window/window_message.h"

namespace tarn {
namespace {

std::string Script(int lines) {
    static const char* const kBody[] = {
        "FUNCTION FACT(N AS LONG) AS LONG", "IF N <= 1 THEN ' the end of it",
        "FACT = 1",                         "ELSE",
        "FACT = N * FACT(N - 1)",           "END IF",
        "END FUNCTION",                     "SendPlayer(P, \"Hello there\", 15)",
    };
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0) text += '\r';
        text += kBody[i % 8];
    }
    return text;
}

void BM_TypeAndDraw(benchmark::State& state) {
    static platform::HeadlessWindow window;
    InstallStandardControls();
    if (InitDisplay(&window, "Bench", "", 800, 600, 16, true, "", "", false, false, false) ==
        nullptr) {
        state.SkipWithError("no display");
        return;
    }
    Form* form = CreateForm(GetScreen(), 75, 35, 650, 530);
    ScriptEditArea* area = CreateScriptEditArea(form, 5, 30, 640, 465);
    const int lines = static_cast<int>(state.range(0));
    area->SetText(Script(lines));
    SetFocus(area);
    area->Anchor = area->Caret = area->LineStart(lines / 2) + 4;
    area->EnsureCaretVisible();
    PumpFrame();
    bool typed = false;
    for (auto _ : state) {
        window.TypeChar(typed ? 8 : 'x');
        typed = !typed;
        PumpFrame();
    }
    state.counters["lines"] = lines;
    ShutdownDisplay();
}

BENCHMARK(BM_TypeAndDraw)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarn
