#pragma once

#include <array>
#include <string_view>

#include "editor/framework/forms/record_editor.h"
#include "gui/controls/control_ref.h"

namespace tarn {

class EditField;
class OptionsResource;
class Panel;
class RadioButton;

// Whether a GameId may name the game's media directory: a plain name without
// a path separator, a drive colon or a ".." part. An empty one is allowed (a
// new database has none yet).
bool IsPlainGameId(std::string_view gameId);

// The editor of the single options resource: nine pages of rows chosen by a
// row of tabs. Every field of every page is stored at "Ok", whether or not its
// page was shown.
class OptionsEditor : public RecordEditor {
public:
    static constexpr int kPageCount = 9;

    using RecordEditor::RecordEditor;

    // Makes page k the only visible page and checks its tab.
    void ShowPage(int page);
    int ShownPage() const { return shownPage_; }
    Panel* Page(int page) const { return pages_[page].Get(); }

protected:
    FormShape Shape() const override;
    bool CanOpen() override;
    bool BuildRows(FormRows& rows) override;
    bool AcceptStore() override;

private:
    OptionsResource& Options() const;

    std::array<ControlRef<RadioButton>, kPageCount> tabs_;
    std::array<ControlRef<Panel>, kPageCount> pages_;
    ControlRef<EditField> gameId_;
    int shownPage_ = 0;
};

}  // namespace tarn
