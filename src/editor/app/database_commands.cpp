/*
 * Carries out the designer's commands on one database: the dialogue asks, and the answer decides
 * whether the database, the open editors and the undo history are touched. Commands that drop the
 * database settle unsaved changes first, then close the editors, replace the contents and reset
 * the history. Commands that create, rename or delete a resource wrap the work in a
 * DatabaseChange, which is committed only once the database has accepted it. A question can let
 * other handlers run, so a resource pointer held across one is looked up again by name.
 */
#include "editor/app/database_commands.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "database/designer_dialogue.h"
#include "database/export/database_opening.h"
#include "database/game_database.h"
#include "database/media/database_path.h"
#include "database/media_loader.h"
#include "database/records/resource.h"
#include "database/records/resource_factory.h"
#include "database/records/resource_name.h"
#include "database/records/resource_references.h"
#include "editor/framework/editor_table.h"
#include "editor/framework/editor_windows.h"

namespace tarn {

namespace {

// Puts text between double quotes, unescaped: Quoted("Game database ", "A.DAT", " saved.") gives
// Game database "A.DAT" saved.
std::string Quoted(std::string_view before, std::string_view text, std::string_view after) {
    std::string result(before);
    result += '"';
    result += text;
    result += '"';
    result += after;
    return result;
}

// Goes by the type alone, so the name of the resource plays no part in whether RenameResource and
// DeleteResource refuse it.
bool IsFixedResource(const Resource& resource) {
    return resource.GetType() == ResourceType::Options ||
           resource.GetType() == ResourceType::Scripts;
}

}  // namespace

namespace command_text {
std::string LoadFailed(std::string_view path) {
    return Quoted("Error loading game database ", path, "!");
}
std::string Loaded(std::string_view path) {
    return Quoted("Game database ", path, " loaded.");
}
std::string Saved(std::string_view path) {
    return Quoted("Game database ", path, " saved.");
}
std::string SaveFailed(std::string_view path) {
    return Quoted("Error saving game database ", path, "!");
}
std::string AskRename(std::string_view name) {
    return Quoted("Please enter a new name for resource ", name, ":");
}
std::string AskDelete(std::string_view name) {
    return Quoted("Are you sure you want to delete resource ", name, "?");
}
std::string NotAResource(std::string_view name) {
    return Quoted("", name, " is not a valid resource!");
}
std::string AskRenameReferences(std::size_t count, std::string_view oldName,
                                std::string_view newName) {
    // Quoted takes one quoted name, so two calls are joined: with 2, KNIFE and DAGGER the text is
    // 2 resources name "KNIFE". Change them to "DAGGER" as well?
    return Quoted(std::to_string(count) + " resources name ", oldName, ". Change them to ") +
           Quoted("", newName, " as well?");
}
std::string NamedBy(std::size_t count) {
    return "It is named by " + std::to_string(count) + " resources.";
}
}  // namespace command_text

// Database, dialogue and editors are held by reference and must outlive this object. media may be
// null and is handed to the history as it is.
DatabaseCommands::DatabaseCommands(GameDatabase& database, DesignerDialogue& dialogue,
                                   EditorWindows& editors, const MediaLoader* media)
    : database_(database),
      dialogue_(dialogue),
      editors_(editors),
      media_(media),
      history_(database) {
    history_.SetEditors(&editors_);
    history_.SetDialogue(&dialogue_);
    history_.SetMedia(media_);
}

bool DatabaseCommands::Undo() {
    return history_.Undo();
}

bool DatabaseCommands::Redo() {
    return history_.Redo();
}

bool DatabaseCommands::SaveChangesFirst() {
    if (!HasUnsavedChanges()) return true;
    switch (dialogue_.AskYesNoCancel(command_text::kAskSaveChanges)) {
        case DesignerAnswer::Yes:
            // What an open editor holds unstored is saved too.
            editors_.StoreUnstoredEdits();
            // The result of the save is the answer: a failed write, or Cancel at the file name
            // question, stops the caller before it drops the database.
            return SaveDatabase();
        case DesignerAnswer::No:
            return true;
        default:
            return false;
    }
}

bool DatabaseCommands::HasUnsavedChanges() const {
    // Work already stored counts through the history, typed work still in an editor's fields
    // through the editors; either one is enough to bring the question.
    return history_.HasChanges() || editors_.HoldUnstoredEdits();
}

void DatabaseCommands::NewDatabaseCommand() {
    // With changes their question replaces the fixed one, which would only
    // repeat it.
    if (HasUnsavedChanges()) {
        if (!SaveChangesFirst()) return;
    } else if (!dialogue_.AskDestructive(command_text::kAskNewDatabase)) {
        return;
    }
    // Editors work on resources of the old database, so they are closed before NewDatabase
    // replaces them.
    editors_.CloseAll();
    dialogue_.ShowMessage(command_text::kNewDatabaseCreated);
    NewDatabase(database_);
    // Reset follows the replacement, so that no step of the old contents can be undone in the new
    // ones.
    history_.Reset();
}

void DatabaseCommands::OpenDatabase() {
    if (!SaveChangesFirst()) return;
    std::optional<std::string> entered = dialogue_.AskLine(command_text::kAskFileName);
    if (!entered) return;
    // Path is set before the load because both the file lookup and the messages below read it.
    database_.Path = UpperAscii(*entered);
    editors_.CloseAll();
    dialogue_.ShowProgress(command_text::kOpening);
    if (!database_.Load(ResolveDatabasePath(database_.Path))) {
        dialogue_.HideProgress();
        dialogue_.ShowMessage(command_text::LoadFailed(database_.Path));
        // The former contents are given up by now, so a failed load ends with a new database and a
        // reset history, not with whatever the load left behind.
        NewDatabase(database_);
        history_.Reset();
        return;
    }
    history_.Reset();
    // The media walk goes over the loaded resources, so it needs a successful Load; the progress
    // display stays up until it is done.
    LoadAllMedia();
    dialogue_.HideProgress();
    dialogue_.ShowMessage(command_text::Loaded(database_.Path));
}

void DatabaseCommands::LoadAllMedia() {
    if (media_ != nullptr) LoadDatabaseMedia(database_, *media_, dialogue_);
}

bool DatabaseCommands::SaveDatabase() {
    // An empty name entered for Save As asks again; Cancel ends it.
    while (database_.Path.empty()) {
        std::optional<std::string> entered = dialogue_.AskLine(command_text::kAskFileName);
        if (!entered) return false;
        database_.Path = UpperAscii(*entered);
    }
    dialogue_.ShowProgress(command_text::kSaving);
    // Path keeps the name as entered, in upper case, for the messages and the label; the resolved
    // path is worked out at each load or save.
    const bool saved = database_.Save(ResolveDatabasePath(database_.Path));
    dialogue_.HideProgress();
    dialogue_.ShowMessage(saved ? command_text::Saved(database_.Path)
                                : command_text::SaveFailed(database_.Path));
    return saved;
}

bool DatabaseCommands::SaveDatabaseAs() {
    std::optional<std::string> entered = dialogue_.AskLine(command_text::kAskFileName);
    if (!entered) return false;
    database_.Path = UpperAscii(*entered);
    // Only Path changes here. An empty name makes SaveDatabase ask again, and Cancel there still
    // ends in false.
    return SaveDatabase();
}

void DatabaseCommands::NewResource(ResourceType type) {
    const EditableResourceType* editable = EditableTypeOf(type);
    // A type without an entry among the editable ones has no prompt or caption, so nothing
    // happens.
    if (editable == nullptr) return;
    std::optional<std::string> entered = dialogue_.AskLine(editable->NamePrompt);
    if (!entered) return;
    std::unique_ptr<Resource> resource = CreateResource(type);
    if (resource == nullptr) return;
    resource->SetResourceName(UpperAscii(*entered));
    // The plain pointer is taken before the move below, which leaves the unique_ptr empty; the
    // change and the editor need it afterwards.
    Resource* added = resource.get();
    DatabaseChange change(
        history_, "New " + std::string(editable->MenuCaption) + " " + resource->ResourceName());
    if (!database_.Add(std::move(resource))) {
        dialogue_.ShowMessage(command_text::kNameInUse);
        return;
    }
    change.Created(*added);
    change.Commit();
    // The editor opens after Commit, so the creation is a finished step before any edit made
    // there.
    editors_.OpenNew(*added);
}

void DatabaseCommands::EditResource(std::string_view name) {
    Resource* resource = database_.Find(name);
    if (resource == nullptr) {
        dialogue_.ShowMessage(command_text::NotAResource(name));
        return;
    }
    editors_.Open(*resource);
}

std::optional<std::string> DatabaseCommands::RenameResource(std::string_view name) {
    Resource* resource = database_.Find(name);
    if (resource == nullptr) return std::nullopt;
    if (IsFixedResource(*resource)) {
        dialogue_.ShowMessage(command_text::kCannotRename);
        return std::nullopt;
    }
    // The resource may be gone when the question returns (handlers re-enter),
    // so it is looked up again by its name afterwards.
    const std::string currentName = resource->ResourceName();
    std::optional<std::string> entered = dialogue_.AskLine(command_text::AskRename(currentName));
    if (!entered) return std::nullopt;
    std::string newName = UpperAscii(*entered);
    // The lookup finds the resource itself too: a new name that differs only
    // in case is refused as well.
    if (database_.Find(newName) != nullptr) {
        dialogue_.ShowMessage(command_text::kRenameInUse);
        return std::nullopt;
    }
    resource = database_.Find(currentName);
    if (resource == nullptr) return std::nullopt;
    const ResourceType type = resource->GetType();
    DatabaseChange change(history_, "Rename " + currentName + " to " + newName);
    // Keep is called before the resource changes, here and for each holder below; called later it
    // would find the new name already in place.
    change.Keep(*resource);
    if (!database_.Rename(*resource, newName)) return std::nullopt;
    // Holders store the name as text, so after the rename from KNIFE to DAGGER they still say
    // KNIFE and are found by the old name. Answering No leaves them so, and the rename itself is
    // still committed.
    const std::size_t holders = CountHolders(ReferencesTo(database_, currentName, type));
    if (holders != 0 &&
        dialogue_.AskYesNo(command_text::AskRenameReferences(holders, currentName, newName))) {
        // Listed again: the question ran frames.
        std::vector<Resource*> reopen;
        // A holder may name the resource in several fields and then turns up once per field, which
        // is why reopen is searched before a holder is added.
        for (const ResourceReference& reference : ReferencesTo(database_, currentName, type)) {
            change.Keep(*reference.Holder);
            reference.SetName(newName);
            // An open editor shows the field's new name: it is opened again.
            if (editors_.IsEditing(*reference.Holder) &&
                std::find(reopen.begin(), reopen.end(), reference.Holder) == reopen.end())
                reopen.push_back(reference.Holder);
        }
        // Every affected editor is closed before the first is opened again, and Holds is asked
        // first, since a holder may have left the database meanwhile.
        for (Resource* holder : reopen) editors_.CloseEditorOf(*holder);
        for (Resource* holder : reopen) {
            if (database_.Holds(holder)) editors_.Open(*holder);
        }
    }
    change.Commit();
    return newName;
}

bool DatabaseCommands::DeleteResource(std::string_view name) {
    // Copied because the view may point at text that does not last through the questions below.
    const std::string target(name);
    Resource* resource = database_.Find(target);
    std::string question = command_text::AskDelete(target);
    // An unknown name still gets the plain question; the lookup after the answer then returns
    // false.
    if (resource != nullptr) {
        const std::size_t holders =
            CountHolders(ReferencesTo(database_, resource->ResourceName(), resource->GetType()));
        if (holders != 0) {
            question += ' ';
            question += command_text::NamedBy(holders);
        }
    }
    if (!dialogue_.AskDestructive(question)) return false;
    resource = database_.Find(target);
    if (resource == nullptr) return false;
    // An active resource needs a second yes, and that question too may outlast the resource, hence
    // another lookup.
    if (resource->IsActive()) {
        if (!dialogue_.AskDestructive(command_text::kAskDeleteExported)) return false;
        resource = database_.Find(target);
        if (resource == nullptr) return false;
    }
    if (IsFixedResource(*resource)) {
        dialogue_.ShowMessage(command_text::kCannotDelete);
        return false;
    }
    editors_.CloseEditorOf(*resource);
    resource = database_.Find(target);
    if (resource == nullptr) return false;
    DatabaseChange change(history_, "Delete " + resource->ResourceName());
    // Removing needs the resource while it still exists; Remove below ends the pointer's use.
    change.Removing(*resource);
    if (!database_.Remove(target)) return false;
    change.Commit();
    return true;
}

}  // namespace tarn
