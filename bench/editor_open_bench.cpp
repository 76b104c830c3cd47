// Opening a database of 20,000 resources, 6,667 of them media (wav, midi and
// image in turn, each with its own small file), in two ways:
//  - EditorOpen: the editor's Open Database on the headless back end whose
//    every presented frame waits for the next 1/60 second, as a screen with
//    vertical sync does; the designer's answers (the file name, OK) come
//    through the keyboard;
//  - CommandLineCheck: `tarnedit check` of the same file, which opens it with
//    its media the same way and checks every resource.
// The counter "frames" is the number of frames the editor drew while opening.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/skill_resource.h"
#include "editor/app/editor_app.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/screen.h"
#include "gui/controls/standard_control_tree.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"
#include "gui/sound/toolkit_sound.h"
#include "platform/window/headless_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// This total includes the records NewDatabase makes, because the fill loop starts at the
// database's current count. EditorOpen compares the opened database with the same number.
constexpr int kResources = 20000;
// A relative name, so it works only while the current directory is the workspace root. It is used
// to save the file, typed into the editor's dialogue and passed to tarnedit.
constexpr const char* kDatabaseFile = "BIG.DAT";

// Appends the low byte first, as the RIFF and BMP headers need: 22050 is 0x5622 and becomes 0x22,
// 0x56. Bits above the lowest 16 are dropped.
void Put16(std::string& b, unsigned v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, unsigned v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

std::string Wave() {
    std::string b = "RIFF";
    // The RIFF size counts everything after this field: the WAVE tag (4), the fmt header and body
    // (8 + 16), the data header (8) and 64 samples. That makes 100, in a file of 108 bytes.
    Put32(b, 4 + 8 + 16 + 8 + 64);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 22050);
    // Bytes per second: 22050 samples of one channel and one byte each. It has to change together
    // with the rate, the channel count or the sample width.
    Put32(b, 22050);
    Put16(b, 1);
    Put16(b, 8);
    b += "data";
    Put32(b, 64);
    // 0x80 is the midpoint of unsigned 8-bit samples, so the sound is silence, about 3 ms of it.
    b += std::string(64, '\x80');
    return b;
}

std::string Midi() {
    // Each event follows its delta time: program 0, note 60 on at velocity 100, the same note off
    // after 0x60 = 96 ticks, then the end-of-track event FF 2F 00 that a track must close with.
    std::string track = {0,
                         static_cast<char>(0xC0),
                         0,
                         0,
                         static_cast<char>(0x90),
                         60,
                         100,
                         0x60,
                         static_cast<char>(0x80),
                         60,
                         0,
                         0,
                         static_cast<char>(0xFF),
                         0x2F,
                         0};
    std::string b = "MThd";
    // A header of 6 bytes: format 0, one track, 0x01E0 = 480 ticks per quarter note, so the note
    // lasts a fifth of a quarter. MIDI stores numbers high byte first, so Put16 and Put32 do not
    // fit here. The brace list keeps the zero bytes, which would end a plain string literal.
    b += std::string{0, 0, 0, 6, 0, 0, 0, 1, 1, static_cast<char>(0xE0)};
    b += "MTrk";
    // Only the lowest length byte is filled in, which is enough for the 15 bytes of this track. A
    // track of 256 bytes or more would need the other bytes too.
    b += std::string{0, 0, 0, static_cast<char>(track.size())};
    return b + track;
}

