/*
 * Joins the editor's parts into one application: it opens the display, builds the menus, plays the
 * opening animation and then leaves control to the main loop. Menu items and history keys lead to
 * the commands, and the history reports back through a change handler that renews the Edit menu
 * and the browser. RunEditor sets the order: controls and sound are installed, StartUp runs, the
 * loop follows, and the display is shut down before the application object is destroyed.
 */
#include "editor/app/editor_app.h"

#include <chrono>
#include <string>
#include <thread>

#include "database/export/check_all.h"
#include "database/export/export.h"
#include "database/export/tile_picture.h"
#include "database/records/media_resource.h"
#include "database/records/resource_name.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/menu.h"
#include "gui/controls/menu_bar.h"
#include "gui/controls/popup_menu.h"
#include "gui/controls/screen.h"
#include "gui/controls/standard_control_tree.h"
#include "gui/core/app_frame.h"
#include "gui/core/bitmap_resources.h"
#include "gui/core/display.h"
#include "gui/core/font.h"
#include "gui/core/image_surface.h"
#include "gui/core/style.h"
#include "gui/sound/toolkit_sound.h"
#include "platform/window/platform_window.h"
#include "platform/window/sdl_window.h"
#include "platform/window/window_message.h"

namespace tarn {

namespace {

// A menu handler may be given some other control, so the type is tested before the cast. The
// parent is hidden only on request, for items that sit in a submenu.
void HideChosenMenu(Control* chosen, bool alsoParent) {
    if (chosen == nullptr || chosen->TypeId() != kTypePopupMenu) return;
    auto* popup = static_cast<PopupMenu*>(chosen);
    if (alsoParent) {
        if (PopupMenu* parent = popup->ParentPopup.Get()) parent->SetVisible(false);
    }
    popup->SetVisible(false);
}

}  // namespace

EditorApplication::EditorApplication(platform::PlatformWindow& window,
                                     const EditorRunOptions& options)
    : window_(window),
      options_(options),
      errors_([this](Resource* resource) {
          // The error list may still name a resource that has since been deleted; Holds checks the
          // pointer against the database before it is used. The handler touches members set up
          // later in this list, so it must not be called during construction.
          if (database_.Holds(resource)) editors_.Open(*resource);
      }),
      dialogue_(progress_, errors_),
      editors_(database_, table_),
      commands_(database_, dialogue_, editors_, &mediaLoader_),
      browser_(database_, commands_),
      scripts_(database_),
      context_(database_, commands_.History(), dialogue_, browser_, scripts_, editors_, settings_) {
    // Runs on history changes. The Edit menu is renewed each time, the browser's list only when
    // replaced is true.
    commands_.History().SetChangeHandler([this](bool replaced) {
        UpdateEditMenu();
        if (replaced) browser_.Refresh();
    });
    // The database keeps pointers to members of this object, and the editors one to the context,
    // so they are linked here once those members exist.
    database_.SetScriptBuilder(&scriptBuilder_);
    database_.SetNotifier(&dialogue_);
    editors_.SetContext(&context_);
    RegisterEditors(table_);
}

EditorApplication::~EditorApplication() {
    // Editors go first: their forms and waits refer to the context.
    editors_.CloseAll();
}

ControlHandler EditorApplication::MenuCommand(std::function<void()> command, bool alsoParentMenu) {
    // The menu is hidden before the command runs, because a command may put up a question over it,
    // or, like Exit, shut the display down and take the menu with it. The command is moved into
    // the handler, which outlives this call.
    return [command = std::move(command), alsoParentMenu](Control* chosen) {
        HideChosenMenu(chosen, alsoParentMenu);
        command();
    };
}

// The Screen's paint handler: the banner and the product line, which rise
// from below the screen during the opening animation (the step is the Tag).
void EditorApplication::PaintBanner(Control* screen) {
    const int step = static_cast<int>(screen->Tag);
    // At step 0 the banner's top is at 622, below the 600 lines of the screen; at step 40 it is at
    // 142. The text line moves 2 pixels a step against the banner's 12, and at step 40 stands at
    // 542. A banner that did not load is left out.
    if (banner_ != nullptr) screen->Blit(banner_, 160, 622 - 12 * step, 0, 0, 480, 100);
    screen->DrawText(kBannerText, static_cast<int>(std::char_traits<char>::length(kBannerText)), 0,
                     622 - 2 * step, screen->Width, 20, kAlignRight);
}

// After every frame: the database path at the top right.
void EditorApplication::PaintDatabaseLabel() {
    Screen* screen = GetScreen();
    if (screen == nullptr) return;
    const std::string label = DatabaseLabel();
    // The width is cut by 5 so that the right-aligned text keeps a small distance from the edge.
    screen->DrawText(label.c_str(), static_cast<int>(label.size()), 0, 0, screen->Width - 5, 16,
                     kAlignRight);
}

std::string EditorApplication::DatabaseLabel() const {
    // A saved database A.DAT reads [A.DAT], and [A.DAT] * after a change. Only the history counts
    // here: typed work that an open editor has not stored brings no star, though it does bring the
    // save question.
    std::string label =
        database_.Path.empty() ? std::string(kNewDatabaseLabel) : "[" + database_.Path + "]";
    if (commands_.History().HasChanges()) label += " *";
    return label;
}

// The order matters: the display comes first because fonts, images and menus need it, and the
// menus come before the animation, which moves the bar. False means the editor cannot run, and
// RunEditor then shuts the display down.
bool EditorApplication::StartUp(const EditorSettings& settings) {
    settings_ = settings;
    Surface* screenSurface = InitDisplay(&window_, DisplayOptions{.Title = kEditorTitle,
                                                                  .PalBitmap = settings.PalBitmap,
                                                                  .Width = 800,
                                                                  .Height = 600,
                                                                  .BitDepth = settings.BitDepth,
                                                                  .SystemMemory = true,
                                                                  .ShadeFile = "shade.dat",
                                                                  .AlphaFile = "alpha.dat",
                                                                  .Music = true,
                                                                  .Sound = true,
                                                                  .Capture = false});
    Screen* screen = GetScreen();
    if (screenSurface == nullptr || screen == nullptr) {
        ShutdownDisplay();
        window_.ShowMessageBox(kEditorTitle, kDisplayFailedMessage);
        return false;
    }
    screen->SetFillColour(0);

    Display& display = GetDisplay();
    Style& style = GetStyle();
    // Without the font, the screen and the styles keep what they had.
    if (Font* arial = CreateFontByName("Arial", 10, FontOptions{.Style = 1})) {
        screen->Font = arial;
        style.DefaultFont = arial;
        style.TitleFont = arial;
    }
    style.EditFont = display.SystemFont;
    style.ControlBackground = LoadImageResource(kBlueTextureBitmap);
    style.FormBackground = LoadImageResource(kGreyTextureBitmap);
    banner_ = LoadImageResource(kBannerBitmap);
    // The server link's socket notices come through the window procedure.
    SetMessageHook([this](platform::PlatformWindow*, uint32_t message, uint32_t param1,
                          int32_t param2) { link_.OnWindowMessage(message, param1, param2); });

    PumpFrame();
    screen->SetTextColour(ConvertColour(0x00FFFFFF));
    // Set after the banner image has been loaded and the first frame pumped, so that frame is
    // drawn without the banner.
    screen->SetPaintHandler([this](Control* painted) { PaintBanner(painted); });
    if (!BuildMenus() || !NewDatabase(database_)) return false;
    // The history starts afresh after the first database is made, so making it is not a step to
    // undo or a change to save.
    commands_.History().Reset();
    screen->KeyDownHandler = [this](Control*, const KeyEvent& key) { return HistoryKey(key); };

    Animate(true);
    // The label is hooked up after the opening animation, so it is not drawn over those frames. It
    // stays for the closing ones.
    SetPostFrameHandler([this] { PaintDatabaseLabel(); });
    SetCloseRequestHandler([this] { CloseWindow(); });
    return true;
}

// Makes the menus first, then their items, then the bar, and gives up with false at the first part
// that cannot be made. Nothing is taken down here on failure, as the caller ends the program.
bool EditorApplication::BuildMenus() {
    fileMenu_ = CreateMenu();
    resourceMenu_ = CreateMenu();
    newResourceMenu_ = CreateMenu();
    barMenu_ = CreateMenu();
    editMenu_ = CreateMenu();
    if (!fileMenu_ || !resourceMenu_ || !newResourceMenu_ || !barMenu_ || !editMenu_) return false;

    const std::pair<const char*, std::function<void()>> fileItems[] = {
        {"New Database", [this] { commands_.NewDatabaseCommand(); }},
        {"Open Database", [this] { commands_.OpenDatabase(); }},
        {"Connect To Database", [this] { ConnectToDatabase(); }},
        {"Save Database", [this] { commands_.SaveDatabase(); }},
        {"Save Database As", [this] { commands_.SaveDatabaseAs(); }},
        {"Export Client/Server Data File", [this] { ExportData(); }},
        {"Database Info", [this] { ShowDatabaseInfo(); }},
        {"Exit", [this] { Exit(); }},
    };
    for (const auto& [text, command] : fileItems) {
        MenuItem* item = fileMenu_->AddItem(text);
        if (item == nullptr) return false;
        item->Handler = MenuCommand(command);
    }
    for (const EditableResourceType& editable : EditableResourceTypes()) {
        MenuItem* item = newResourceMenu_->AddItem(editable.MenuCaption);
        if (item == nullptr) return false;
        // The type is copied for the handler, which runs long after this loop has ended. The true
        // below also hides the Resource menu, from which this submenu opens.
        const ResourceType type = editable.Type;
        item->Handler = MenuCommand([this, type] { commands_.NewResource(type); }, true);
    }
    MenuItem* newResource = resourceMenu_->AddItem("New Resource");
    MenuItem* edit = resourceMenu_->AddItem("Edit Resource");
    MenuItem* check = resourceMenu_->AddItem("Check for Errors");
    MenuItem* file = barMenu_->AddItem("File");
    MenuItem* resource = barMenu_->AddItem("Resource");
    MenuItem* editBar = barMenu_->AddItem("Edit");
    undoItem_ = editMenu_->AddItem("Undo");
    redoItem_ = editMenu_->AddItem("Redo");
    // One test covers all these items; none of them is used before it.
    if (!newResource || !edit || !check || !file || !resource || !editBar || !undoItem_ ||
        !redoItem_)
        return false;
    editBar->Submenu = editMenu_;
    undoItem_->Handler = MenuCommand([this] { commands_.Undo(); });
    redoItem_->Handler = MenuCommand([this] { commands_.Redo(); });
    UpdateEditMenu();
    newResource->Submenu = newResourceMenu_;
    edit->Handler = MenuCommand([this] { EditResourceCommand(); });
    check->Handler = MenuCommand([this] { CheckForErrors(); });
    file->Submenu = fileMenu_;
    resource->Submenu = resourceMenu_;

    MenuBar* bar = CreateMenuBar(GetScreen(), barMenu_);
    if (bar == nullptr) return false;
    bar_ = bar;
    return true;
}

// Puts the caption of the next step behind the word, so a step called New Map A reads Undo New Map
// A, and disables an item with no step. The null tests let the change handler call this before
// BuildMenus has made the items.
void EditorApplication::UpdateEditMenu() {
    const DatabaseHistory& history = commands_.History();
    if (undoItem_ != nullptr) {
        undoItem_->Text = history.CanUndo() ? "Undo " + history.UndoCaption() : "Undo";
        undoItem_->Enabled = history.CanUndo();
    }
    if (redoItem_ != nullptr) {
        redoItem_->Text = history.CanRedo() ? "Redo " + history.RedoCaption() : "Redo";
        redoItem_->Enabled = history.CanRedo();
    }
}

// Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo. These keys count as handled even when there is no
// step to take, while false leaves the key to others.
bool EditorApplication::HistoryKey(const KeyEvent& event) {
    if (!event.Ctrl) return false;
    // A question or a picker over everything takes no steps back; the
    // browser, which changes the database itself, does.
    for (const Control* c = GetFocus(); c != nullptr; c = c->Parent()) {
        if (c->IsForm() && static_cast<const Form*>(c)->Modal && c != browser_.BrowserForm())
            return false;
    }
    const int key = event.Key;
    const bool shift = event.Shift;
    if (key == 'Z' && !shift) {
        commands_.Undo();
    } else if (key == 'Y' || (key == 'Z' && shift)) {
        commands_.Redo();
    } else {
        return false;
    }
    return true;
}

// Waits in a loop because a sleep may end early. The unsigned difference stays right when the tick
// count wraps: from 0xFFFFFFF0 to 0x10 it gives 32. A Sleep given in the options must let the
// window's tick count advance, or the loop does not end; a display without a window ends it at
// once.
void EditorApplication::WaitSince(uint32_t start, uint32_t milliseconds) {
    const Display& display = GetDisplay();
    while (display.Window != nullptr) {
        const uint32_t passed = display.Window->TickCount() - start;
        if (passed >= milliseconds) return;
        if (options_.Sleep) {
            options_.Sleep(milliseconds - passed);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds - passed));
        }
    }
}

