/*
 * Adds the bitmap or JPEG choice to the media form and shows the loaded picture in a viewer. The
 * choice is a pair of radio buttons bound by two closures, one filling them from the resource and
 * one storing back only a changed choice. Viewing runs after the base class has stored and loaded,
 * and does nothing when no picture came of it.
 */
#include "editor/editors/media/image_editor.h"

#include <memory>

#include "database/records/media_resource.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/forms/form_rows.h"
#include "editor/pickers/image_viewer.h"
#include "gui/controls/check_box.h"
#include "gui/controls/form.h"
#include "gui/core/image_surface.h"
#include "media_bridge/toolkit_media_loader.h"

namespace tarn {

bool ImageEditor::BuildKindRows(FormRows& rows) {
    auto& image = static_cast<ImageResource&>(Media());
    const RowGrid& grid = rows.Grid();
    // The buttons are placed by hand, so x skips the label column to line up with the fields.
    const int x = rows.NextX() + grid.LabelWidth;
    const int y = rows.NextY();
    RadioButton* bitmap = CreateRadioButton(&rows.TheForm(), x, y, 80, grid.RowHeight);
    RadioButton* jpeg =
        bitmap ? CreateRadioButton(&rows.TheForm(), x + 90, y, 80, grid.RowHeight) : nullptr;
    if (jpeg == nullptr) return false;
    bitmap->SetText("Bitmap");
    jpeg->SetText("Jpeg");
    rows.Skip();
    // A kind other than the two shows as "Bitmap" (it loads as one) and is
    // kept unless the designer changes the choice.
    ControlRef<RadioButton> bitmapRef(bitmap), jpegRef(jpeg);
    // Shared by both closures, which outlive this call: filling records what was shown, storing
    // compares with it and then updates it.
    auto shownBitmap = std::make_shared<bool>(true);
    rows.Bind({[bitmapRef, jpegRef, shownBitmap, &image] {
                   *shownBitmap = image.ImageKind != ImageResource::kJpeg;
                   if (RadioButton* b = bitmapRef.Get()) b->SetChecked(*shownBitmap);
                   if (RadioButton* j = jpegRef.Get()) j->SetChecked(!*shownBitmap);
               },
               [this, bitmapRef, shownBitmap, &image] {
                   const RadioButton* b = bitmapRef.Get();
                   if (b == nullptr || !Stores() || b->Checked == *shownBitmap) return;
                   image.ImageKind = b->Checked ? ImageResource::kBitmap : ImageResource::kJpeg;
                   *shownBitmap = b->Checked;
               }});
    return true;
}

void ImageEditor::Act() {
    if (LoadedImageSurface(Media().Media()) == nullptr) return;
    // Looked up at each paint: the image may be reloaded or deleted while shown.
    const EditorContext* context = &Context();
    // The viewer's closure captures the context and the resource, not this, so it does not depend
    // on the editor staying open.
    const auto* image = static_cast<const ImageResource*>(&Media());
    ImageViewer::ViewImage(
        [context, image]() -> Surface* {
            return context->Holds(image) ? LoadedImageSurface(image->Media()) : nullptr;
        },
        "Viewing Image");
}

}  // namespace tarn
