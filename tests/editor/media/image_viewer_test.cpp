// The image viewer: its size rules and scroll bars, painting, and pick mode.
#include "editor/pickers/image_viewer.h"

#include <gtest/gtest.h>

#include "database/records/media_resource.h"
#include "gui/controls/form.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/image_surface.h"
#include "media_bridge/toolkit_media_loader.h"
#include "platform/window/window_message.h"
#include "records/record_editor_fixture.h"

namespace tarn {
namespace {

// The five cases pin how the form is sized around a picture: 10 pixels more than the shown width,
// 70 more than the shown height, and 16 more for a bar on the other side. For 1000x600 both bars
// are needed, so 770 + 10 + 16 = 796 wide and 464 + 70 + 16 = 550 high.
TEST(ImageViewerLayout, FollowsThePictureSizeUpToTheScreen) {
    struct Case {
        int W, H;
        int Width, Height;
        bool HBar, VBar;
        int ShownWidth, ShownHeight, HMax, VMax;
    };
    // A horizontal bar takes its 16 pixels from the shown height once the form is at its full 550:
    // 480 rows show at 100x600, but 464 at 1000x600. Each bar's maximum is the part of the picture
    // left over, here 1000 - 770 = 230 and 600 - 464 = 136. The 50x40 case shows the lower limit,
    // a shown width of 100 although the picture has 50 columns.
    const Case cases[] = {
        {50, 40, 110, 110, false, false, 100, 40, 0, 0},
        {1000, 300, 780, 386, true, false, 770, 300, 230, 0},
        {1000, 600, 796, 550, true, true, 770, 464, 230, 136},
        {200, 100, 210, 170, false, false, 200, 100, 0, 0},
        {100, 600, 126, 550, false, true, 100, 480, 0, 120},
    };
    for (const Case& c : cases) {
        const ImageViewerLayout l = ImageViewerLayout::For(c.W, c.H);
        EXPECT_EQ(l.Width, c.Width) << c.W << "x" << c.H;
        EXPECT_EQ(l.Height, c.Height) << c.W << "x" << c.H;
        EXPECT_EQ(l.HorizontalBar, c.HBar) << c.W << "x" << c.H;
        EXPECT_EQ(l.VerticalBar, c.VBar) << c.W << "x" << c.H;
        EXPECT_EQ(l.ShownWidth, c.ShownWidth) << c.W << "x" << c.H;
        EXPECT_EQ(l.ShownHeight, c.ShownHeight) << c.W << "x" << c.H;
        EXPECT_EQ(l.HorizontalMax, c.HMax) << c.W << "x" << c.H;
        EXPECT_EQ(l.VerticalMax, c.VMax) << c.W << "x" << c.H;
    }
}

// Red left of x = 500, blue from there on; green below y = 400.
std::uint32_t Halves(int x, int y) {
    // The row is tested first, so green wins over both red and blue from y = 400 down. One pixel
    // can then tell whether each scroll value was applied.
    if (y >= 400) return 0x00FF00;
    return x < 500 ? 0xFF0000 : 0x0000FF;
}

class ImageViewerTest : public test::RecordEditorTest {
protected:
    // The source looks the surface up again at each call instead of holding one, so it follows
    // whatever the resource has loaded at that moment. It keeps a pointer to the resource, which
    // must therefore outlive the viewer.
    ImageViewer::PictureSource Picture(int width, int height) {
        ImageResource* image = &AddPicture("PICTURE", width, height, Halves);
        return [image]() -> Surface* { return LoadedImageSurface(image->Media()); };
    }
    void ThenOpen(ImageViewer::PictureSource source, bool pick) {
        // Source and mode are captured by value because the step may run after this helper has
        // returned. A refused viewer comes back as null and makes the step report false.
        Then("open the viewer", [this, source, pick] {
            viewer = pick ? ImageViewer::PickImagePoint(source, "Pick")
                          : ImageViewer::ViewImage(source, "View");
            return viewer != nullptr;
        });
    }
    // A press on the viewer's form at (x, y).
    void ThenPressAt(int x, int y) {
        Then("press the viewer", [this, x, y] {
            Form* form = viewer->ViewerForm();
            if (form == nullptr) return false;
            designer.ClickAt(form->AbsoluteX() + x, form->AbsoluteY() + y);
            return true;
        });
    }
    void ThenStillShown() {
        // Both halves matter: a press that was wrongly accepted would close the viewer and set a
        // point.
        Then("still shown, nothing picked",
             [this] { return viewer->Shown() && !viewer->Picked(); });
    }
    // Shared ownership keeps the object readable after its form has closed, which the checks of
    // Picked, PickedX and PickedY rely on. Each ThenOpen replaces it.
    std::shared_ptr<ImageViewer> viewer;
};

TEST_F(ImageViewerTest, BothBarsForAPictureLargerThanTheScreen) {
    Start();
    ImageViewer::PictureSource source = Picture(1000, 600);
    ThenOpen(source, false);
    Then("the form and its bars", [&] {
        Form* form = viewer->ViewerForm();
        EXPECT_EQ(form->Width, 796);
        EXPECT_EQ(form->Height, 550);
        EXPECT_TRUE(form->Modal);
        const HScrollBar* h = viewer->HorizontalBar();
        const VScrollBar* v = viewer->VerticalBar();
        // The bars touch the picture's edges: it starts at (5, 30) and shows 770 by 464, so the
        // horizontal bar lies at y = 30 + 464 = 494 and the vertical one at x = 5 + 770 = 775.
        EXPECT_EQ(h->X, 5);
        EXPECT_EQ(h->Y, 550 - 56);
        EXPECT_EQ(h->Width, 770);
        EXPECT_EQ(h->Height, 16);
        EXPECT_EQ(h->Max, 230);
        // A small step is a tenth of the shown length in whole pixels: 770 / 10 = 77 across, and
        // 464 / 10 = 46 down.
        EXPECT_EQ(h->SmallStep, 77);
        EXPECT_EQ(h->PageStep, 770);
        EXPECT_EQ(v->X, 796 - 21);
        EXPECT_EQ(v->Y, 30);
        EXPECT_EQ(v->Width, 16);
        EXPECT_EQ(v->Height, 464);
        EXPECT_EQ(v->Max, 136);
        EXPECT_EQ(v->SmallStep, 46);
        const Control* ok = ButtonNamed(form, "Ok");
        EXPECT_EQ(ok->X, (796 - 100) / 2);
        EXPECT_EQ(ok->Y, 550 - 30);
        EXPECT_EQ(ok->Width, 100);
        EXPECT_EQ(ok->Height, 25);
        return true;
    });
    // A second viewer while one is shown is refused.
    Then("no second viewer", [&] { return ImageViewer::ViewImage(source, "Again") == nullptr; });
    Then("scrolled right, the blue half shows", [&] {
        // Both bars go to their maximum, the far corner of the picture. Unscrolled, the two pixels
        // read in the next step would both be red.
        viewer->HorizontalBar()->SetValue(230);
        viewer->VerticalBar()->SetValue(136);
        return true;
    });
    Then("the picture is drawn from the scroll values", [&] {
        const Form* form = viewer->ViewerForm();
        // Picture x = 230 + 300 (blue), y = 136 + 300 (green below 400).
        return (ShownAt(form, 5 + 300, 30 + 100) & 0xFF) > 0xE0 &&
               (ShownAt(form, 5 + 300, 30 + 300) >> 8 & 0xFF) > 0xE0;
    });
    // In view mode a press on the picture does nothing.
    ThenPressAt(100, 100);
    ThenStillShown();
    ThenPress("View", "Ok");
    Then("closed", [&] { return !viewer->Shown() && !ImageViewer::AnyShown(); });
    Play();
}

TEST_F(ImageViewerTest, PickModeGivesPicturePointsAndIgnoresTheRest) {
    Start();
    ImageViewer::PictureSource source = Picture(1000, 600);
    ThenOpen(source, true);
    Then("a Cancel button", [&] { return ButtonNamed(viewer->ViewerForm(), "Cancel") != nullptr; });
    // The corner between the two bars lies in the old accepted range but
    // shows no picture.
    ThenPressAt(796 - 10, 550 - 45);
    ThenStillShown();
    ThenPressAt(4, 100);
    ThenStillShown();
    ThenPressAt(100, 29);
    ThenStillShown();
    Then("scroll", [&] {
        viewer->HorizontalBar()->SetValue(100);
        viewer->VerticalBar()->SetValue(7);
        return true;
    });
    // The press is 10 right of and 5 below the picture's corner at (5, 30). With scroll values of
    // 100 and 7 the point is (110, 12), and an accepted point also closes the viewer.
    ThenPressAt(5 + 10, 30 + 5);
    Then("picked with the scroll values added", [&] {
        EXPECT_TRUE(viewer->Picked());
        EXPECT_EQ(viewer->PickedX(), 110);
        EXPECT_EQ(viewer->PickedY(), 12);
        return !viewer->Shown();
    });
    Play();
}

TEST_F(ImageViewerTest, APressAtTheCornerOfTheShownPicturePicksItsOrigin) {
    Start();
    ImageViewer::PictureSource source = Picture(50, 40);
    ThenOpen(source, true);
    Then("no bars", [&] {
        EXPECT_EQ(viewer->ViewerForm()->Width, 110);
        EXPECT_EQ(viewer->ViewerForm()->Height, 110);
        return viewer->HorizontalBar() == nullptr && viewer->VerticalBar() == nullptr;
    });
    // Right of the narrow picture, inside the old range: nothing.
    ThenPressAt(5 + 60, 30 + 10);
    ThenStillShown();
    ThenPressAt(5, 30);
    Then("the origin", [&] {
        return viewer->Picked() && viewer->PickedX() == 0 && viewer->PickedY() == 0 &&
               !viewer->Shown();
    });
    // Cancel ends a pick without a point.
    ThenOpen(source, true);
    ThenPress("Pick", "Cancel");
    Then("nothing picked", [&] { return !viewer->Shown() && !viewer->Picked(); });
    Play();
}

TEST_F(ImageViewerTest, AHorizontalBarAloneForAWidePicture) {
    Start();
    ImageViewer::PictureSource source = Picture(1000, 300);
    ThenOpen(source, false);
    // Without a vertical bar the width is 770 + 10 = 780, and the horizontal bar sits at 30 + 300
    // = 330, right under the picture.
    Then("the form", [&] {
        const Form* form = viewer->ViewerForm();
        EXPECT_EQ(form->Width, 780);
        EXPECT_EQ(form->Height, 386);
        EXPECT_EQ(viewer->VerticalBar(), nullptr);
        EXPECT_EQ(viewer->HorizontalBar()->Width, 770);
        EXPECT_EQ(viewer->HorizontalBar()->Max, 230);
        EXPECT_EQ(viewer->HorizontalBar()->Y, 386 - 56);
        return true;
    });
    ThenPress("View", "Ok");
    Then("closed", [&] { return !viewer->Shown(); });
    Play();
}

// Escape and Enter press the viewer's one button, in both of its kinds.
TEST_F(ImageViewerTest, EscapeAndEnterCloseTheViewer) {
    Start();
    ImageViewer::PictureSource source = Picture(200, 100);
    for (const bool pick : {false, true}) {
        for (const uint32_t key : {platform::kKeyEscape, platform::kKeyEnter}) {
            ThenOpen(source, pick);
            ThenKey(key);
            // The loop variables are captured by value because they are gone by the time Play runs
            // the steps. Enter in pick mode must act as Cancel, hence no point in any of the four
            // combinations.
            Then("closed", [this, pick, key] {
                EXPECT_FALSE(viewer->Shown()) << pick << " " << key;
                EXPECT_FALSE(viewer->Picked()) << pick << " " << key;
                return true;
            });
        }
    }
    Play();
}

}  // namespace
}  // namespace tarn
