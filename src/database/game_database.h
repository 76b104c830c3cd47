#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/check_callbacks.h"
#include "database/records/resource.h"
#include "database/records/resource_name.h"
#include "database/records/resource_type.h"

namespace tarn {

class AtomicFile;
class DatabaseNotifier;
class RecordWindow;
class ScriptBuilder;

// The one game database: an ordered, owning list of named resources and the
// database file. Lookups by name ignore ASCII letter case and go through an
// index kept true by Add, Remove, Clear and renames.
class GameDatabase {
public:
    // Name of the scripts resource that script references resolve against.
    static constexpr std::string_view kScriptsName = "GAME_SCRIPTS";
    static constexpr std::string_view kOptionsName = "GAME_OPTIONS";

    GameDatabase() = default;
    ~GameDatabase();
    GameDatabase(const GameDatabase&) = delete;
    GameDatabase& operator=(const GameDatabase&) = delete;

    // Written as the first four bytes of every file; no other use.
    std::uint32_t Reserved = 0;
    // The database file's path as the designer gave it; empty when new.
    std::string Path;
    // The next Index the export hands out.
    std::uint16_t IndexCounter = 0;

    // The first resource whose name equals name ignoring case; null for an
    // empty name or when there is none.
    Resource* Find(std::string_view name) const;
    // Appends the resource and takes ownership. False (and the resource is
    // destroyed, the database unchanged) when its name is already in use.
    bool Add(std::unique_ptr<Resource> resource);
    // Add, placing the resource at position in the database order (at the
    // end when position is past it).
    bool Insert(std::unique_ptr<Resource> resource, std::size_t position);
    // Removes and destroys the resource Find finds; false when there is none.
    bool Remove(std::string_view name);
    // Where the resource stands in the database order; Count() when it is
    // not one of the database's.
    std::size_t PositionOf(const Resource* resource) const;
    // Removes and destroys every resource; Reserved, Path and IndexCounter stay.
    void Clear();
    // Removes every resource and hands them over in database order, so a
    // merge can move records into another database without copying them.
    std::vector<std::unique_ptr<Resource>> ReleaseAll();
    // Renames a resource of this database; false when the name is taken by
    // another resource. A change of letter case only is always allowed.
    bool Rename(Resource& resource, std::string newName);

    // Whether the database changed since it was created, opened or saved.
    // Add, Remove, Rename and Clear mark it; Load, a successful Save and
    // NewDatabase clear it. Editors that change a resource in place (and
    // every editor's "Ok") mark it themselves.
    bool HasUnsavedChanges() const { return changed_; }
    void MarkChanged() {
        changed_ = true;
        ++revision_;
    }
    void MarkSaved() {
        changed_ = false;
        if (saved_) saved_();
    }
    // Told whenever the content is what the file holds: MarkSaved, a
    // successful Save, Load (the editor's changed mark starts from there).
    void SetSavedObserver(std::function<void()> observer) { saved_ = std::move(observer); }
    // Grows with every Add, Remove, Rename, Clear, Load and MarkChanged: a
    // cheap sign that the content may have changed since it was last read.
    std::uint64_t Revision() const { return revision_; }

    // Whether this object is one of the database's resources, by identity
    // only: the pointer is never followed, so a stale one is safe to ask about.
    bool Holds(const Resource* resource) const;

    std::size_t Count() const { return resources_.size(); }
    Resource& At(std::size_t position) const { return *resources_[position]; }
    // The resources in database order.
    const std::vector<std::unique_ptr<Resource>>& Resources() const { return resources_; }

    // Resolves a reference held by name into the referenced resource's Index.
    // An empty name gives 0xFFFF silently; an unknown name or one of another
    // type is reported through error and gives 0xFFFF. found (when given) is
    // set true only when a resource of the expected type was found.
    std::uint16_t ResolveReference(std::string_view name, ResourceType expected,
                                   const ErrorCallback& error, bool* found = nullptr) const;
    // Resolves a script function name into its number in the function table
    // of "GAME_SCRIPTS" and checks its signature; 0xFFFF when not found.
    std::uint16_t CheckScriptReference(std::string_view name, int parameterCount, bool mustReturn,
                                       const ErrorCallback& error) const;

