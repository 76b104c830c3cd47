// The sprite preview behind "View": its walk, step by step, and the preview
// form as a designer sees it.
#include "editor/editors/records/sprite_preview.h"

#include <gtest/gtest.h>

#include <deque>

#include "database/records/class_resource.h"
#include "database/records/media_resource.h"
#include "gui/controls/form.h"
#include "gui/controls/panel.h"
#include "platform/window/window_message.h"
#include "record_editor_fixture.h"

namespace tarn {
namespace {

// Random numbers from a list, then repeat repeats forever.
SpriteWalk::Random Numbers(std::deque<unsigned> numbers, unsigned repeat) {
    // The queue is shared so that copies of the returned function draw from the same list and no
    // number comes up twice.
    auto queue = std::make_shared<std::deque<unsigned>>(std::move(numbers));
    return [queue, repeat] {
        if (queue->empty()) return repeat;
        const unsigned next = queue->front();
        queue->pop_front();
        return next;
    };
}

// Walks from 124 down to 250 on fixed numbers, checking position, frame and sheet offset at each
// step, and then the turn at the edge.
TEST(SpriteWalk, WalksDownFromTheMiddleToTheEdgeAndTurnsThere) {
    SpriteWalk walk;
    const SpriteWalk::Random random = Numbers({}, 2);  // 2 mod 25: walk on; 2 mod 4: left
    int steps = 0;
    // The limit of 1000 ends the loop if the walk ever stops moving down.
    while (walk.Y < 250 && steps < 1000) {
        const int frame = walk.Frame;
        const int before = walk.Y;
        const int source = walk.Step(random);
        ++steps;
        EXPECT_EQ(walk.Y, before + 2);
        // The frame flips where the coordinate was a multiple of 16.
        EXPECT_EQ(walk.Frame, before % 16 == 0 ? frame ^ 1 : frame);
        // Each direction has three frames of 50 pixels, so direction 1 starts at 150 and frame 1
        // of it is at 200.
        EXPECT_EQ(source, 150 + walk.Frame * 50);
    }
    EXPECT_EQ(walk.Y, 250);
    // 250 - 124 = 126 pixels at 2 per step.
    EXPECT_EQ(steps, 63);
    EXPECT_EQ(walk.Direction, 1);
    // At 250 it turns without moving.
    const int source = walk.Step(random);
    EXPECT_EQ(walk.Y, 250);
    EXPECT_EQ(walk.X, 124);
    EXPECT_EQ(walk.Direction, 2);
    EXPECT_EQ(source, 2 * 150 + walk.Frame * 50);
    // Turning took a step of its own. This one moves left, from 124 to 122.
    walk.Step(random);
    EXPECT_EQ(walk.X, 122);
}

TEST(SpriteWalk, AStopStandsForFourStepsThenWalksOn) {
    SpriteWalk walk;
    // The 1 starts the stop. After it the list is empty, and the repeated 2 means walk on.
    const SpriteWalk::Random random = Numbers({1}, 2);
    int standing = 0;
    // Ends with the first step that moves. Ten rounds leave room for a pause that is too long to
    // be counted as such.
    for (int i = 0; i < 10 && walk.Y == 124; ++i) {
        const int source = walk.Step(random);
        // Offset 100 within direction 1 is its third frame, shown while standing; walking uses the
        // first two.
        if (source == 150 + 100) ++standing;
    }
    EXPECT_EQ(standing, SpriteWalk::kPauseSteps);
    EXPECT_EQ(standing, 4);
    EXPECT_EQ(walk.Y, 126);
}

TEST(SpriteWalk, ANewDirectionIsChosenWithoutMoving) {
    SpriteWalk walk;
    const int source = walk.Step(Numbers({25, 3}, 2));  // 25 mod 25 = 0, then right
    EXPECT_EQ(walk.Direction, 3);
    EXPECT_EQ(walk.X, 124);
    EXPECT_EQ(walk.Y, 124);
    // Direction 3 starts at 450, and the frame is still 0 because nothing has moved.
    EXPECT_EQ(source, 3 * 150);
}

// Twelve frames in the sheet's top row, each of its own colour.
std::uint32_t FrameColour(int frame) {
    // Any two entries differ by at least 0x7F in some channel, well beyond the 16 that Near
    // allows.
    static const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                            0xFF00FF, 0x00FFFF, 0xFFFFFF, 0x800000,
                                            0x008000, 0x000080, 0x808000, 0x800080};
    return colours[frame % 12];
}
// A sheet 600 wide gives frames 0 to 11, with x = 150 starting frame 3.
std::uint32_t Sheet(int x, int) {
    return FrameColour(x / 50);
}
bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -16 || d > 16) return false;
    }
    return true;
}