void EditorApplication::Animate(bool opening) {
    Screen* screen = GetScreen();
    if (screen == nullptr) return;
    HideCursor();
    for (int i = 0; i < kAnimationSteps; ++i) {
        // Opening counts from 0 up to kAnimationSteps - 1, closing counts the same steps back
        // down.
        const int step = opening ? i : kAnimationSteps - 1 - i;
        const Display& display = GetDisplay();
        const uint32_t start = display.Window ? display.Window->TickCount() : 0;
        // The start is taken just before, so each step waits its full time and drawing comes on
        // top of it.
        WaitSince(start, kAnimationStepMs);
        // Integer halves move the bar one pixel every second step: it is at -16, above the screen,
        // at step 0 and reaches 0 at step 32.
        if (MenuBar* bar = bar_.Get()) bar->Move(0, step / 2 - 16);
        screen->Tag = static_cast<uint32_t>(step);
        // PaintBanner reads the step from Tag, so Tag is set before the screen is invalidated and
        // the frame composed.
        screen->Invalidate();
        ComposeFrame();
    }
    ShowCursor();
}

void EditorApplication::Exit() {
    if (!commands_.SaveChangesFirst()) return;
    // Editors are closed while their resources still exist; Clear comes after.
    editors_.CloseAll();
    database_.Clear();
    // Nothing is left to save: the closing frames show no change mark.
    database_.MarkSaved();
    commands_.History().Reset();
    Animate(false);
    // The socket goes with the window.
    link_.Close();
    ShutdownDisplay();
}

