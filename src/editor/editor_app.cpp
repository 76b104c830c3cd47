/*
 * Starts the editor, runs it and ends it: RunEditor creates the application, StartUp brings up the
 * display, the menus and a new database, and the main loop then drives everything through
 * handlers. Those handlers are plain functions that receive only the chosen control, so they reach
 * the application through the file's one pointer to it, which the constructor sets and the
 * destructor clears. The free functions at the end use the same pointer, which lets other code
 * open pickers and editors without holding the application. With no application alive, the
 * handlers and these functions do nothing or answer as if nothing had been chosen.
 */
#include "editor/editor_app.h"

#include <chrono>
#include <string>
#include <thread>

#include "database/export/check_all.h"
#include "database/export/export.h"
#include "database/export/tile_picture.h"
#include "database/media_resource.h"
#include "gui/controls/control_state.h"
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

namespace tarn {

namespace {

// The constructor sets this, so a second application would take over every handler from the first.
// It is null before construction and after destruction, which is why each user tests it.
EditorApplication* current = nullptr;

// Every menu command first hides the drop-down it was chosen from, so the
// dialogues it opens are not covered; the menu closes itself afterwards.
void HideChosenMenu(Control* chosen, bool alsoParent = false) {
    // The cast below is valid only for a popup menu, so null and any other kind of control are
    // turned away first.
    if (chosen == nullptr || chosen->TypeId() != kTypePopupMenu) return;
    auto* popup = static_cast<PopupMenu*>(chosen);
    if (alsoParent) {
        // The parent is reached through the popup, and may be absent, in which case only the popup
        // itself is hidden.
        if (PopupMenu* parent = popup->ParentPopup.Get()) parent->SetVisible(false);
    }
    popup->SetVisible(false);
}

void OnNewDatabase(Control* chosen) {
    HideChosenMenu(chosen);
    if (current) current->Commands().NewDatabaseCommand();
}
void OnOpenDatabase(Control* chosen) {
    HideChosenMenu(chosen);
    if (current) current->Commands().OpenDatabase();
}
// The server link comes with its own form; until then the item does nothing.
void OnConnect(Control* chosen) {
    HideChosenMenu(chosen);
}
void OnSaveDatabase(Control* chosen) {
    HideChosenMenu(chosen);
    if (current) current->Commands().SaveDatabase();
}
void OnSaveDatabaseAs(Control* chosen) {
    HideChosenMenu(chosen);
    if (current) current->Commands().SaveDatabaseAs();
}
void OnExport(Control* chosen) {
    HideChosenMenu(chosen);
    if (current) current->ExportData();
}
void OnDatabaseInfo(Control* chosen) {
    HideChosenMenu(chosen);
    if (current) current->ShowDatabaseInfo();
}
void OnExit(Control* chosen) {
    HideChosenMenu(chosen);
    if (current) current->Exit();
}
void OnEditResource(Control* chosen) {
    HideChosenMenu(chosen);
    if (current) current->EditResourceCommand();
}
void OnCheckForErrors(Control* chosen) {
    HideChosenMenu(chosen);
    if (current) current->CheckForErrors();
}
// A handler has no parameter for the resource type, so each type gets its own instance of this
// function. The second argument also hides the Resource menu, since these items sit in a submenu
// of it.
template <ResourceType Type>
void OnNewResource(Control* chosen) {
    HideChosenMenu(chosen, true);
    if (current) current->Commands().NewResource(Type);
}

// Turns a type known only at run time into the matching template instance. A type added to the New
// Resource commands needs a case here too, or its item gets a null handler.
ControlHandler NewResourceHandler(ResourceType type) {
    switch (type) {
        case ResourceType::Class:
            return &OnNewResource<ResourceType::Class>;
        case ResourceType::Image:
            return &OnNewResource<ResourceType::Image>;
        case ResourceType::Map:
            return &OnNewResource<ResourceType::Map>;
        case ResourceType::Midi:
            return &OnNewResource<ResourceType::Midi>;
        case ResourceType::Npc:
            return &OnNewResource<ResourceType::Npc>;
        case ResourceType::Object:
            return &OnNewResource<ResourceType::Object>;
        case ResourceType::Show:
            return &OnNewResource<ResourceType::Show>;
        case ResourceType::Skill:
            return &OnNewResource<ResourceType::Skill>;
        case ResourceType::Wav:
            return &OnNewResource<ResourceType::Wav>;
        default:
            return nullptr;
    }
}

// The Screen's paint handler: the banner and the product line, which rise
// from below the screen during the opening animation (the step is the Tag).
Surface* bannerImage = nullptr;

void PaintBanner(Control* screen) {
    // Animate stores the step in Tag before each frame. On the 600 pixel high screen, step 0 puts
    // both parts at 622, out of sight. The banner first shows at step 2 (622 - 24 = 598) but the
    // text only at step 12 (622 - 24 = 598), because it rises six times more slowly.
    const int step = static_cast<int>(screen->Tag);
    if (bannerImage != nullptr) screen->Blit(bannerImage, 160, 622 - 12 * step, 0, 0, 480, 100);
    screen->DrawText(kBannerText, static_cast<int>(std::char_traits<char>::length(kBannerText)), 0,
                     622 - 2 * step, screen->Width, 20, kAlignRight);
}

// After every frame: the database path at the top right.
void PaintDatabaseLabel() {
    Screen* screen = GetScreen();
    if (screen == nullptr || current == nullptr) return;
    const std::string label = current->DatabaseLabel();
    screen->DrawText(label.c_str(), static_cast<int>(label.size()), 0, 0, screen->Width - 5, 16,
                     kAlignRight);
}

}  // namespace

EditorApplication* CurrentEditor() {
    return current;
}

EditorApplication::EditorApplication(platform::PlatformWindow& window,
                                     const EditorRunOptions& options)
    : window_(window),
      options_(options),
      errors_([this](Resource* resource) {
          // The pointer is compared with the resources the database still holds and used only
          // after a match, so an error entry whose resource has been removed opens nothing. The
          // callback reaches members through this, so it must not run before construction is
          // complete.
          for (const auto& held : database_.Resources()) {
              if (held.get() == resource) editors_.Open(*resource);
          }
      }),
      dialogue_(progress_, errors_),
      editors_(database_),
      commands_(database_, dialogue_, editors_, &mediaLoader_),
      browser_(database_, commands_),
      scripts_(database_) {
    // The script builder and the dialogue are attached before the pointer is published, so a
    // handler that finds the application finds its database already wired.
    database_.SetScriptBuilder(&scriptBuilder_);
    database_.SetNotifier(&dialogue_);
    current = this;
}

EditorApplication::~EditorApplication() {
    // Cleared only while it still points here, so that destroying an older application leaves a
    // newer one reachable.
    if (current == this) current = nullptr;
    bannerImage = nullptr;
}

std::string EditorApplication::DatabaseLabel() const {
    return database_.Path.empty() ? std::string(kNewDatabaseLabel) : "[" + database_.Path + "]";
}

bool EditorApplication::StartUp(const EditorSettings& settings) {
    // Has to come first: the screen, the fonts and the images used below all depend on the
    // display.
    Surface* screenSurface =
        InitDisplay(&window_, kEditorTitle, settings.PalBitmap, 800, 600, settings.BitDepth, true,
                    "shade.dat", "alpha.dat", true, true, false);
    Screen* screen = GetScreen();
    // Either one missing counts as failure. The display is taken down before the message box
    // appears, and RunEditor then adds its own fatal message.
    if (screenSurface == nullptr || screen == nullptr) {
        ShutdownDisplay();
        window_.ShowMessageBox(kEditorTitle, kDisplayFailedMessage);
        return false;
    }
    screen->SetFillColour(0);

    Display& display = GetDisplay();
    Style& style = GetStyle();
    // When the font cannot be created, the screen and the style keep the fonts they already have.
    if (Font* arial = CreateFontByName("Arial", 10, false, false, false, 1, 0)) {
        screen->Font = arial;
        style.DefaultFont = arial;
        style.TitleFont = arial;
    }
    style.EditFont = display.SystemFont;
    style.ControlBackground = LoadImageResource(kBlueTextureBitmap);
    style.FormBackground = LoadImageResource(kGreyTextureBitmap);
    banner_ = LoadImageResource(kBannerBitmap);
    // The paint handler is a plain function and cannot see the member, so the image is shared with
    // it here. A null image is allowed: PaintBanner then draws only the text.
    bannerImage = banner_;
    // The server link's message hook joins here when the link exists.

    PumpFrame();
    // The paint handler is set after the frame pumped above, so that frame shows no banner; from
    // here on every paint of the screen draws it at the current step.
    screen->SetTextColour(ConvertColour(0x00FFFFFF));
    screen->SetPaintHandler(&PaintBanner);
    // Both must succeed before the opening animation. Animate moves the menu bar that BuildMenus
    // makes.
    if (!BuildMenus() || !NewDatabase(database_)) return false;

    Animate(true);
    // Installed after the animation, so the database path does not appear until the banner and the
    // menu bar are in place.
    SetPostFrameHandler(&PaintDatabaseLabel);
    return true;
}

// Builds from the inside out: the menus first, then their items, then the bar that shows them. Any
// part that cannot be made ends the build with false, and StartUp gives up.
bool EditorApplication::BuildMenus() {
    fileMenu_ = CreateMenu();
    resourceMenu_ = CreateMenu();
    newResourceMenu_ = CreateMenu();
    barMenu_ = CreateMenu();
    if (!fileMenu_ || !resourceMenu_ || !newResourceMenu_ || !barMenu_) return false;

    const std::pair<const char*, ControlHandler> fileItems[] = {
        {"New Database", &OnNewDatabase},        {"Open Database", &OnOpenDatabase},
        {"Connect To Database", &OnConnect},     {"Save Database", &OnSaveDatabase},
        {"Save Database As", &OnSaveDatabaseAs}, {"Export Client/Server Data File", &OnExport},
        {"Database Info", &OnDatabaseInfo},      {"Exit", &OnExit},
    };
    for (const auto& [text, handler] : fileItems) {
        MenuItem* item = fileMenu_->AddItem(text);
        if (item == nullptr) return false;
        item->Handler = handler;
    }
    // The texts and their order come from the shared command table, so only the handler is chosen
    // here.
    for (const NewResourceCommand& command : NewResourceCommands()) {
        MenuItem* item = newResourceMenu_->AddItem(command.ItemText);
        if (item == nullptr) return false;
        item->Handler = NewResourceHandler(command.Type);
    }
    MenuItem* newResource = resourceMenu_->AddItem("New Resource");
    MenuItem* edit = resourceMenu_->AddItem("Edit Resource");
    MenuItem* check = resourceMenu_->AddItem("Check for Errors");
    MenuItem* file = barMenu_->AddItem("File");
    MenuItem* resource = barMenu_->AddItem("Resource");
    // The five items are checked together, before the first of them is dereferenced below.
    if (!newResource || !edit || !check || !file || !resource) return false;
    newResource->Submenu = newResourceMenu_;
    edit->Handler = &OnEditResource;
    check->Handler = &OnCheckForErrors;
    file->Submenu = fileMenu_;
    resource->Submenu = resourceMenu_;

    MenuBar* bar = CreateMenuBar(GetScreen(), barMenu_);
    if (bar == nullptr) return false;
    bar_ = bar;
    return true;
}

// Waits until the given time has passed since start, or returns at once when there is no window.
// The difference is taken in unsigned 32-bit arithmetic, so a counter that wraps is harmless: from
// 0xFFFFFFF0 to 0x10 gives 32.
void EditorApplication::WaitSince(uint32_t start, uint32_t milliseconds) {
    const Display& display = GetDisplay();
    while (display.Window != nullptr) {
        const uint32_t passed = display.Window->TickCount() - start;
        if (passed >= milliseconds) return;
        // A sleep may end early, so the loop measures again and sleeps only for the rest. The
        // option lets a caller supply its own way to pass the time.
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
        // Opening counts from 0 up to kAnimationSteps - 1; closing runs through the same steps
        // backwards, so it retraces the same positions.
        const int step = opening ? i : kAnimationSteps - 1 - i;
        const Display& display = GetDisplay();
        // The start is read anew for each step, so every step waits the full time and drawing
        // comes on top of it.
        const uint32_t start = display.Window ? display.Window->TickCount() : 0;
        WaitSince(start, kAnimationStepMs);
        // Integer division moves the bar one pixel every two steps: steps 0 and 1 give -16, steps
        // 2 and 3 give -15, and step 32 gives 0, the top edge.
        if (MenuBar* bar = bar_.Get()) bar->Move(0, step / 2 - 16);
        // PaintBanner reads the step from Tag, so it must be stored before the frame is composed.
        screen->Tag = static_cast<uint32_t>(step);
        screen->Invalidate();
        ComposeFrame();
    }
    ShowCursor();
}

// The order matters. Editors are opened on resources by reference, so they close before the
// database drops those resources, and the closing animation still needs the display that is shut
// down last.
void EditorApplication::Exit() {
    editors_.CloseAll();
    database_.Clear();
    Animate(false);
    ShutdownDisplay();
}

void EditorApplication::EditResourceCommand() {
    std::optional<std::string> name = browser_.Pick("Select a Resource to Edit", 0);
    // A pick that returns no name leaves everything as it was.
    if (name) commands_.EditResource(*name);
}

void EditorApplication::CheckForErrors() {
    CheckAll(database_, dialogue_);
}

void EditorApplication::ExportData() {
    Export(database_, dialogue_, [this](const ImageResource& image) -> TilePicture* {
        // Only the address is kept, which does not keep the image alive; MapTileImage checks it
        // before use. If several images yield a picture, the last one stays recorded.
        TilePicture* picture = ToolkitTilePicture(image);
        // The tile image found here is also the one maps are drawn with.
        if (picture != nullptr) mapTileImage_ = &image;
        return picture;
    });
}

Surface* EditorApplication::MapTileImage() const {
    if (mapTileImage_ == nullptr) return nullptr;
    // Compared by identity only: the image may have gone with its database.
    for (const auto& held : database_.Resources()) {
        if (held.get() == mapTileImage_) return LoadedImageSurface(mapTileImage_->Media());
    }
    return nullptr;
}

void EditorApplication::ShowDatabaseInfo() {
    info_.Show(database_);
}

int RunEditor(platform::PlatformWindow& window, const EditorSettings& settings,
              const EditorRunOptions& options) {
    // Controls and sound are installed before StartUp creates the screen and the menus.
    InstallStandardControls();
    InstallToolkitSound();
    auto editor = std::make_unique<EditorApplication>(window, options);
    if (!editor->StartUp(settings)) {
        ShutdownDisplay();
        window.ShowMessageBox(kEditorTitle, kFatalMessage);
        return 1;
    }
    // Returns when the loop ends for whatever reason; the editor object lives until this function
    // returns, so handlers stay valid throughout the loop.
    RunMainLoop();
    ShutdownDisplay();
    // A failed frame ended the loop; its message was shown.
    return GetDisplay().FatalPending ? 1 : 0;
}

int RunEditorProgram(int argc, char** argv) {
    const EditorSettings settings = LoadEditorSettings();
    // Declared here so that the window outlives the editor, which works with it until RunEditor
    // returns.
    platform::SdlWindow window(platform::SdlWindow::WantsFullscreen(argc, argv));
    return RunEditor(window, settings);
}

bool ShowResourceBrowser(const std::string& title, int typeFilter) {
    return current != nullptr && current->Browser().Show(title, typeFilter);
}

// An empty result also stands for having no editor, so callers treat both as nothing picked.
std::optional<std::string> PickResource(const std::string& title, int typeFilter) {
    if (current == nullptr) return std::nullopt;
    return current->Browser().Pick(title, typeFilter);
}

bool ShowScriptPicker(const std::string& title) {
    return current != nullptr && current->Scripts().Show(title);
}

std::optional<std::string> PickScript(const std::string& title) {
    if (current == nullptr) return std::nullopt;
    return current->Scripts().Pick(title);
}

void OpenResourceEditor(Resource& resource) {
    if (current != nullptr) current->Editors().Open(resource);
}

void CloseResourceEditor(ResourceEditor* editor) {
    if (current != nullptr) current->Editors().Close(editor);
}

}  // namespace tarn