std::string Bitmap() {  // 8 x 8, 24 bits
    // A row takes 8 * 3 = 24 bytes, already a multiple of four, so the padding BMP requires at the
    // end of rows is zero. Another width could need padding here and in the file size.
    const unsigned pixels = 8 * 8 * 3;
    std::string b = "BM";
    Put32(b, 54 + pixels);
    Put32(b, 0);
    // The pixels start after the 14-byte file header and the 40-byte info header. With 192 bytes
    // of pixels the whole file has 246 bytes.
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, 8);
    Put32(b, 8);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, pixels);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    b += std::string(pixels, '\x40');
    return b;
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The working directory with the database file and its media directory,
// made once for every run of the program.
struct Workspace {
    // The old directory is stored before the constructor changes it, so the destructor can go
    // back. The database built here is local and gone when the constructor ends; the benchmarks
    // work from the saved file.
    Workspace() : previous(fs::current_path()) {
        std::random_device random;
        root = fs::temp_directory_path() /
               ("tarn-open-bench-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(root / "bench");
        fs::current_path(root);
        tarn::GameDatabase database;
        tarn::NewDatabase(database);
        // The game id equals the name of the folder that receives the media files below; the two
        // must stay the same for the media to be found.
        dynamic_cast<tarn::OptionsResource*>(database.Find("GAME_OPTIONS"))->GameId = "bench";
        const std::string wave = Wave(), midi = Midi(), bitmap = Bitmap();
        for (int i = static_cast<int>(database.Count()); i < kResources; ++i) {
            const std::string name = "R" + std::to_string(i);
            std::unique_ptr<tarn::MediaResource> media;
            // The remainders 0, 3 and 6 make every third resource a media one and rotate the three
            // kinds: R9 is a wav, R12 a midi, R15 an image. The others fall through to a skill.
            switch (i % 9) {
                case 0:
                    media = std::make_unique<tarn::WavResource>();
                    media->FileName = name + ".wav";
                    Write(root / "bench" / *media->FileName, wave);
                    break;
                case 3:
                    media = std::make_unique<tarn::MidiResource>();
                    media->FileName = name + ".mid";
                    Write(root / "bench" / *media->FileName, midi);
                    break;
                case 6:
                    media = std::make_unique<tarn::ImageResource>();
                    media->FileName = name + ".bmp";
                    Write(root / "bench" / *media->FileName, bitmap);
                    break;
                default:
                    break;
            }
            if (media) {
                media->SetResourceName(name);
                database.Add(std::move(media));
                ++mediaCount;
                continue;
            }
            auto skill = std::make_unique<tarn::SkillResource>();
            skill->SetResourceName(name);
            database.Add(std::move(skill));
        }
        // Kept rather than acted on, since a constructor has no benchmark state to report to; both
        // benchmarks test it before they start.
        saved = database.Save(kDatabaseFile);
    }
    ~Workspace() {
        // Leaves the folder before deleting it. The error code keeps a failed removal from
        // throwing out of a destructor.
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path previous;
    fs::path root;
    int mediaCount = 0;
    bool saved = false;
};

Workspace& TheWorkspace() {
    // Built on first use, which is before the timed loop of whichever benchmark runs first, so
    // creating the files is not measured. It is destroyed at normal program exit.
    static Workspace workspace;
    return workspace;
}

// The headless back end with a real clock and a screen's frame cost: each
// present waits for the next 1/60 second. While a dialogue is on top it
// answers it: the file name into "Please enter a filename:", Enter anywhere.
class VsyncWindow : public tarn::platform::HeadlessWindow {
public:
    uint32_t TickCount() const override {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
    }
    tarn::platform::PresentResult Present(const tarn::platform::FrameView& frame) override {
        const auto period = std::chrono::microseconds(16667);
        const auto since = Clock::now() - start_;
        // The division gives the whole periods passed, and adding one picks the next boundary: at
        // 40,000 microseconds it is 2, so the sleep ends at 3 * 16,667 = 50,001. A frame that
        // overruns its period therefore waits for a later boundary, as on a real screen.
        std::this_thread::sleep_until(start_ + (since / period + 1) * period);
        ++frames;
        answerNext_ = true;
        return HeadlessWindow::Present(frame);
    }
    bool PeekMessage(tarn::platform::WindowMessage& message) override {
        // Waiting messages go first, so an answer is made only once the earlier keys are consumed.
        // Clearing the flag before Answer limits it to one answer per presented frame; otherwise a
        // loop that drains the queue could be given a new Enter each time it ran empty.
        if (HeadlessWindow::PeekMessage(message)) return true;
        if (answerNext_) {
            answerNext_ = false;
            Answer();
        }
        // Asks again so that keys just entered by Answer can be delivered in this same call.
        return HeadlessWindow::PeekMessage(message);
    }
    int frames = 0;

private:
    void Answer() {
        tarn::Screen* screen = tarn::GetScreen();
        if (screen == nullptr || screen->Children().empty()) return;
        tarn::Control* top = screen->Children().back().get();
        // The last child is taken as the topmost control. IsForm has to be tested before the cast,
        // which is unchecked, and a form that is not modal gets no keys.
        if (!top->IsForm() || !static_cast<tarn::Form*>(top)->Modal) return;
        // The progress form is left alone; an Enter sent to it would be no answer to a question.
        if (static_cast<tarn::Form*>(top)->TitleLabel->Text == "Please Wait ...") return;
        for (const auto& child : top->Children()) {
            if (child->TypeId() == tarn::kTypeLabel &&
                static_cast<tarn::Label*>(child.get())->Text == "Please enter a filename:")
                TypeText(kDatabaseFile);
        }
        // Sent after any file name has been typed, so it confirms the completed text.
        PressKey(tarn::platform::kKeyEnter);
        ReleaseKey(tarn::platform::kKeyEnter);
    }

    Clock::time_point start_ = Clock::now();
    bool answerNext_ = false;
};

void EditorOpen(benchmark::State& state) {
    Workspace& workspace = TheWorkspace();
    if (!workspace.saved) {
        state.SkipWithError("the database file could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the editor, which holds on to it while running, and fresh for each
        // iteration so that clock and frame count start at zero.
        VsyncWindow window;
        tarn::InstallStandardControls();
        tarn::InstallToolkitSound();
        tarn::EditorRunOptions options;
        auto editor = std::make_unique<tarn::EditorApplication>(window, options);
        if (!editor->StartUp(tarn::EditorSettings{})) {
            state.SkipWithError("the editor did not start");
            break;
        }
        // Taken after StartUp, so frames drawn while starting are not counted as frames of the
        // opening.
        const int before = window.frames;
        state.ResumeTiming();
        // The only editor work inside the timing. Its dialogues are answered from within the
        // window's PeekMessage, so no second thread is needed.
        editor->Commands().OpenDatabase();
        state.PauseTiming();
        state.counters["frames"] = window.frames - before;
        state.counters["resources"] = static_cast<double>(editor->Database().Count());
        state.counters["media"] = workspace.mediaCount;
        const bool allLoaded = !editor->Errors().IsShown();
        // An opening that is fast because resources or media were left out must not count as a
        // result. There is no break, so the shutdown below still runs.
        if (editor->Database().Count() != kResources || !allLoaded)
            state.SkipWithError("the database did not open with all its media");
        tarn::ShutdownDisplay();
        editor.reset();
        // The next iteration begins with PauseTiming, which needs a running timer.
        state.ResumeTiming();
    }
}

void CommandLineCheck(benchmark::State& state) {
    Workspace& workspace = TheWorkspace();
    if (!workspace.saved) {
        state.SkipWithError("the database file could not be written");
        return;
    }
    // The quotes keep a program path with spaces in one piece for the shell. The database name and
    // check.out are relative to the workspace, and the time includes starting the shell and the
    // process.
    const std::string command =
        std::string("'") + TARNEDIT_PROGRAM + "' check " + kDatabaseFile + " > check.out 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("tarnedit check failed (see check.out)");
            break;
        }
    }
    state.counters["media"] = workspace.mediaCount;
}

// Wall time is needed in both: the check runs in a child process, whose CPU time is not this
// process's, and the editor spends part of its time sleeping until the next frame.
BENCHMARK(CommandLineCheck)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(EditorOpen)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
