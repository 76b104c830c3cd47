#pragma once

#include "editor/editors/media/media_editor.h"

namespace tarn {

// Edits an image resource: its file name and kind ("Bitmap" or "Jpeg");
// "View" stores, loads and shows the picture.
class ImageEditor : public MediaEditor {
public:
    using MediaEditor::MediaEditor;

protected:
    const char* KindName() const override { return "Image"; }
    int FormHeight() const override { return 125; }
    const char* ProgressText() const override { return "Loading Image..."; }
    const char* ActionCaption() const override { return "View"; }
    bool BuildKindRows(FormRows& rows) override;
    void Act() override;
};

}  // namespace tarn
