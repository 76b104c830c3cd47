/*
 * Undoes and redoes database changes by means of serialized records. A DatabaseChange captures
 * records before a change and again at Commit; the pairs that differ become one step of
 * DatabaseHistory. Undo and redo both run Apply, which removes the present record, rebuilds the
 * other state from its bytes and reopens its editor. Whether the database has changed is decided
 * separately, by comparing a fingerprint of all records with the one from the last save; revisions
 * and cached hashes limit how much is read again.
 */
#include "editor/framework/undo/database_history.h"

#include <memory>
#include <string_view>

#include "database/bytes/byte_buffer.h"
#include "database/bytes/byte_reader.h"
#include "database/designer_dialogue.h"
#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource.h"
#include "database/records/resource_factory.h"
#include "editor/framework/editor_table.h"
#include "editor/framework/editor_windows.h"

namespace tarn {

namespace {

// The one record buffer the captures and fingerprints serialize into.
ByteBuffer& RecordBuffer() {
    // Shared by all callers, so its content lasts only until the next Reset; RecordState::Of
    // therefore copies the bytes out.
    static ByteBuffer buffer;
    return buffer;
}

// The running hash enters through its shifts, so the order of the values counts as well as the
// values.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    return hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
}

std::string TypeCaption(ResourceType type) {
    if (const EditableResourceType* editable = EditableTypeOf(type)) return editable->MenuCaption;
    return type == ResourceType::Options ? "Options" : "Scripts";
}

std::string GoneMessage(const std::string& name) {
    return "The resource \"" + name + "\" is no longer in the database; its editor was closed.";
}

}  // namespace

RecordState RecordState::Of(const GameDatabase& database, const Resource& resource) {
    ByteBuffer& buffer = RecordBuffer();
    buffer.Reset();
    resource.Serialize(buffer);
    RecordState state;
    state.Present = true;
    state.Position = database.PositionOf(&resource);
    state.Type = resource.GetType();
    state.Name = resource.ResourceName();
    state.Index = resource.Index;
    state.Bytes = buffer.Bytes();
    return state;
}

// Counts the serialized bytes alone, not names or captions; the history's size limit is measured
// with this.
std::size_t DatabaseStep::StoredBytes() const {
    std::size_t total = 0;
    for (const Record& record : Records)
        total += record.Before.Bytes.size() + record.After.Bytes.size();
    return total;
}

std::string EditCaption(const Resource& resource) {
    return "Edit " + TypeCaption(resource.GetType()) + " " + resource.ResourceName();
}

DatabaseHistory::DatabaseHistory(GameDatabase& database, std::size_t maxStoredBytes)
    : database_(database) {
    steps_.SetLimits(kMaxSteps, maxStoredBytes);
    // The database as it stands at construction is the first saved state, so HasChanges starts out
    // false.
    MarkSaved();
    database_.SetSavedObserver([this] { MarkSaved(); });
}

DatabaseHistory::~DatabaseHistory() {
    // The observer captured this and must not outlive it.
    database_.SetSavedObserver(nullptr);
}

void DatabaseHistory::Notify(bool replaced) {
    if (changed_) changed_(replaced);
}

void DatabaseHistory::Touch(const Resource* resource) {
    // The database's own mark says "changed since saved"; the editor's
    // compares the content. A revision only this touch made needs no
    // second look at every record.
    const bool seen = database_.Revision() == seenRevision_;
    database_.MarkChanged();
    // With 7 seen and the database at 7, a touch that moves it to 8 moves the mark to 8 as well.
    // Had the database already been at 9, the mark would stay at 7 and HasChanges would read every
    // record again.
    if (seen) seenRevision_ = database_.Revision();
    if (resource != nullptr) {
        recordPrints_.erase(resource);
    } else {
        recordPrints_.clear();
    }
    touched_ = true;
}

// A step of the database as its undo history holds it.
class DatabaseHistory::Step : public UndoStep {
public:
    Step(DatabaseHistory& history, DatabaseStep step) : history_(history), step_(std::move(step)) {}
    void Undo() override { history_.Apply(step_, true); }
    void Redo() override { history_.Apply(step_, false); }
    std::string Caption() const override { return step_.Caption; }
    std::size_t Size() const override { return step_.StoredBytes(); }

private:
    DatabaseHistory& history_;
    DatabaseStep step_;
};

void DatabaseHistory::Record(DatabaseStep step) {
    if (step.Records.empty()) return;
    steps_.Push(std::make_unique<Step>(*this, std::move(step)));
    // Names no record, so all hashes go: they are keyed by address, and a record added by the step
    // may sit where a removed one was.
    Touch();
    Notify(false);
}

bool DatabaseHistory::Undo() {
    if (!steps_.Undo()) return false;
    Applied();
    return true;
}

bool DatabaseHistory::Redo() {
    if (!steps_.Redo()) return false;
    Applied();
    return true;
}

void DatabaseHistory::Applied() {
    Touch();
    Notify(true);
    // Told once the step is complete: the message box runs frames.
    const std::vector<std::string> gone = std::move(gone_);
    // A moved-from vector has no promised content, and an undo made while a message is up may add
    // names of its own.
    gone_.clear();
    for (const std::string& name : gone) {
        if (dialogue_ != nullptr) dialogue_->ShowMessage(GoneMessage(name));
    }
}

