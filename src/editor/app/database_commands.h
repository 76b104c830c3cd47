#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "database/records/resource_type.h"
#include "editor/framework/undo/database_history.h"

namespace tarn {

class DesignerDialogue;
class EditorWindows;
class GameDatabase;
class MediaLoader;
class Resource;

// The editor's commands on the database and its resources, behind the menu
// items and the resource browser's buttons. They talk to the designer only
// through the dialogue, so the GUI, the tests and any other front end share them.
class DatabaseCommands {
public:
    // media loads the media files of an opened database; null loads none.
    DatabaseCommands(GameDatabase& database, DesignerDialogue& dialogue, EditorWindows& editors,
                     const MediaLoader* media);

    // File menu. New and Open ask first when the database has unsaved
    // changes (SaveChangesFirst). The saves return whether the file was written.
    void NewDatabaseCommand();
    void OpenDatabase();
    bool SaveDatabase();
    bool SaveDatabaseAs();
    // Before a command that drops the database (New, Open, Exit, closing the
    // window): with unsaved changes asks whether to save them first. True
    // when the command may go on: no changes, No, or Yes and the save worked.
    bool SaveChangesFirst();
    // Changes of the database since it was opened, created or saved, or
    // typed work an open editor has not stored.
    bool HasUnsavedChanges() const;
    // The database's one history: every command below records its step here.
    DatabaseHistory& History() { return history_; }
    const DatabaseHistory& History() const { return history_; }
    // The Edit menu: takes back or carries out again the last step.
    bool Undo();
    bool Redo();
    // New Resource menu: asks for the name and opens the new resource's editor.
    void NewResource(ResourceType type);
    // Edit Resource, after the browser returned name.
    void EditResource(std::string_view name);

    // Resource browser. Rename returns the resource's new name when it was
    // renamed; when other resources name it, asks whether they follow, and
    // the rename and theirs are one step. Delete returns true when the
    // resource was removed.
    std::optional<std::string> RenameResource(std::string_view name);
    bool DeleteResource(std::string_view name);

    // Loads the media of every wav, midi and image resource, adding a warning
    // line per file that cannot be loaded (the walk of Open Database, shared
    // with the command line's opening); nothing without a media loader.
    void LoadAllMedia();

private:
    GameDatabase& database_;
    DesignerDialogue& dialogue_;
    EditorWindows& editors_;
    const MediaLoader* media_;
    DatabaseHistory history_;
};

// The texts the commands show, for the GUI and the tests.
namespace command_text {
inline constexpr const char* kAskNewDatabase =
    "All unsaved data will be lost-- are you sure you want to create a new game database?";
inline constexpr const char* kAskSaveChanges =
    "The game database has unsaved changes.  Save them first?";
inline constexpr const char* kNewDatabaseCreated = "A new game database has been created!";
inline constexpr const char* kAskFileName = "Please enter a filename:";
inline constexpr const char* kOpening = "Opening Database...";
inline constexpr const char* kSaving = "Saving Database...";
inline constexpr const char* kNameInUse =
    "Unable to create new resource:  Name in use, or no free memory.";
inline constexpr const char* kCannotRename = "Cannot rename Options or Scripts resources!";
inline constexpr const char* kRenameInUse = "Unable to rename, resource name already in use!";
inline constexpr const char* kCannotDelete = "Cannot delete Options or Scripts resources!";
inline constexpr const char* kAskDeleteExported =
    "This object may already be in use on a game server.  Do you really want to delete it?";

std::string LoadFailed(std::string_view path);  // "Error loading game database \"%s\"!"
std::string Loaded(std::string_view path);      // "Game database \"%s\" loaded."
std::string Saved(std::string_view path);       // "Game database \"%s\" saved."
std::string SaveFailed(std::string_view path);  // "Error saving game database \"%s\"!"
std::string AskRename(std::string_view name);   // "Please enter a new name for resource \"%s\":"
std::string AskDelete(std::string_view name);  // "Are you sure you want to delete resource \"%s\"?"
std::string NotAResource(std::string_view name);  // "\"%s\" is not a valid resource!"
// "%d resources name \"%s\". Change them to \"%s\" as well?"
std::string AskRenameReferences(std::size_t count, std::string_view oldName,
                                std::string_view newName);
std::string NamedBy(std::size_t count);  // "It is named by %d resources."

}  // namespace command_text

}  // namespace tarn
