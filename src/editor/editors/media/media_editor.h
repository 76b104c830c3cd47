#pragma once

#include <string>

#include "editor/framework/forms/record_editor.h"

namespace tarn {

class MediaResource;

// The common part of the image, MIDI and WAV editors: a form of 300 pixels
// with "Filename: ", "Ok", "Cancel" and a third button ("View" or "Play").
// "Ok" and the third button store the fields and load the file from the
// game's media directory behind a progress text, warning when it cannot be
// loaded. Without the options resource (and so no media directory) nothing is
// stored or loaded.
class MediaEditor : public RecordEditor {
public:
    using RecordEditor::RecordEditor;

protected:
    // "Image", "Midi" or "Wav", for the caption.
    virtual const char* KindName() const = 0;
    virtual int FormHeight() const = 0;
    // "Loading Image..." and the like.
    virtual const char* ProgressText() const = 0;
    // The third button.
    virtual const char* ActionCaption() const = 0;
    // After storing and loading for the third button (the editor is valid).
    virtual void Act() = 0;
    // Rows after the file name (the image's kind).
    virtual bool BuildKindRows(FormRows&) { return true; }

    FormShape Shape() const override;
    bool BuildRows(FormRows& rows) override;
    void StoreExtra() override;

    MediaResource& Media() const;
    // Whether there is a media directory to store for.
    bool Stores() const;

private:
    // Loads the stored file; false when the editor is gone afterwards.
    bool Load();
    void StoreLoadAndAct();
};

}  // namespace tarn