void EditorApplication::CloseWindow() {
    // A close of the window ends the program as it always did, after the
    // question when there are unsaved changes.
    if (!commands_.SaveChangesFirst()) return;
    // Unlike Exit, this plays no closing animation and leaves the database as it is; the editors
    // are closed by the destructor.
    ShutdownDisplay();
}

void EditorApplication::EditResourceCommand() {
    std::optional<std::string> name = browser_.Pick("Select a Resource to Edit", 0);
    if (!name) return;
    // A partial name opens the resource the list showed for it.
    const std::optional<std::string>& shown = browser_.SelectedAtPick();
    // With SWO typed and SWORD shown, SWORD is opened. A resource named exactly SWO goes first,
    // and a name that does not begin the shown one is passed on unchanged, so EditResource reports
    // it.
    if (database_.Find(*name) == nullptr && shown && StartsWithIgnoringCase(*shown, *name) &&
        database_.Find(*shown) != nullptr)
        name = *shown;
    commands_.EditResource(*name);
}

void EditorApplication::CheckForErrors() {
    CheckAll(database_, dialogue_);
}

void EditorApplication::ExportData() {
    // The export's save tells the history (the database's saved observer).
    Export(database_, dialogue_, [this](const ImageResource& image) -> TilePicture* {
        TilePicture* picture = ToolkitTilePicture(image);
        // The tile image found here is also the one maps are drawn with.
        if (picture != nullptr) context_.SetMapTileImage(&image);
        return picture;
    });
}

