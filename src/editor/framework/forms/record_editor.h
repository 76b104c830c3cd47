#pragma once

#include <memory>
#include <string>

#include "editor/framework/forms/form_rows.h"
#include "editor/framework/resource_editor.h"

namespace tarn {

// The base of every form that edits a record: builds its rows from the
// editor's table of fields, loads them on open, stores them on "Ok" and
// closes, and closes without storing on "Cancel". Enter presses "Ok" and
// Escape "Cancel", except that Enter in a text area is a line break.
class RecordEditor : public ResourceEditor {
public:
    using ResourceEditor::ResourceEditor;
    bool Open() override;

    // "Ok": AcceptStore, then every binding in row order, then StoreExtra, and
    // the editor closes. "Cancel" closes without storing.
    void Ok();
    void Cancel();
    FormRows* Rows() const { return rows_.get(); }

protected:
    struct FormShape {
        int Width = 400;
        int Height = 300;
        std::string Caption;
        // The grid the rows start on.
        RowGrid Grid;
    };
    // Size, caption and grid of the form; asked once, before the rows.
    virtual FormShape Shape() const = 0;
    // Checked before anything is built: false refuses to open (the editor
    // has said why, for example a missing options resource).
    virtual bool CanOpen() { return true; }
    // Adds the rows and their bindings; false when a part cannot be made.
    virtual bool BuildRows(FormRows& rows) = 0;
    // Where "Ok" and "Cancel" go (80 by 24 each); by default bottom right.
    virtual void PlaceButtons(int& okX, int& okY, int& cancelX, int& cancelY) const;
    // Before storing at "Ok": false keeps the form open (the editor said why).
    // It may ask the designer; when the editor has gone meanwhile, nothing
    // is stored.
    virtual bool AcceptStore() { return true; }
    // After the bindings stored: what no binding covers. It may wait (take an
    // EditorWait); when the editor is gone afterwards, "Ok" ends there.
    virtual void StoreExtra() {}

private:
    std::unique_ptr<FormRows> rows_;
};

}  // namespace tarn