const std::string kCaption = "Editing Class Resource \"HERO\"";

class SpritePreviewTest : public test::RecordEditorTest {
protected:
    void TearDown() override {
        // The random source is shared by all previews, so it is reset here to keep one test's
        // numbers out of the next.
        SpritePreview::UseRandomSource(nullptr);
        RecordEditorTest::TearDown();
    }
    // The colour shown in the middle of the sprite.
    std::uint32_t SpriteColour() {
        // Valid only while the preview is shown, because the panel is used without a null check.
        // Adding 25 to the walk's position gives the middle of the 50 by 50 sprite.
        const Panel* panel = SpritePreview::PreviewPanel();
        const SpriteWalk walk = SpritePreview::CurrentWalk();
        return window.PresentedRgb(panel->AbsoluteX() + walk.X + 25,
                                   panel->AbsoluteY() + walk.Y + 25);
    }
};

TEST_F(SpritePreviewTest, ViewShowsTheSpriteWalkingAndCloseStopsIt) {
    Start();
    // A constant 2 never starts a stop or a new direction, so the sprite goes straight down until
    // it reaches the edge.
    SpritePreview::UseRandomSource(Numbers({}, 2));
    AddPicture("HERO_SHEET", 600, 50, Sheet);
    auto& hero = Add<ClassResource>("HERO");
    hero.MaleSprite = "hero_sheet";
    ThenEdit("HERO");
    std::size_t timersBefore = 0;
    Then("count the timers", [&] {
        // Counted in a step just before View, so that timers already running for the editor are
        // not put down to the preview.
        timersBefore = window.RunningTimers();
        return true;
    });
    ThenPressBeside(kCaption, "Male Sprite:", "View");
    Then("the preview is shown", [&] {
        Form* form = FormTitled("Previewing Sprite \"hero_sheet\"");
        if (form == nullptr) return false;
        EXPECT_TRUE(form->Modal);
        EXPECT_EQ(form->Width, 310);
        EXPECT_EQ(form->Height, 370);
        EXPECT_EQ(window.RunningTimers(), timersBefore + 1);
        EXPECT_EQ(SpritePreview::PreviewPanel()->Width, 300);
        EXPECT_EQ(SpritePreview::PreviewPanel()->Height, 300);
        // Direction 1 starts at 150 / 50 = 3, so frame 3 or 4 is showing.
        EXPECT_TRUE(Near(SpriteColour(), FrameColour(3 + SpritePreview::CurrentWalk().Frame)));
        return true;
    });
    // Each paint is a step (the 50 ms timer keeps the panel repainting); the
    // first step that is not downwards is the turn at the bottom edge.
    Then("walk down to the edge and turn", [&] {
        // Each try moves the clock on by one timer interval. The step returns false while the
        // sprite is still heading down, which repeats it until the turn.
        window.AdvanceClock(50);
        const SpriteWalk walk = SpritePreview::CurrentWalk();
        if (walk.Direction == 1) return false;
        EXPECT_EQ(walk.Y, 250);
        EXPECT_EQ(walk.X, 124);
        EXPECT_EQ(walk.Direction, 2);
        EXPECT_TRUE(Near(SpriteColour(), FrameColour(6 + walk.Frame)));
        return true;
    });
    // A second View while it is shown does nothing (the form is modal anyway).
    Then("a second preview is refused",
         [&] { return !SpritePreview::Show("OTHER", nullptr) && SpritePreview::IsShown(); });
    ThenPress("Previewing Sprite \"hero_sheet\"", "Close");
    Then("the preview and its timer are gone", [&] {
        // Lets two intervals pass, so a timer that survived the close would have had time to fire.
        window.AdvanceClock(100);
        return !SpritePreview::IsShown() && FormTitled(kCaption) != nullptr &&
               window.RunningTimers() == timersBefore;
    });
    Play();
}

