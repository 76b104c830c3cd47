// The editor idle on its start screen, on the SDL back end (SDL's dummy video
// driver unless one is set), measured with the real clock. Counters:
// core_share_idle: CPU time over wall time while nothing happens (the loop
// waits); core_share_every_pass: the same when every pass draws a frame, as
// a loop without waiting does; key_to_frame_ms: from a key press entering
// the event queue to the frame that shows it presented; frame_ms: one frame's
// time when every pass draws, to compare it with.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "editor/app/editor_app.h"
#include "editor/framework/editor_settings.h"
#include "gui/controls/standard_control_tree.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "gui/sound/toolkit_sound.h"
#include "platform/window/sdl_window.h"

namespace tarn {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Remembers when the last frame was presented.
class TimedWindow : public platform::SdlWindow {
public:
    platform::PresentResult Present(const platform::FrameView& frame) override {
        const platform::PresentResult result = SdlWindow::Present(frame);
        lastPresent = Clock::now();
        ++presents;
        return result;
    }
    Clock::time_point lastPresent{};
    int presents = 0;
};

// Share of one core over seconds of wall time, pumping as a modal wait does;
// passes counts the passes made.
double CoreShare(double seconds, bool everyPass, int* passes = nullptr) {
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    int made = 0;
    while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
        if (everyPass) RequestFrame();
        if (!PumpFrame()) break;
        ++made;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (passes != nullptr) *passes = made;
    return (CpuSeconds() - cpu0) / wall;
}

void BM_IdleEditor(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path dir = fs::temp_directory_path() / "tarn_idle_bench";
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    InstallStandardControls();
    InstallToolkitSound();
    TimedWindow window;
    auto app = std::make_unique<EditorApplication>(window, EditorRunOptions{});
    if (!app->StartUp(EditorSettings{})) {
        state.SkipWithError("the editor did not start");
        fs::current_path(previous);
        return;
    }
    CoreShare(0.5, false);  // settle after the opening animation
    double idle = 0, busy = 0, keyMs = 0, frameMs = 0;
    for (auto _ : state) {
        idle = CoreShare(2.0, false);
        int frames = 0;
        busy = CoreShare(1.0, true, &frames);
        frameMs = frames > 0 ? 1000.0 / frames : 0;
        // A key press from another thread while the loop waits.
        const int before = window.presents;
        Clock::time_point pressed{};
        std::thread presser([&pressed] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = SDLK_a;
            pressed = Clock::now();
            SDL_PushEvent(&event);
        });
        const auto t0 = Clock::now();
        while (window.presents == before &&
               std::chrono::duration<double>(Clock::now() - t0).count() < 5.0)
            PumpFrame();
        presser.join();
        keyMs = std::chrono::duration<double, std::milli>(window.lastPresent - pressed).count();
        state.SetIterationTime(2.0);
    }
    state.counters["core_share_idle"] = idle;
    state.counters["core_share_every_pass"] = busy;
    state.counters["key_to_frame_ms"] = keyMs;
    state.counters["frame_ms"] = frameMs;
    ShutdownDisplay();
    app.reset();
    fs::current_path(previous);
    fs::remove_all(dir);
}

BENCHMARK(BM_IdleEditor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn
