// The image, MIDI and WAV editors as a designer uses them: storing and loading
// through the media directory, the progress texts, the warning, View and Play.
#include <gtest/gtest.h>

#include <algorithm>

#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "editor/pickers/image_viewer.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/sound/display_sound.h"
#include "media_bridge/toolkit_media_loader.h"
#include "media_files.h"
#include "platform/audio/audio_device.h"
#include "records/record_editor_fixture.h"

namespace tarn {
namespace {

using test::Designer;

// Steps find the editor forms by these captions, so the quoted names must match the ones passed to
// Add and ThenEdit.
const std::string kImage = "Editing Image Resource \"PIC\"";
const std::string kWav = "Editing Wav Resource \"HIT\"";
const std::string kMidi = "Editing Midi Resource \"TUNE\"";

// One flat colour lets a test read any pixel of the picture without working out its position.
std::uint32_t Orange(int, int) {
    return 0xFF8000;
}

class MediaEditorsTest : public test::RecordEditorTest {
protected:
    void StartWithMedia() {
        Start();
        // The game id names the directory below the media root where the editors look, so it has
        // to match the directory the three files are written to. It also appears in the warning
        // text.
        Options().GameId = "GAME";
        test::WriteBitmapFile(dir.Path() / "GAME" / "PIC.BMP", 200, 100, Orange);
        test::WriteWaveFile(dir.Path() / "GAME" / "HIT.WAV", 300, 40);
        test::WriteMidiFile(dir.Path() / "GAME" / "TUNE.MID");
        // Every progress text shown, in order.
        window.OnPresent = [this] {
            const std::string text = editor->Progress().Text();
            // A text is added when it differs from the last one recorded, and empty texts are
            // skipped without a trace. Many frames of one load, or several loads in a row with the
            // same text, therefore leave a single entry.
            if (!text.empty() && (progress.empty() || progress.back() != text))
                progress.push_back(text);
        };
    }
    std::string Warning(const std::string& file) {
        // The file name appears as typed, with its case kept, after the game id and a backslash.
        return "Warning: Unable to load file \"GAME\\" + file + "\"";
    }
    bool Checked(const std::string& caption, const std::string& box) {
        // The cast is not checked at run time, so the name has to be that of a check box on an
        // open form.
        return static_cast<CheckBox*>(CheckNamed(FormTitled(caption), box))->Checked;
    }
    const std::vector<std::uint8_t>& Mixed() {
        // The recording grows as the sound is updated, so tests note its size first and later look
        // only at what came after. The cast requires the fixture to run on the headless audio
        // device.
        return static_cast<HeadlessAudioDevice*>(Sound().Device())->Recording();
    }
    // Filled by the present hook set in StartWithMedia, so a text that never reaches a presented
    // frame is not listed.
    std::vector<std::string> progress;
};

TEST_F(MediaEditorsTest, ImageEditorStoresLoadsAndViewsThePicture) {
    StartWithMedia();
    auto& pic = Add<ImageResource>("PIC");
    ThenEdit("PIC");
    Then("the form", [&] {
        Form* form = FormTitled(kImage);
        if (form == nullptr) return false;
        EXPECT_EQ(form->Width, 300);
        EXPECT_EQ(form->Height, 125);
        EXPECT_EQ(Designer::Labels(form), std::vector<std::string>{"Filename: "});
        // The file name field has the focus as soon as the editor opens, so a designer can type at
        // once.
        EXPECT_EQ(GetFocus(), FieldBeside(form, "Filename: "));
        EXPECT_EQ(FieldBeside(form, "Filename: ")->Limit, 255);
        EXPECT_TRUE(Checked(kImage, "Bitmap"));
        EXPECT_FALSE(Checked(kImage, "Jpeg"));
        for (const char* button : {"Ok", "Cancel", "View"})
            EXPECT_NE(ButtonNamed(form, button), nullptr) << button;
        return true;
    });
    // The file on disk is PIC.BMP; the lower-case name must still load and is stored exactly as
    // typed.
    ThenRetype(kImage, "Filename: ", "pic.bmp");
    ThenPress(kImage, "View");
    Then("the viewer shows the picture", [&] {
        Form* viewer = FormTitled("Viewing Image");
        if (viewer == nullptr) return false;
        // The viewer's size follows from the 200x100 picture: 200 + 10 wide and 100 + 70 high.
        EXPECT_EQ(viewer->Width, 210);
        EXPECT_EQ(viewer->Height, 170);
        EXPECT_NE(ButtonNamed(viewer, "Ok"), nullptr);
        // The point (100, 80) lies inside the picture, which starts at (5, 30). Orange has full
        // red and no blue, and the bounds leave room for small colour losses on the way to the
        // screen.
        const std::uint32_t shown = ShownAt(viewer, 100, 80);
        return (shown >> 16) > 0xE0u && (shown & 0xFF) < 0x20u;
    });
    ThenPress("Viewing Image", "Ok");
    ThenClosed("Viewing Image");
    // View stores the name and loads the file by itself, before Ok is pressed.
    Then("stored and loaded, the editor still open", [&] {
        EXPECT_EQ(pic.FileName, "pic.bmp");
        EXPECT_NE(LoadedImageSurface(pic.Media()), nullptr);
        return FormTitled(kImage) != nullptr;
    });
    // As a JPEG the bitmap does not load: the warning, and the name stays.
    ThenClickCheck(kImage, "Jpeg");
    ThenPress(kImage, "Ok");
    ThenSee(Warning("pic.bmp"));
    ThenClosed(kImage);
    Play();
    EXPECT_EQ(progress, (std::vector<std::string>{"Loading Image..."}));
    EXPECT_EQ(pic.FileName, "pic.bmp");
    EXPECT_EQ(pic.ImageKind, ImageResource::kJpeg);
    EXPECT_EQ(pic.Media(), nullptr);
    EXPECT_FALSE(editor->Progress().IsShown());
}

TEST_F(MediaEditorsTest, ViewOnAMissingFileWarnsAndShowsNoViewer) {
    StartWithMedia();
    auto& pic = Add<ImageResource>("PIC");
    ThenEdit("PIC");
    ThenRetype(kImage, "Filename: ", "gone.bmp");
    ThenPress(kImage, "View");
    ThenSee(Warning("gone.bmp"));
    Then("no viewer and the editor open", [&] {
        return !ImageViewer::AnyShown() && FormTitled(kImage) != nullptr &&
               !editor->Progress().IsShown();
    });
    ThenPress(kImage, "Cancel");
    ThenClosed(kImage);
    Play();
    // View had already stored the name before the load failed, and Cancel does not take it back.
    EXPECT_EQ(pic.FileName, "gone.bmp");
}

TEST_F(MediaEditorsTest, AnImageKindIsKeptUnlessTheChoiceChanges) {
    struct Case {
        std::uint8_t Stored;
        const char* Click;  // none: Ok at once
        bool BitmapShown;
        std::uint8_t After;
    };
    // Kind 7 is neither of the two choices: it shows as Bitmap, survives Ok untouched, and gives
    // way once Jpeg is clicked. The last row clicks the box that is already checked, which must
    // leave Bitmap chosen.
    const Case cases[] = {{7, nullptr, true, 7},
                          {7, "Jpeg", true, ImageResource::kJpeg},
                          {ImageResource::kJpeg, "Bitmap", false, ImageResource::kBitmap},
                          {ImageResource::kJpeg, nullptr, false, ImageResource::kJpeg},
                          {ImageResource::kBitmap, "Bitmap", true, ImageResource::kBitmap}};
    StartWithMedia();
    auto& pic = Add<ImageResource>("PIC");
    for (const Case& c : cases) {
        // Each round sets the resource afresh, since the round before has changed its kind. The
        // case is copied into the step because the loop has ended when the step runs.
        Then("store the kind", [&pic, c] {
            pic.ImageKind = c.Stored;
            pic.FileName = "PIC.BMP";
            return true;
        });
        ThenEdit("PIC");
        Then("the choice shown", [this, c] {
            if (FormTitled(kImage) == nullptr) return false;
            EXPECT_EQ(Checked(kImage, "Bitmap"), c.BitmapShown) << int{c.Stored};
            EXPECT_EQ(Checked(kImage, "Jpeg"), !c.BitmapShown) << int{c.Stored};
            return true;
        });
        if (c.Click != nullptr) ThenClickCheck(kImage, c.Click);
        ThenPress(kImage, "Ok");
        // PIC.BMP holds a bitmap, so storing it as a JPEG ends in the warning, which has to be
        // waited for before the form closes.
        if (c.After == ImageResource::kJpeg) ThenSee(Warning("PIC.BMP"));
        ThenClosed(kImage);
        Then("the kind stored", [&pic, c] {
            EXPECT_EQ(pic.ImageKind, c.After) << int{c.Stored};
            return true;
        });
    }
    Play();
}

TEST_F(MediaEditorsTest, CancelAndAMissingOptionsResourceStoreNothing) {
    StartWithMedia();
    auto& pic = Add<ImageResource>("PIC");
    ThenEdit("PIC");
    ThenRetype(kImage, "Filename: ", "PIC.BMP");
    ThenPress(kImage, "Cancel");
    ThenClosed(kImage);
    Then("nothing stored", [&] { return !pic.FileName.has_value(); });
    // The game id is kept in the options resource, so without it there is no directory to load
    // from. View and Ok then store neither name nor kind, though Ok still closes the editor.
    Then("no options", [&] { return Database().Remove(GameDatabase::kOptionsName); });
    ThenEdit("PIC");
    ThenRetype(kImage, "Filename: ", "PIC.BMP");
    ThenClickCheck(kImage, "Jpeg");
    ThenPress(kImage, "View");
    ThenPress(kImage, "Ok");
    ThenClosed(kImage);
    Play();
    EXPECT_FALSE(pic.FileName.has_value());
    EXPECT_EQ(pic.ImageKind, ImageResource::kBitmap);
    EXPECT_EQ(pic.Media(), nullptr);
    // No load was even begun, neither by the cancelled edit nor without options.
    EXPECT_TRUE(progress.empty());
}

TEST_F(MediaEditorsTest, WavEditorPlaysTheSoundItLoaded) {
    StartWithMedia();
    auto& hit = Add<WavResource>("HIT");
    ThenEdit("HIT");
    Then("the form", [&] {
        Form* form = FormTitled(kWav);
        if (form == nullptr) return false;
        EXPECT_EQ(form->Width, 300);
        EXPECT_EQ(form->Height, 95);
        EXPECT_EQ(GetFocus(), FieldBeside(form, "Filename: "));
        for (const char* button : {"Ok", "Cancel", "Play"})
            EXPECT_NE(ButtonNamed(form, button), nullptr) << button;
        return true;
    });
    ThenRetype(kWav, "Filename: ", "missing.wav");
    ThenPress(kWav, "Play");
    ThenSee(Warning("missing.wav"));
    // Written by one step and read by a later one through reference captures, so it must stay in
    // scope until Play has returned.
    std::size_t from = 0;
    Then("silence so far", [&] {
        Sound().UpdateDevice();
        from = Mixed().size();
        // In these 8-bit samples 128 is the level of silence, so a failed load must leave nothing
        // but that value in the recording.
        return std::all_of(Mixed().begin(), Mixed().end(), [](std::uint8_t s) { return s == 128; });
    });
    ThenRetype(kWav, "Filename: ", "HIT.WAV");
    ThenPress(kWav, "Play");
    Then("the sound is heard", [&] {
        window.AdvanceClock(20);
        Sound().UpdateDevice();
        // HIT.WAV is written with a level of 40, so its samples show up as 128 + 40 = 168. Only
        // samples after the noted position are counted, and the step reports false until more than
        // 2000 have been mixed.
        return std::count(Mixed().begin() + static_cast<std::ptrdiff_t>(from), Mixed().end(),
                          128 + 40) > 2000;
    });
    ThenPress(kWav, "Ok");
    ThenClosed(kWav);
    Play();
    // Pressing Play twice and then Ok still gives one entry, because equal texts in a row are
    // recorded once.
    EXPECT_EQ(progress, (std::vector<std::string>{"Loading Wav..."}));
    EXPECT_EQ(hit.FileName, "HIT.WAV");
    EXPECT_NE(LoadedWaveSound(hit.Media()), nullptr);
}

TEST_F(MediaEditorsTest, MidiEditorPlaysTheMusicItLoaded) {
    StartWithMedia();
    auto& tune = Add<MidiResource>("TUNE");
    // A name stored beforehand must appear in the field, and pressing Play without editing it
    // tries that very name.
    tune.FileName = "OLD.MID";
    ThenEdit("TUNE");
    Then("the form", [&] {
        Form* form = FormTitled(kMidi);
        if (form == nullptr) return false;
        EXPECT_EQ(form->Height, 95);
        EXPECT_EQ(FieldBeside(form, "Filename: ")->Text, "OLD.MID");
        return true;
    });
    ThenPress(kMidi, "Play");
    ThenSee(Warning("OLD.MID"));
    Then("no music", [&] { return Sound().CurrentMusic() == nullptr; });
    ThenRetype(kMidi, "Filename: ", "tune.mid");
    ThenPress(kMidi, "Play");
    std::size_t from = 0;
    Then("the music is current", [&] {
        if (Sound().CurrentMusic() == nullptr) return false;
        // The same object is expected, not merely some music: what plays must be what was loaded
        // into this resource.
        EXPECT_EQ(Sound().CurrentMusic(), LoadedMidiMusic(tune.Media()));
        Sound().UpdateDevice();
        from = Mixed().size();
        return true;
    });
    Then("and heard", [&] {
        window.AdvanceClock(20);
        Sound().UpdateDevice();
        // Judging waits until 22050 further samples exist, so that notes have had time to sound.
        if (Mixed().size() < from + 22050) return false;
        // Synthesised music has no single level to look for, unlike the WAV. Samples more than 8
        // away from 128 count as sound, so 119 and 137 do while 120 and 136 do not.
        return std::count_if(Mixed().begin() + static_cast<std::ptrdiff_t>(from), Mixed().end(),
                             [](std::uint8_t s) { return s < 120 || s > 136; }) > 100;
    });
    ThenPress(kMidi, "Ok");
    ThenClosed(kMidi);
    Play();
    EXPECT_EQ(progress, (std::vector<std::string>{"Loading Midi..."}));
    EXPECT_EQ(tune.FileName, "tune.mid");
}

}  // namespace
}  // namespace tarn
