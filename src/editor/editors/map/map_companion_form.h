#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/framework/forms/form_rows.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class EditorContext;
class Form;
class MapResource;
class OptionsResource;

// A single non-modal form that edits part of a map without being its editor
// (its properties, one of its sectors): "Ok" stores and closes, "Cancel"
// closes; Enter and Escape press them. It is not tied to the map editor that
// opened it, but closes without storing when its map leaves the database,
// and "Ok" never writes into a map that is gone.
class MapCompanionForm {
public:
    explicit MapCompanionForm(EditorContext& context) : context_(context) {}
    virtual ~MapCompanionForm();
    MapCompanionForm(const MapCompanionForm&) = delete;
    MapCompanionForm& operator=(const MapCompanionForm&) = delete;

    bool IsShown() const { return form_.Alive(); }
    Form* EditorForm() const { return form_.Get(); }
    MapResource* EditedMap() const { return IsShown() ? map_ : nullptr; }
    FormRows* Rows() const { return rows_.get(); }

    void Ok();
    void Cancel() { Close(); }
    void Close();

protected:
    EditorContext& Context() const { return context_; }
    // Builds and shows the form for map; nothing while it is shown already or
    // without the options resource, false then and when a part cannot be made.
    bool OpenFor(MapResource& map, int width, int height, const std::string& caption);
    virtual bool BuildRows(FormRows& rows, const OptionsResource& options) = 0;
    // "Ok" while the map is still one of the database's: store what was edited.
    virtual void Store() = 0;
    // The six user values in two columns by three rows under "%s:" labels,
    // bound to values; white labels when asked.
    static bool AddUserDataRows(FormRows& rows, const std::array<std::string, 6>& labels,
                                std::array<std::int32_t, 6>& values, bool whiteLabels);

private:
    EditorContext& context_;
    ControlRef<Form> form_;
    std::unique_ptr<FormRows> rows_;
    MapResource* map_ = nullptr;
    // Expires when the form closes, so the editor list forgets it.
    std::shared_ptr<const int> alive_;
};

}  // namespace tarn
