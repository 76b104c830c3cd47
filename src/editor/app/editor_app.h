#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "database/game_database.h"
#include "editor/app/database_commands.h"
#include "editor/app/database_info_form.h"
#include "editor/app/editor_dialogue.h"
#include "editor/app/resource_browser.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_settings.h"
#include "editor/framework/editor_table.h"
#include "editor/framework/errors_list.h"
#include "editor/framework/progress_window.h"
#include "editor/framework/resource_editor.h"
#include "editor/link/connect_form.h"
#include "editor/link/editor_link_host.h"
#include "editor/pickers/script_picker.h"
#include "gui/controls/control.h"
#include "gui/controls/control_ref.h"
#include "link/database_link.h"
#include "media_bridge/toolkit_media_loader.h"
#include "scripting/build/nasm_script_builder.h"

namespace tarn {

namespace platform {
class PlatformWindow;
}

class ImageResource;
class Menu;
class MenuItem;
class MenuBar;
class Surface;

inline constexpr const char* kEditorTitle = "The Tarnwick Rodir Game Editor";
inline constexpr const char* kBannerText = "The Tarnwick Editor System v1.1";
inline constexpr const char* kNewDatabaseLabel = "<New Database>";
inline constexpr const char* kDisplayFailedMessage = "Error initializing DirectX!";
inline constexpr const char* kFatalMessage =
    "There were one or more errors while loading-- the program will now terminate.";
inline constexpr int kAnimationSteps = 32;
inline constexpr uint32_t kAnimationStepMs = 20;

struct EditorRunOptions {
    // Waits the given milliseconds; by default the thread sleeps. Tests on
    // the headless back end move its virtual clock instead.
    std::function<void(uint32_t)> Sleep;
    // Called once start-up has succeeded, before the main loop (tests).
    std::function<void(class EditorApplication&)> Started;
};

// The editor's state for one run: the database, the shell's menus and banner,
// the shared forms and the commands. Exists while RunEditor runs.
class EditorApplication {
public:
    EditorApplication(platform::PlatformWindow& window, const EditorRunOptions& options);
    ~EditorApplication();
    EditorApplication(const EditorApplication&) = delete;
    EditorApplication& operator=(const EditorApplication&) = delete;

    // Start-up up to the main loop; false sends the caller down the fatal path.
    bool StartUp(const EditorSettings& settings);
    // Closes every editor, clears the database, plays the closing animation
    // and shuts the display down; with unsaved changes asks first, and the
    // designer's Cancel (or a failed save) keeps the editor running.
    void Exit();
    // A close of the window (or a quit signal): the program ends, after the
    // same question as Exit when there are unsaved changes.
    void CloseWindow();

    GameDatabase& Database() { return database_; }
    DatabaseCommands& Commands() { return commands_; }
    EditorDialogue& Dialogue() { return dialogue_; }
    ProgressWindow& Progress() { return progress_; }
    ErrorsList& Errors() { return errors_; }
    ResourceBrowser& Browser() { return browser_; }
    ScriptPicker& Scripts() { return scripts_; }
    OpenEditorList& Editors() { return editors_; }
    EditorTable& Table() { return table_; }
    EditorContext& Context() { return context_; }
    DatabaseInfoForm& Info() { return info_; }
    link::DatabaseLink& Link() { return link_; }
    ConnectForm& ConnectionForm() { return connect_; }
    MenuBar* Bar() const { return bar_.Get(); }
    Menu* FileMenu() const { return fileMenu_; }
    Menu* ResourceMenu() const { return resourceMenu_; }
    Menu* NewResourceMenu() const { return newResourceMenu_; }
    // "Undo <step>" and "Redo <step>", after "Resource" on the bar.
    Menu* EditMenu() const { return editMenu_; }
    // What the label at the top right says: the path in brackets or
    // "<New Database>", followed by " *" while there are unsaved changes.
    std::string DatabaseLabel() const;
    // The picture map drawing takes its tiles from: the tile image the last
    // export found, while that image resource is still in the database.
    Surface* MapTileImage() const;

    // Menu commands that need more than the database commands.
    void EditResourceCommand();
    void CheckForErrors();
    void ExportData();
    void ShowDatabaseInfo();
    void ConnectToDatabase();
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z while the focus is in no editor form
    // with steps of its own: the database's history. True when taken.
    bool HistoryKey(const KeyEvent& key);

private:
    bool BuildMenus();
    // Every menu command first hides the drop-down it was chosen from, so the
    // dialogues it opens are not covered; the menu closes itself afterwards.
    ControlHandler MenuCommand(std::function<void()> command, bool alsoParentMenu = false);
    void PaintBanner(Control* screen);
    void PaintDatabaseLabel();
    void Animate(bool opening);
    void WaitSince(uint32_t start, uint32_t milliseconds);
    // The Edit menu's captions and whether they can be chosen.
    void UpdateEditMenu();

    platform::PlatformWindow& window_;
    EditorRunOptions options_;
    GameDatabase database_;
    NasmScriptBuilder scriptBuilder_;
    ToolkitMediaLoader mediaLoader_;
    ProgressWindow progress_;
    ErrorsList errors_;
    EditorDialogue dialogue_;
    EditorTable table_;
    OpenEditorList editors_;
    DatabaseCommands commands_;
    ResourceBrowser browser_;
    ScriptPicker scripts_;
    DatabaseInfoForm info_;
    EditorSettings settings_;
    EditorContext context_;
    // After the progress window, which the link's host hides.
    EditorLinkHost linkHost_{progress_};
    link::DatabaseLink link_{linkHost_};
    ConnectForm connect_{link_, progress_};
    Menu* fileMenu_ = nullptr;
    Menu* resourceMenu_ = nullptr;
    Menu* newResourceMenu_ = nullptr;
    Menu* editMenu_ = nullptr;
    MenuItem* undoItem_ = nullptr;
    MenuItem* redoItem_ = nullptr;
    Menu* barMenu_ = nullptr;
    ControlRef<MenuBar> bar_;
    Surface* banner_ = nullptr;
};

// Runs the editor on a window back end: start-up, the main loop, shut-down.
// Returns the exit status: 0 after Exit or a closed window, 1 after a fatal
// error (whose message was shown).
int RunEditor(platform::PlatformWindow& window, const EditorSettings& settings,
              const EditorRunOptions& options = {});
// The program's entry without a command: the settings file, a real window
// ("--fullscreen" for a full-screen one), then RunEditor.
int RunEditorProgram(int argc, char** argv);

}  // namespace tarn