    // Replaces the database by the file's content. False with an empty
    // database when the file cannot be read or holds a bad record.
    bool Load(const std::string& path);
    // Load from the bytes of a database file already in memory.
    bool LoadBytes(const std::vector<std::uint8_t>& file);
    // Write the database file and the client and server data files. Each is
    // written beside the target first and moved into place only when
    // complete, so a failed save leaves the previous file as it was.
    bool Save(const std::string& path) const;
    bool SaveClientFile(const std::string& path) const;
    bool SaveServerFile(const std::string& path) const;
    // The client data file, the server data file and the database file of an
    // export, made at once and moved into place in that order (see
    // AtomicFileGroup): what is in place after a failure is what the three
    // saves one after another would have left. Returns how many, from the
    // client file, are in place (3 on success); LastError and the message
    // shown are those of the first that failed. Placing the database file
    // is a successful Save.
    // clientBytes (when given) sees every byte of the client file as it is
    // written, on the thread that writes it.
    using WrittenBytes = std::function<void(const std::uint8_t* data, std::size_t size)>;
    std::size_t SaveGameFiles(const std::string& clientPath, const std::string& serverPath,
                              const std::string& databasePath,
                              const WrittenBytes& clientBytes = {}) const;
    // Why the last Load or save failed, in plain words (for logs and the
    // command line); empty after a success.
    const std::string& LastError() const { return lastError_; }

    // Where Load and Save show messages; may be null (nothing is shown).
    void SetNotifier(DatabaseNotifier* notifier) { notifier_ = notifier; }
    DatabaseNotifier* Notifier() const { return notifier_; }
    // The build the scripts resource's Check runs; may be null.
    void SetScriptBuilder(ScriptBuilder* builder) { scriptBuilder_ = builder; }
    ScriptBuilder* GetScriptBuilder() const { return scriptBuilder_; }
    // Directory for the temporary files of a script build (default: ".").
    void SetTemporaryDirectory(std::filesystem::path directory) {
        temporaryDirectory_ = std::move(directory);
    }
    const std::filesystem::path& TemporaryDirectory() const { return temporaryDirectory_; }

private:
    bool WriteFile(const std::string& path, StoredForm form) const;
    // Writes the header and records of form into file through buffer; false
    // with problem (plain words) and notice (the message to show) when a
    // resource is too large. Reads the database only, so forms can be
    // written on several threads at once.
    bool WriteRecords(AtomicFile& file, StoredForm form, ByteBuffer& buffer, std::string& problem,
                      std::string& notice, const WrittenBytes& written = {}) const;
    bool ReadRecords(RecordWindow& file);
    void Notify(const std::string& message) const;

    std::vector<std::unique_ptr<Resource>> resources_;
    std::unordered_map<std::string, Resource*, NameHash, NameEqual> byName_;  // case ignored
    DatabaseNotifier* notifier_ = nullptr;
    ScriptBuilder* scriptBuilder_ = nullptr;
    std::filesystem::path temporaryDirectory_ = ".";
    mutable std::string lastError_;
    // The mark says whether the file holds what is in memory, so a save (a
    // const operation on the content) clears it.
    mutable bool changed_ = false;
    std::uint64_t revision_ = 0;
    std::function<void()> saved_;
    // The one record buffer, made at the first save and reused by every save.
    mutable std::unique_ptr<ByteBuffer> recordBuffer_;
};

// What the editor's New Database does: empties Path, clears the database and
// adds a new "GAME_SCRIPTS" and "GAME_OPTIONS". Reserved and IndexCounter
// keep their values.
bool NewDatabase(GameDatabase& database);

}  // namespace tarn
