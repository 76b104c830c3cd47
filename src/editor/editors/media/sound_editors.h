#pragma once

#include "editor/editors/media/media_editor.h"

namespace tarn {

// Edits a MIDI resource's file name; "Play" stores, loads and plays it.
class MidiEditor : public MediaEditor {
public:
    using MediaEditor::MediaEditor;

protected:
    const char* KindName() const override { return "Midi"; }
    int FormHeight() const override { return 95; }
    const char* ProgressText() const override { return "Loading Midi..."; }
    const char* ActionCaption() const override { return "Play"; }
    void Act() override;
};

// Edits a WAV resource's file name; "Play" stores, loads and plays it.
class WavEditor : public MediaEditor {
public:
    using MediaEditor::MediaEditor;

protected:
    const char* KindName() const override { return "Wav"; }
    int FormHeight() const override { return 95; }
    const char* ProgressText() const override { return "Loading Wav..."; }
    const char* ActionCaption() const override { return "Play"; }
    void Act() override;
};

}  // namespace tarn
