/*
 * Adds the row that chooses a numbered picture from a column of pictures, with a button to pick it
 * by eye and a framed preview. The text of the number field is the state they share: the button
 * writes it after a pick, and the paint handler reads it at each paint. Both look the sheet up
 * through FindPictureSheet when they need it, so a replaced or unloaded image is noticed.
 */
#include "editor/editors/records/picture_row.h"

#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/decimal_text.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/forms/form_rows.h"
#include "editor/framework/resource_editor.h"
#include "editor/pickers/image_viewer.h"
#include "gui/controls/button.h"
#include "gui/controls/form.h"
#include "gui/core/image_surface.h"
#include "media_bridge/toolkit_media_loader.h"

namespace tarn {

namespace {

constexpr int kPictureSize = 50;
constexpr int kPreviewSize = 54;  // the picture inside a frame of two pixels
constexpr int kNumberWidth = 60;
constexpr int kChooseWidth = 100;
// The largest value the record's 16-bit number can hold.
constexpr std::int64_t kLastPicture = 65535;

}  // namespace

Surface* FindPictureSheet(const EditorContext& context, PictureSheetField sheet) {
    const OptionsResource* options = FindGameOptions(context.Database());
    if (options == nullptr) return nullptr;
    const ImageResource* image = context.Find<ImageResource>(options->*sheet, ResourceType::Image);
    return image ? LoadedImageSurface(image->Media()) : nullptr;
}

EditField* AddPictureRow(FormRows& rows, ResourceEditor& editor, std::uint16_t& picture,
                         PictureSheetField sheet) {
    const RowGrid whole = rows.Grid();
    const int x = rows.NextX();
    const int y = rows.NextY();
    // Only the number field is narrowed, which leaves room for the button; the caller's grid is
    // put back even when the field fails.
    RowGrid narrow = whole;
    narrow.FieldWidth = kNumberWidth;
    rows.SetGrid(narrow);
    rows.MoveTo(x, y);
    EditField* field = rows.Number("Picture:", picture, 0, kLastPicture);
    rows.SetGrid(whole);
    rows.MoveTo(x, y + whole.Pitch);
    if (field == nullptr) return nullptr;

    // The handlers run long after this function has returned, so they hold a reference that
    // notices when the field is gone.
    ControlRef<EditField> ref(field);
    ResourceEditor* owner = &editor;
    EditorContext* context = &editor.Context();
    Form& form = rows.TheForm();
    if (CreateCaptionedButton(
            &form, x + whole.LabelWidth + kNumberWidth + 5, y, kChooseWidth, whole.RowHeight,
            "Choose Object", [owner, context, ref, sheet](Control*) {
                // Made before the viewer opens, so that it covers the whole wait.
                EditorWait guard(*owner);
                auto viewer = ImageViewer::PickImagePoint(
                    [context, sheet] { return FindPictureSheet(*context, sheet); },
                    "Choose Object");
                if (viewer == nullptr) return;
                viewer->Wait();
                if (!guard.StillValid()) return;
                EditField* shown = ref.Get();
                // Only the height of the picked point counts: 120 / 50 gives picture 2, and 0 to
                // 49 give picture 0.
                if (shown != nullptr && viewer->Picked())
                    shown->SetText(DecimalText(viewer->PickedY() / kPictureSize));
            }) == nullptr)
        return nullptr;

    // Beside the row, past the column of "Select" buttons, centred on the row.
    const int frameX = x + whole.LabelWidth + whole.FieldWidth + 5 + whole.ButtonWidth + 5;
    const int frameY = y + whole.RowHeight / 2 - kPreviewSize / 2;
    // This takes the form's one paint handler, so a second picture row on the same form would
    // replace the first one's preview.
    form.PaintHandler = [context, ref, sheet, frameX, frameY](Control* control) {
        control->DrawFrame(frameX, frameY, kPreviewSize, kPreviewSize, 0);
        const EditField* shown = ref.Get();
        Surface* pictures = FindPictureSheet(*context, sheet);
        // The frame is already drawn, so it stays visible and empty when there is no picture.
        if (shown == nullptr || pictures == nullptr) return;
        const auto number = ReadClampedDecimal(shown->Text, 0, kLastPicture);
        // Picture 3 is copied from 150 pixels down the sheet, and lands 2 pixels inside the frame.
        control->Blit(pictures, frameX + 2, frameY + 2, 0, static_cast<int>(number) * kPictureSize,
                      kPictureSize, kPictureSize);
    };
    return field;
}

}  // namespace tarn
