/*
 * Shows a picture in a modal form sized to fit it, with scroll bars where it is too large, and in
 * pick mode turns a press into a point of the picture. Open asks the source for the picture once
 * to fix the layout, and Build makes the form and its handlers. From then on Paint and Press ask
 * the source again and add the bars' values to find the part shown. Closing by button or key
 * leaves no pick, while a press on the picture records one and destroys the form.
 */
#include "editor/pickers/image_viewer.h"

#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/modal_wait.h"
#include "gui/controls/button.h"
#include "gui/controls/dialog_keys.h"
#include "gui/controls/form.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"

namespace tarn {

namespace {

// Being weak, this does not keep a viewer alive; it only lets a second request find the one still
// shown.
std::weak_ptr<ImageViewer>& ShownViewer() {
    static std::weak_ptr<ImageViewer> shown;
    return shown;
}

}  // namespace

// The width is settled first, because a horizontal bar takes 16 from the height and can force a
// vertical bar too. A picture of 1000 by 470 gets width 780 and height 556, which is over 550, so
// it gets both bars: the form becomes 796 by 550, the part shown 770 by 464, and the scroll ranges
// 230 and 6.
ImageViewerLayout ImageViewerLayout::For(int pictureWidth, int pictureHeight) {
    ImageViewerLayout layout;
    layout.Height = pictureHeight + 70;
    layout.Width = pictureWidth >= 100 ? pictureWidth + 10 : 110;
    if (layout.Width > kMaxWidth) {
        layout.Width = kMaxWidth;
        layout.Height = pictureHeight + 86;
        layout.HorizontalBar = true;
    }
    if (layout.Height > kMaxHeight) {
        layout.Height = kMaxHeight;
        // The form widens by the bar, so the picture loses no width to it; the result may pass
        // kMaxWidth by that much.
        layout.Width += kBarThickness;
        layout.VerticalBar = true;
    }
    // The margins are 10 across and 70 down, each with 16 more when a bar lies in that direction.
    layout.ShownWidth = layout.Width - (layout.VerticalBar ? 26 : 10);
    layout.ShownHeight = layout.Height - (layout.HorizontalBar ? 86 : 70);
    layout.HorizontalMax = layout.HorizontalBar ? pictureWidth - layout.ShownWidth : 0;
    layout.VerticalMax = layout.VerticalBar ? pictureHeight - layout.ShownHeight : 0;
    return layout;
}

std::shared_ptr<ImageViewer> ImageViewer::ViewImage(PictureSource picture,
                                                    const std::string& caption) {
    return Open(std::move(picture), caption, false);
}

std::shared_ptr<ImageViewer> ImageViewer::PickImagePoint(PictureSource picture,
                                                         const std::string& caption) {
    return Open(std::move(picture), caption, true);
}

bool ImageViewer::AnyShown() {
    std::shared_ptr<ImageViewer> shown = ShownViewer().lock();
    // A caller may still hold a viewer whose form has gone, so finding the object is not enough.
    return shown && shown->Shown();
}

std::shared_ptr<ImageViewer> ImageViewer::Open(PictureSource picture, const std::string& caption,
                                               bool pickMode) {
    if (AnyShown() || !picture) return nullptr;
    const Surface* shown = picture();
    if (shown == nullptr) return nullptr;
    std::shared_ptr<ImageViewer> viewer(new ImageViewer(
        std::move(picture), ImageViewerLayout::For(shown->Width, shown->Height), pickMode));
    if (!viewer->Build(viewer, caption)) return nullptr;
    ShownViewer() = viewer;
    return viewer;
}

bool ImageViewer::Build(const std::shared_ptr<ImageViewer>& self, const std::string& caption) {
    const ImageViewerLayout& l = layout_;
    Form* form = CreateCentredForm(l.Width, l.Height, caption);
    if (form == nullptr) return false;
    form_ = form;
    // The form's handlers keep the viewer while the form exists.
    auto repaint = [self](Control*) {
        if (Form* shown = self->form_.Get()) shown->Invalidate();
    };
    bool ok = true;
    if (l.HorizontalBar) {
        HScrollBar* bar = CreateHScrollBar(form, ImageViewerLayout::kPictureX, l.Height - 56,
                                           l.ShownWidth, ImageViewerLayout::kBarThickness);
        if (bar != nullptr) {
            bar->SetMax(l.HorizontalMax);
            bar->SetSmallStep(l.ShownWidth / 10);
            bar->SetPageStep(l.ShownWidth);
            bar->ChangeHandler = repaint;
        }
        horizontal_ = bar;
        ok = bar != nullptr;
    }
    if (ok && l.VerticalBar) {
        VScrollBar* bar = CreateVScrollBar(form, l.Width - 21, ImageViewerLayout::kPictureY,
                                           ImageViewerLayout::kBarThickness, l.ShownHeight);
        if (bar != nullptr) {
            bar->SetMax(l.VerticalMax);
            bar->SetSmallStep(l.ShownHeight / 10);
            bar->SetPageStep(l.ShownHeight);
            bar->ChangeHandler = repaint;
        }
        vertical_ = bar;
        ok = bar != nullptr;
    }
    ok = ok && CreateCaptionedButton(form, (l.Width - 100) / 2, l.Height - 30, 100, 25,
                                     pickMode_ ? "Cancel" : "Ok",
                                     [self](Control*) { self->Close(); }) != nullptr;
    // Destroying the form takes down the controls already made on it.
    if (!ok) {
        form->Destroy();
        return false;
    }
    form->PaintHandler = [self](Control* control) { self->Paint(control); };
    // Its one button ("Ok", or "Cancel" when picking) answers both keys.
    InstallDialogKeys(
        *form, [self] { self->Close(); }, [self] { self->Close(); });
    if (pickMode_) {
        form->MouseDownHandler = [self](Control*, const MouseEvent& press) {
            self->Press(press.X, press.Y);
        };
    }
    form->SetModal(true);
    form->BringToFront();
    return true;
}

int ImageViewer::HorizontalScroll() const {
    // Without a bar the whole width fits, so the offset is 0.
    const HScrollBar* bar = horizontal_.Get();
    return bar ? bar->Value : 0;
}

int ImageViewer::VerticalScroll() const {
    const VScrollBar* bar = vertical_.Get();
    return bar ? bar->Value : 0;
}

void ImageViewer::Paint(Control* form) {
    Surface* picture = picture_ ? picture_() : nullptr;
    if (picture == nullptr) return;
    form->Blit(picture, ImageViewerLayout::kPictureX, ImageViewerLayout::kPictureY,
               HorizontalScroll(), VerticalScroll(), layout_.ShownWidth, layout_.ShownHeight);
}

void ImageViewer::Press(int x, int y) {
    // Only points of the picture count: the shown area may be wider than a
    // narrow picture, and the corner between two scroll bars is no picture.
    const int shownX = x - ImageViewerLayout::kPictureX;
    const int shownY = y - ImageViewerLayout::kPictureY;
    // Presses on the title, the buttons or the bars fall outside the shown area and are ignored.
    if (shownX < 0 || shownX >= layout_.ShownWidth || shownY < 0 || shownY >= layout_.ShownHeight)
        return;
    const Surface* picture = picture_ ? picture_() : nullptr;
    // With the bars at 230 and 6, a press at (105, 80) is 100 and 50 into the shown area, so it
    // picks (330, 56).
    const int pictureX = shownX + HorizontalScroll();
    const int pictureY = shownY + VerticalScroll();
    if (picture == nullptr || pictureX >= picture->Width || pictureY >= picture->Height) return;
    picked_ = true;
    pickedX_ = pictureX;
    pickedY_ = pictureY;
    // The form is destroyed directly because Close would clear the pick just made.
    if (Form* form = form_.Get()) form->Destroy();
}

void ImageViewer::Close() {
    picked_ = false;
    if (Form* form = form_.Get()) form->Destroy();
}

void ImageViewer::Wait() const {
    WaitWhileShown(form_);
}

}  // namespace tarn