// Deletes the sheet while the preview is walking. The panel has to go on without drawing the
// sprite, and Close still has to work.
TEST_F(SpritePreviewTest, ASheetDeletedWhileShownLeavesThePanelEmpty) {
    Start();
    SpritePreview::UseRandomSource(Numbers({}, 2));
    AddPicture("HERO_SHEET", 600, 50, Sheet);
    Add<ClassResource>("HERO").FemaleSprite = "HERO_SHEET";
    ThenEdit("HERO");
    ThenPressBeside(kCaption, "Female Sprite:", "View");
    Then("shown", [&] { return SpritePreview::IsShown(); });
    Then("delete the sheet", [&] { return Database().Remove("HERO_SHEET"); });
    Then("the sprite is not drawn any more", [&] {
        window.AdvanceClock(50);
        // The sprite is still walking down, where the frame alternates between 3 and 4, so neither
        // colour may appear.
        return !Near(SpriteColour(), FrameColour(3)) && !Near(SpriteColour(), FrameColour(4));
    });
    ThenPress("Previewing Sprite \"HERO_SHEET\"", "Close");
    ThenClosed("Previewing Sprite \"HERO_SHEET\"");
    Play();
}

// Covers three refusals: a name of no resource, a resource that is not an image, and an image
// without a loaded picture. The messages quote the name as it was typed, so the last one has
// "unloaded" in lower case.
TEST_F(SpritePreviewTest, NamesWithoutAPictureAreRefusedWithAMessage) {
    Start();
    Add<ImageResource>("UNLOADED").FileName = "missing.bmp";
    Add<ClassResource>("HERO");
    ThenEdit("HERO");
    ThenRetype(kCaption, "Male Sprite:", "NOBODY");
    ThenPressBeside(kCaption, "Male Sprite:", "View");
    ThenSee("\"NOBODY\" is not a valid image resource!");
    ThenRetype(kCaption, "Male Sprite:", "HERO");  // a class, not an image
    ThenPressBeside(kCaption, "Male Sprite:", "View");
    ThenSee("\"HERO\" is not a valid image resource!");
    ThenRetype(kCaption, "Male Sprite:", "unloaded");
    ThenPressBeside(kCaption, "Male Sprite:", "View");
    ThenSee("\"unloaded\" must point to a valid bitmap!");
    Then("no preview", [&] { return !SpritePreview::IsShown(); });
    ThenPress(kCaption, "Cancel");
    ThenClosed(kCaption);
    Play();
}

TEST_F(SpritePreviewTest, EscapeAndEnterCloseThePreview) {
    Start();
    SpritePreview::UseRandomSource(Numbers({}, 2));
    AddPicture("HERO_SHEET", 600, 50, Sheet);
    auto& hero = Add<ClassResource>("HERO");
    hero.MaleSprite = "hero_sheet";
    ThenEdit("HERO");
    // The preview is opened again for each key, from the same class editor, which has to survive
    // both rounds.
    for (const uint32_t key : {platform::kKeyEscape, platform::kKeyEnter}) {
        ThenPressBeside(kCaption, "Male Sprite:", "View");
        Then("shown", [] { return SpritePreview::IsShown(); });
        ThenKey(key);
        // Returns true in any case, so this is a single check right after the key and does not
        // wait for the preview to close.
        Then("closed, the class editor stays", [this, key] {
            EXPECT_FALSE(SpritePreview::IsShown()) << key;
            EXPECT_NE(FormTitled(kCaption), nullptr) << key;
            return true;
        });
    }
    Play();
}

}  // namespace
}  // namespace tarn