void DatabaseHistory::Apply(DatabaseStep& step, bool backwards) {
    const std::size_t count = step.Records.size();
    for (std::size_t n = 0; n < count; ++n) {
        // With three records undo visits 2, 1, 0 and redo 0, 1, 2, so changes are taken back in
        // the reverse of their order.
        DatabaseStep::Record& record = step.Records[backwards ? count - 1 - n : n];
        RecordState& from = backwards ? record.After : record.Before;
        const RecordState& to = backwards ? record.Before : record.After;
        bool reopen = false;
        std::uint16_t index = to.Index;
        if (from.Present) {
            // Found under the name of the state being left: after a rename from A to B, undo looks
            // for B, removes it and inserts A.
            Resource* current = database_.Find(from.Name);
            if (current != nullptr && current->GetType() == from.Type) {
                // What the database holds now goes back in on the way back,
                // changes an editor made in place since included.
                from = RecordState::Of(database_, *current);
                // An Index the export handed out meanwhile stays.
                if (to.Present) index = current->Index;
                if (editors_ != nullptr) {
                    // Asked before the close, which would turn the answer to false. The close in
                    // turn precedes Remove, because the editor points at this record.
                    reopen = editors_->IsEditing(*current);
                    editors_->CloseEditorOf(*current);
                }
                database_.Remove(from.Name);
            }
        }
        if (to.Present) {
            std::unique_ptr<Resource> made = CreateResource(to.Type);
            ByteReader reader(to.Bytes);
            if (made == nullptr || !made->Deserialize(reader)) continue;
            made->Index = index;
            // Insert takes over the ownership, so the address is noted before the move.
            Resource* placed = made.get();
            if (!database_.Insert(std::move(made), to.Position)) continue;
            // The rebuilt object is a new one and gets its media loaded again; without a loader or
            // an options record this step is left out.
            if (auto* media = dynamic_cast<MediaResource*>(placed); media != nullptr && media_) {
                const auto* options = dynamic_cast<const OptionsResource*>(
                    database_.Find(GameDatabase::kOptionsName));
                if (options != nullptr) media->LoadMedia(*media_, options->GameId);
            }
            if (reopen && editors_ != nullptr) editors_->Open(*placed);
        } else if (reopen) {
            // The record is absent in the target state, so its editor cannot come back; Applied
            // reports the name later.
            gone_.push_back(from.Name);
        }
    }
}

void DatabaseHistory::Reset() {
    steps_.Clear();
    MarkSaved();
    // The handler receives true here too, as after an undo or redo.
    Notify(true);
}

void DatabaseHistory::MarkSaved() {
    // Without this, a hash cached before an unreported change would enter the saved fingerprint.
    recordPrints_.clear();
    savedPrint_ = currentPrint_ = Fingerprint();
    seenRevision_ = database_.Revision();
    touched_ = false;
}

// Works in stages: a foreign revision drops all hashes, a touch recomputes the fingerprint, and
// otherwise two stored numbers are compared. Undoing back to the saved content makes the answer
// false again.
bool DatabaseHistory::HasChanges() const {
    if (database_.Revision() != seenRevision_) {
        // Added, removed, renamed or marked from elsewhere: read every record.
        recordPrints_.clear();
        seenRevision_ = database_.Revision();
        touched_ = true;
    }
    if (touched_) {
        currentPrint_ = Fingerprint();
        touched_ = false;
    }
    return currentPrint_ != savedPrint_;
}

std::uint64_t DatabaseHistory::Fingerprint() const {
    ByteBuffer& buffer = RecordBuffer();
    std::uint64_t hash = Mix(0, database_.Count());
    for (const auto& resource : database_.Resources()) {
        // A new entry starts at 0 and is filled in below; a known one keeps its hash and the
        // record is not serialized.
        auto [known, added] = recordPrints_.try_emplace(resource.get(), 0);
        if (added) {
            buffer.Reset();
            resource->Serialize(buffer);
            const std::string_view bytes(reinterpret_cast<const char*>(buffer.Data()),
                                         buffer.Length());
            // std::hash promises equal results only within one run of the program, so fingerprints
            // cannot be kept in a file.
            known->second = std::hash<std::string_view>{}(bytes);
        }
        hash = Mix(hash, static_cast<std::uint64_t>(resource->GetType()));
        // Type and Index are read afresh each time, even where the hash of the bytes is reused.
        hash = Mix(hash, resource->Index);
        hash = Mix(hash, known->second);
    }
    return hash;
}

// The first capture counts: a second Keep of the same record must not replace the state from
// before the change.
void DatabaseChange::Keep(const Resource& resource) {
    for (const Entry& entry : entries_) {
        if (entry.Object == &resource) return;
    }
    entries_.push_back({&resource, RecordState::Of(history_.Database(), resource)});
}

void DatabaseChange::Removing(const Resource& resource) {
    for (Entry& entry : entries_) {
        if (entry.Object == &resource) {
            // A record kept earlier holds its older state and is merely marked.
            entry.Removed = true;
            return;
        }
    }
    entries_.push_back({&resource, RecordState::Of(history_.Database(), resource), true});
}

void DatabaseChange::Created(const Resource& resource) {
    // The empty state has Present false, which makes undo remove the record and redo insert it.
    entries_.push_back({&resource, RecordState{}});
}

bool DatabaseChange::Commit() {
    DatabaseStep step;
    step.Caption = caption_;
    const GameDatabase& database = history_.Database();
    for (Entry& entry : entries_) {
        RecordState after;
        // Tested by address before the object is used, since a removed record may no longer exist.
        // For such a record after stays empty.
        if (database.Holds(entry.Object)) {
            after = RecordState::Of(database, *entry.Object);
        } else if (!entry.Removed) {
            continue;
        }
        // Also drops a record both created and removed within this change, as both of its states
        // are empty.
        if (after == entry.Before) continue;
        step.Records.push_back({std::move(entry.Before), std::move(after)});
    }
    entries_.clear();
    if (step.Records.empty()) return false;
    history_.Record(std::move(step));
    return true;
}

}  // namespace tarn
