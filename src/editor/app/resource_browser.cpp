/*
 * Fills a list picker with resource names from the database, flat for one type or under group
 * headers, and passes renames and deletions on to the database commands. Show opens the picker and
 * calls Fill; Pick does the same and then waits for the outcome. Refresh rebuilds all rows from
 * the database, while Rename and Delete change just the selected row. The item tags tell group
 * headers from resources.
 */
#include "editor/app/resource_browser.h"

#include <algorithm>
#include <array>
#include <vector>

#include "database/game_database.h"
#include "database/records/resource_references.h"
#include "editor/app/database_commands.h"
#include "editor/framework/editor_table.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/list_box.h"
#include "gui/core/display.h"

namespace tarn {

namespace {

constexpr uintptr_t kHeaderTag = 0;
constexpr uintptr_t kResourceTag = 1;
constexpr uint32_t kHeaderColour = 0x0080FFFF;  // 0x00BBGGRR

}  // namespace

ResourceBrowser::ResourceBrowser(GameDatabase& database, DatabaseCommands& commands)
    : database_(database), commands_(commands) {
    // Runs before the picker closes, while the list can still be read. The callback keeps this,
    // which stays valid because the browser cannot be copied or moved.
    picker_.BeforeClose = [this] { RememberGroups(); };
}

void ResourceBrowser::RememberGroups() {
    const ListBox* list = picker_.List();
    if (list == nullptr) return;
    for (const auto& item : list->Items) {
        // In a filtered list the top-level rows are resources, so the tag check keeps their names
        // out of the group map.
        if (item->Tag == kHeaderTag) groupsOpen_[item->Text] = item->Expanded;
    }
}

bool ResourceBrowser::Show(const std::string& title, int typeFilter) {
    // The filter passed in is ignored here: the open list keeps its own, and the call still
    // reports success.
    if (picker_.IsShown()) return true;
    const std::array<ListPickerButton, 3> buttons = {{
        {"Rename", [this] { Rename(); }},
        {"Delete", [this] { Delete(); }},
        {"Used By", [this] { UsedBy(); }},
    }};
    ListPickerLayout layout;
    layout.NextToAsker = true;
    if (!picker_.Open(layout, title, buttons)) return false;
    typeFilter_ = typeFilter;
    // Group headers in light yellow: the list's own folder blue is hard to
    // read on the dark form texture.
    if (ListBox* list = picker_.List()) list->FolderColour = ConvertColour(kHeaderColour);
    Fill(typeFilter);
    return true;
}

void ResourceBrowser::Refresh() {
    ListBox* list = picker_.List();
    if (!picker_.IsShown() || list == nullptr) return;
    // The texts are copied because clearing the items destroys the rows that hold them.
    const std::string selected = list->SelectedItem ? list->SelectedItem->Text : std::string();
    std::vector<std::string> expanded;
    for (const auto& item : list->Items) {
        if (item->Expanded) expanded.push_back(item->Text);
    }
    // The selection points into Items, so it is dropped first and never refers to a destroyed row.
    list->SelectedItem = nullptr;
    list->Items.clear();
    Fill(typeFilter_);
    // The groups stay open and the selection stays on its name.
    for (const auto& item : list->Items) {
        if (std::find(expanded.begin(), expanded.end(), item->Text) != expanded.end())
            item->Expanded = true;
        // Rows are matched by name, as the old pointers are gone. A name no longer in the
        // database, such as after an undone creation, matches nothing.
        if (item->Text == selected) list->SelectedItem = item.get();
        for (const auto& child : item->Children) {
            if (child->Text == selected) list->SelectedItem = child.get();
        }
    }
    list->UpdateScrollRange();
    list->Invalidate();
}

void ResourceBrowser::UsedBy() {
    ListItem* item = picker_.SelectedNameItem();
    if (item == nullptr || usedBy_.IsShown()) return;
    const Resource* named = database_.Find(item->Text);
    if (named == nullptr) return;
    // Both texts are copied before the list opens, so nothing here depends on the references while
    // frames run.
    std::vector<std::pair<std::string, std::string>> lines;  // line, holder
    for (const ResourceReference& reference :
         ReferencesTo(database_, named->ResourceName(), named->GetType()))
        lines.emplace_back(DescribeReference(reference), reference.Holder->ResourceName());
    const ListPickerLayout layout{.Width = 420, .Height = 350, .ListHeight = 280, .ListWidth = 320};
    if (!usedBy_.Open(layout, "Used By " + named->ResourceName())) return;
    ListBox* list = usedBy_.List();
    for (const auto& line : lines) list->AddItem(nullptr, line.first.c_str(), 1);
    list->UpdateScrollRange();
    list->Invalidate();
    const std::optional<std::string> picked = usedBy_.Wait();
    if (!picked) return;
    for (const auto& [line, holder] : lines) {
        // Wait returns the text of the line, not its row, so the holder is looked up by that text.
        if (line != *picked) continue;
        // The editor opens over the desktop, not under the browser.
        if (picker_.IsShown()) picker_.Cancel();
        commands_.EditResource(holder);
        return;
    }
}

// Adds rows without clearing any, so the list must exist and be empty: Show has just opened it,
// and Refresh empties it first.
void ResourceBrowser::Fill(int typeFilter) {
    ListBox* list = picker_.List();
    if (typeFilter != 0) {
        for (const auto& resource : database_.Resources()) {
            if (static_cast<int>(resource->GetType()) == typeFilter)
                list->AddItem(nullptr, resource->ResourceName().c_str(), kResourceTag);
        }
    } else {
        const auto types = EditableResourceTypes();
        std::vector<ListItem*> headers;
        for (const EditableResourceType& type : types) {
            ListItem* header = list->AddItem(nullptr, type.BrowserGroup, kHeaderTag);
            // A group not seen before gets false from the map and so starts closed.
            if (header != nullptr) header->Expanded = groupsOpen_[type.BrowserGroup];
            // Stored even when null, so that headers and types keep the same indexes for the
            // lookup below.
            headers.push_back(header);
        }
        for (const auto& resource : database_.Resources()) {
            // Stays null for a type that has no group, which puts the resource at the top level.
            ListItem* parent = nullptr;
            for (std::size_t i = 0; i < types.size(); ++i) {
                if (types[i].Type == resource->GetType()) parent = headers[i];
            }
            list->AddItem(parent, resource->ResourceName().c_str(), kResourceTag);
        }
    }
    list->UpdateScrollRange();
    list->Invalidate();
}

std::optional<std::string> ResourceBrowser::Pick(const std::string& title, int typeFilter) {
    if (!Show(title, typeFilter)) return std::nullopt;
    return picker_.Wait();
}

void ResourceBrowser::Rename() {
    ListItem* item = picker_.SelectedNameItem();
    if (item == nullptr) return;
    // Unlike a plain pointer, the reference can be tested after the command to see whether the
    // list still exists.
    ControlRef<ListBox> list(picker_.List());
    std::optional<std::string> renamed = commands_.RenameResource(item->Text);
    // The input box ran frames: the list or its selection may have changed.
    if (!renamed || !list || list->SelectedItem != item) return;
    item->SetText(renamed->c_str());
    // Select takes the name from this field, so it has to follow the rename.
    if (EditField* name = picker_.NameField()) name->SetText(*renamed);
    list->Invalidate();
}

void ResourceBrowser::Delete() {
    ListItem* item = picker_.SelectedNameItem();
    if (item == nullptr) return;
    ControlRef<ListBox> list(picker_.List());
    if (!commands_.DeleteResource(item->Text)) return;
    // The row may be gone once the command returns, so item is only compared by address here. If
    // the selection has moved on, nothing is removed, since RemoveSelected would take out another
    // row.
    if (list && list->SelectedItem == item) {
        list->RemoveSelected();
        list->UpdateScrollRange();
        list->Invalidate();
    }
}

}  // namespace tarn