Surface* EditorApplication::MapTileImage() const {
    // Null when the context has no tile image, so callers must be ready to draw without one.
    const ImageResource* image = context_.MapTileImage();
    return image != nullptr ? LoadedImageSurface(image->Media()) : nullptr;
}

void EditorApplication::ShowDatabaseInfo() {
    info_.Show(database_);
}

void EditorApplication::ConnectToDatabase() {
    connect_.Show(context_);
}

int RunEditor(platform::PlatformWindow& window, const EditorSettings& settings,
              const EditorRunOptions& options) {
    // Both are installed before StartUp, which creates the first controls and opens the display
    // with sound.
    InstallStandardControls();
    InstallToolkitSound();
    // The editor lives until this function returns, past the last ShutdownDisplay, so closing its
    // editors in the destructor must work without a display.
    auto editor = std::make_unique<EditorApplication>(window, options);
    if (!editor->StartUp(settings)) {
        ShutdownDisplay();
        window.ShowMessageBox(kEditorTitle, kFatalMessage);
        return 1;
    }
    if (options.Started) options.Started(*editor);
    RunMainLoop();
    // Exit and CloseWindow have usually shut the display down already, so ShutdownDisplay must
    // bear a second call. FatalPending is read after it and must survive it.
    ShutdownDisplay();
    // A failed frame ended the loop; its message was shown.
    return GetDisplay().FatalPending ? 1 : 0;
}

int RunEditorProgram(int argc, char** argv) {
    const EditorSettings settings = LoadEditorSettings();
    // The window is a local of this function, so it outlives the editor, which keeps a reference
    // to it.
    platform::SdlWindow window(platform::SdlWindow::WantsFullscreen(argc, argv));
    return RunEditor(window, settings);
}

}  // namespace tarn
