/*
 * Runs two modal pick forms, one over the database's resources and one over the compiled script
 * functions. Show builds the form with a name field, a list and buttons; Pick then pumps frames
 * until the form goes and returns the stored name. Clicks arrive in static handlers, which look up
 * the registered instance and call its members. Clicking a row copies its name into the field and
 * Select reads the field, so a typed name counts as much as a clicked one. Closing destroys the
 * form, which is what ends the wait.
 */
#include "editor/resource_browser.h"

#include <array>

#include "database/game_database.h"
#include "database/scripts_resource.h"
#include "editor/database_commands.h"
#include "gui/controls/button.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/screen.h"
#include "gui/core/app_frame.h"
#include "gui/core/display.h"

namespace tarn {

namespace {

// Zero marks a group heading. SelectedResourceItem rejects it, so a heading can be neither picked,
// renamed nor deleted.
constexpr uintptr_t kHeaderTag = 0;
constexpr uintptr_t kResourceTag = 1;

struct Group {
    const char* Header;
    ResourceType Type;
};

// The order here is the order of the headings. Fill pairs this table by index with its own array
// of nine headings, so the two sizes must change together.
constexpr std::array<Group, 9> kGroups = {{
    {"*CLASSES*", ResourceType::Class},
    {"*IMAGES*", ResourceType::Image},
    {"*MAPS*", ResourceType::Map},
    {"*MIDIS*", ResourceType::Midi},
    {"*NPCS*", ResourceType::Npc},
    {"*OBJECTS*", ResourceType::Object},
    {"*SHOWS*", ResourceType::Show},
    {"*SKILLS*", ResourceType::Skill},
    {"*WAVS*", ResourceType::Wav},
}};

// The handlers are plain functions; the one browser and picker are found here.
ResourceBrowser*& Browser() {
    static ResourceBrowser* browser = nullptr;
    return browser;
}
ScriptPicker*& Picker() {
    static ScriptPicker* picker = nullptr;
    return picker;
}

// Asked before every frame of a wait, so that a pending fatal error ends the loop even while the
// form still stands.
bool StillRunning() {
    const Display& display = GetDisplay();
    return display.Initialised && !display.FatalPending;
}

// A form of the given size centred on the screen, or at (x, y) when given.
Form* CreateCentredForm(int width, int height, const std::string& title) {
    Screen* screen = GetScreen();
    if (screen == nullptr) return nullptr;
    // Half the space left over goes on each side: on a screen 800 wide, a form 300 wide starts at
    // x = 250.
    Form* form = CreateForm(screen, (screen->Width - width) / 2, (screen->Height - height) / 2,
                            width, height);
    if (form == nullptr) return nullptr;
    form->SetTitle(title.c_str());
    return form;
}

Button* AddButton(Form* form, int x, int y, const char* caption, ControlHandler handler) {
    Button* button = CreateButton(form, x, y, 80, 24);
    if (button == nullptr) return nullptr;
    button->SetText(caption);
    button->ClickHandler = handler;
    return button;
}

// The selected list item when it stands for a resource.
ListItem* SelectedResourceItem(const ListBox* list) {
    if (list == nullptr) return nullptr;
    ListItem* item = list->SelectedItem;
    return item != nullptr && item->Tag != kHeaderTag ? item : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- browser

ResourceBrowser::ResourceBrowser(GameDatabase& database, DatabaseCommands& commands)
    : database_(database), commands_(commands) {
    // The latest browser constructed receives the clicks.
    Browser() = this;
}

ResourceBrowser::~ResourceBrowser() {
    Close();
    // A browser constructed later may hold the slot by now; its registration must stay.
    if (Browser() == this) Browser() = nullptr;
}

bool ResourceBrowser::Show(const std::string& title, int typeFilter) {
    // A form already up keeps its title and filter, and a Pick made now waits on that same form.
    if (form_) return true;
    Form* form = CreateCentredForm(300, 350, title);
    if (form == nullptr) return false;
    EditField* name = CreateEditField(form, 10, 30, 200, 24);
    ListBox* list = name ? CreateListBox(form, 10, 60, 200, 280) : nullptr;
    bool ok = list != nullptr;
    const std::array<std::pair<const char*, ControlHandler>, 4> buttons = {{
        {"Select", &ResourceBrowser::SelectClicked},
        {"Cancel", &ResourceBrowser::CancelClicked},
        {"Rename", &ResourceBrowser::RenameClicked},
        {"Delete", &ResourceBrowser::DeleteClicked},
    }};
    // The first failure stops the loop through ok. The buttons stand at y = 30, 60, 90 and 120,
    // just right of the list, which ends at x = 210.
    for (std::size_t i = 0; ok && i < buttons.size(); ++i) {
        ok = AddButton(form, 215, 30 + 30 * static_cast<int>(i), buttons[i].first,
                       buttons[i].second) != nullptr;
    }
    if (!ok) {
        // The members are still unset here, so destroying the local form is all the undoing
        // needed.
        form->Destroy();
        return false;
    }
    name->Limit = 255;
    list->ClickHandler = &ResourceBrowser::ListClicked;
    list->DoubleClickHandler = &ResourceBrowser::ListDoubleClicked;
    form_ = form;
    name_ = name;
    list_ = list;
    // Fill reaches the list through list_, so it has to come after the assignments above.
    Fill(typeFilter);
    form->SetModal(true);
    form->BringToFront();
    SetFocus(name);
    return true;
}

void ResourceBrowser::Fill(int typeFilter) {
    ListBox* list = list_.Get();
    // With a filter the rows stand at top level without headings; with 0 each resource goes under
    // the heading of its type.
    if (typeFilter != 0) {
        for (const auto& resource : database_.Resources()) {
            if (static_cast<int>(resource->GetType()) == typeFilter)
                list->AddItem(nullptr, resource->ResourceName().c_str(), kResourceTag);
        }
    } else {
        std::array<ListItem*, 9> headers{};
        for (std::size_t i = 0; i < kGroups.size(); ++i)
            headers[i] = list->AddItem(nullptr, kGroups[i].Header, kHeaderTag);
        for (const auto& resource : database_.Resources()) {
            // A type that is not in kGroups keeps the null parent, so its row lands at top level
            // beside the headings. A Map resource matches index 2 and goes under "*MAPS*".
            ListItem* parent = nullptr;
            for (std::size_t i = 0; i < kGroups.size(); ++i) {
                if (kGroups[i].Type == resource->GetType()) parent = headers[i];
            }
            list->AddItem(parent, resource->ResourceName().c_str(), kResourceTag);
        }
    }
    list->UpdateScrollRange();
    list->Invalidate();
}

std::optional<std::string> ResourceBrowser::Pick(const std::string& title, int typeFilter) {
    if (!Show(title, typeFilter)) return std::nullopt;
    // PumpFrame runs the click handlers. Select or Cancel closes the form from inside it, form_
    // becomes empty and the loop ends at the next test.
    while (form_ && StillRunning()) {
        if (!PumpFrame()) break;
    }
    return picked_;
}

void ResourceBrowser::Close() {
    // The form may have gone by itself, in which case Get gives null and just the references are
    // cleared. The pick is left alone, because Select stores it before calling this.
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
    name_ = nullptr;
    list_ = nullptr;
}

void ResourceBrowser::Select() {
    const EditField* name = name_.Get();
    // With an empty field the form stays open and waits for a name.
    if (name == nullptr || name->Text.empty()) return;
    // The text is copied before Close, since the field goes with the form. It is not checked
    // against the list, so callers may get a name that no resource has.
    picked_ = name->Text;
    Close();
}

void ResourceBrowser::Cancel() {
    picked_.reset();
    Close();
}

void ResourceBrowser::Rename() {
    ListItem* item = SelectedResourceItem(list_.Get());
    if (item == nullptr) return;
    // Holding a reference instead of a bare pointer lets the code below notice that the list was
    // destroyed during the rename.
    ControlRef<ListBox> list(list_.Get());
    std::optional<std::string> renamed = commands_.RenameResource(item->Text);
    // The input box ran frames: the list or its selection may have changed.
    if (!renamed || !list || list->SelectedItem != item) return;
    // The row and the field take the name the command returned, so that a following Select yields
    // the new name.
    item->SetText(renamed->c_str());
    if (EditField* name = name_.Get()) name->SetText(*renamed);
    list->Invalidate();
}

void ResourceBrowser::Delete() {
    ListItem* item = SelectedResourceItem(list_.Get());
    if (item == nullptr) return;
    ControlRef<ListBox> list(list_.Get());
    if (!commands_.DeleteResource(item->Text)) return;
    // RemoveSelected acts on whatever is selected now, so the selection must still be the row
    // whose resource was deleted.
    if (list && list->SelectedItem == item) {
        list->RemoveSelected();
        list->UpdateScrollRange();
        list->Invalidate();
    }
}

void ResourceBrowser::ListClicked(Control* control) {
    ResourceBrowser* browser = Browser();
    // The control is compared with the registered browser's own list, so a click from another list
    // is ignored.
    if (browser == nullptr || browser->list_.Get() != control) return;
    if (ListItem* item = SelectedResourceItem(browser->list_.Get())) {
        if (EditField* name = browser->name_.Get()) name->SetText(item->Text);
    }
}

void ResourceBrowser::ListDoubleClicked(Control* control) {
    ResourceBrowser* browser = Browser();
    if (browser == nullptr || browser->list_.Get() != control) return;
    // This just checks that a resource row is selected. The name itself comes from the field,
    // which ListClicked fills.
    if (SelectedResourceItem(browser->list_.Get()) != nullptr) browser->Select();
}

void ResourceBrowser::SelectClicked(Control*) {
    if (ResourceBrowser* browser = Browser()) browser->Select();
}
void ResourceBrowser::CancelClicked(Control*) {
    if (ResourceBrowser* browser = Browser()) browser->Cancel();
}
void ResourceBrowser::RenameClicked(Control*) {
    if (ResourceBrowser* browser = Browser()) browser->Rename();
}
void ResourceBrowser::DeleteClicked(Control*) {
    if (ResourceBrowser* browser = Browser()) browser->Delete();
}

// ---------------------------------------------------------------- script picker

ScriptPicker::ScriptPicker(GameDatabase& database) : database_(database) {
    Picker() = this;
}

ScriptPicker::~ScriptPicker() {
    Close();
    if (Picker() == this) Picker() = nullptr;
}

bool ScriptPicker::Show(const std::string& title) {
    if (form_) return true;
    const auto* scripts =
        dynamic_cast<const ScriptsResource*>(database_.Find(GameDatabase::kScriptsName));
    // Null covers both a missing resource and one of that name with another type.
    if (scripts == nullptr) return false;
    Screen* screen = GetScreen();
    Form* form = screen ? CreateForm(screen, 10, 30, 300, 300) : nullptr;
    if (form == nullptr) return false;
    form->SetTitle(title.c_str());
    EditField* name = CreateEditField(form, 10, 30, 200, 24);
    ListBox* list = name ? CreateListBox(form, 10, 60, 200, 230) : nullptr;
    // The && chain stops at the first part that cannot be made, and the form is then destroyed
    // below.
    const bool ok = list != nullptr &&
                    AddButton(form, 215, 30, "Select", &ScriptPicker::SelectClicked) != nullptr &&
                    AddButton(form, 215, 60, "Cancel", &ScriptPicker::CancelClicked) != nullptr;
    if (!ok) {
        form->Destroy();
        return false;
    }
    name->Limit = 255;
    // Tag 1 differs from kHeaderTag, so SelectedResourceItem accepts these rows as well.
    for (const ScriptFunctionEntry& entry : scripts->Compiled.Functions())
        list->AddItem(nullptr, entry.Name.c_str(), 1);
    list->UpdateScrollRange();
    list->ClickHandler = &ScriptPicker::ListClicked;
    list->DoubleClickHandler = &ScriptPicker::ListDoubleClicked;
    form->SetModal(true);
    form->BringToFront();
    SetFocus(name);
    // Stored last, so form_ is never set for a half-built form.
    form_ = form;
    name_ = name;
    list_ = list;
    return true;
}

std::optional<std::string> ScriptPicker::Pick(const std::string& title) {
    if (!Show(title)) return std::nullopt;
    // The same wait as the browser's: the buttons close the form from within PumpFrame.
    while (form_ && StillRunning()) {
        if (!PumpFrame()) break;
    }
    return picked_;
}

void ScriptPicker::Close() {
    if (Form* form = form_.Get()) form->Destroy();
    form_ = nullptr;
    name_ = nullptr;
    list_ = nullptr;
}

void ScriptPicker::Select() {
    // The old pick goes first, so Select on an empty field leaves none while the form stays open.
    picked_.reset();
    const EditField* name = name_.Get();
    if (name == nullptr || name->Text.empty()) return;
    picked_ = name->Text;
    Close();
}

void ScriptPicker::Cancel() {
    picked_.reset();
    Close();
}

void ScriptPicker::ListClicked(Control* control) {
    ScriptPicker* picker = Picker();
    if (picker == nullptr || picker->list_.Get() != control) return;
    // The helper shared with the browser works here because it looks at nothing but the selection
    // and its tag.
    if (ListItem* item = SelectedResourceItem(picker->list_.Get())) {
        if (EditField* name = picker->name_.Get()) name->SetText(item->Text);
    }
}

void ScriptPicker::ListDoubleClicked(Control* control) {
    ScriptPicker* picker = Picker();
    if (picker == nullptr || picker->list_.Get() != control) return;
    // As in the browser, Select takes the field's text and not the row's.
    if (SelectedResourceItem(picker->list_.Get()) != nullptr) picker->Select();
}

void ScriptPicker::SelectClicked(Control*) {
    if (ScriptPicker* picker = Picker()) picker->Select();
}
void ScriptPicker::CancelClicked(Control*) {
    if (ScriptPicker* picker = Picker()) picker->Cancel();
}

}  // namespace tarn
