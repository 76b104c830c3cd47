#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/records/resource_type.h"
#include "gui/controls/undo_history.h"

namespace tarn {

class DesignerDialogue;
class EditorWindows;
class GameDatabase;
class MediaLoader;
class Resource;

// One record as the database holds it: whether it is there, where it stands
// in the order, and its stored database form (which carries its name).
struct RecordState {
    bool Present = false;
    std::size_t Position = 0;
    ResourceType Type = ResourceType::Map;
    std::string Name;
    std::uint16_t Index = 0xFFFF;
    std::vector<std::uint8_t> Bytes;

    static RecordState Of(const GameDatabase& database, const Resource& resource);
    bool operator==(const RecordState&) const = default;
};

// One undoable step of the database: the records it changed, each before and
// after, and what the Edit menu calls it ("Delete GUARD").
struct DatabaseStep {
    struct Record {
        RecordState Before;
        RecordState After;
    };
    std::string Caption;
    std::vector<Record> Records;
    std::size_t StoredBytes() const;
};

// The database's one history, an undo history whose steps put records back
// into the database. Every change made through the editor's commands and
// record forms is recorded here as a step; editors that change their resource
// in place keep their own finer steps and only Touch it. The changed mark is
// derived from the content: the database differs from what was last opened
// or saved, whichever way it got there.
class DatabaseHistory {
public:
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxStoredBytes = std::size_t{256} * 1024 * 1024;

    // Follows the database's saves (SetSavedObserver) while it lives.
    explicit DatabaseHistory(GameDatabase& database, std::size_t maxStoredBytes = kMaxStoredBytes);
    ~DatabaseHistory();
    DatabaseHistory(const DatabaseHistory&) = delete;
    DatabaseHistory& operator=(const DatabaseHistory&) = delete;

    // Who closes and reopens the editors of records an undo replaces, tells
    // the designer, and reloads media; each may be null.
    void SetEditors(EditorWindows* editors) { editors_ = editors; }
    void SetDialogue(DesignerDialogue* dialogue) { dialogue_ = dialogue; }
    void SetMedia(const MediaLoader* media) { media_ = media; }
    // Called after every step, undo, redo and reset (the Edit menu's
    // captions); replaced is true after an undo or redo, which replace records.
    void SetChangeHandler(std::function<void(bool replaced)> handler) {
        changed_ = std::move(handler);
    }

    // Records a step already carried out; the redo steps are dropped, and the
    // oldest steps while more than the limits are held.
    void Record(DatabaseStep step);
    bool CanUndo() const { return steps_.CanUndo(); }
    bool CanRedo() const { return steps_.CanRedo(); }
    // The captions of the next undo and redo; empty when there is none.
    std::string UndoCaption() const { return steps_.UndoCaption(); }
    std::string RedoCaption() const { return steps_.RedoCaption(); }
    bool Undo();
    bool Redo();
    std::size_t UndoCount() const { return steps_.UndoCount(); }
    std::size_t RedoCount() const { return steps_.RedoCount(); }
    std::size_t StoredBytes() const { return steps_.StoredSize(); }

    // After a database was opened or created: no steps, and what it holds now
    // is what the file holds.
    void Reset();
    // After a successful save: what it holds now is what the file holds.
    void MarkSaved();
    // A change made in place outside of a step (an editor's own step) to
    // this record, or to any when none is named.
    void Touch(const Resource* resource = nullptr);
    // Whether the database differs from what was last opened or saved.
    bool HasChanges() const;

    GameDatabase& Database() const { return database_; }

private:
    class Step;

    // Puts every record of the step from one state into the other; from
    // holds what the database has now and is refreshed from it first. Keeps
    // the names of records whose open editor closed because they went.
    void Apply(DatabaseStep& step, bool backwards);
    void Applied();
    std::uint64_t Fingerprint() const;
    void Notify(bool replaced);

    GameDatabase& database_;
    EditorWindows* editors_ = nullptr;
    DesignerDialogue* dialogue_ = nullptr;
    const MediaLoader* media_ = nullptr;
    std::function<void(bool)> changed_;
    UndoHistory steps_;
    // Records whose open editor the last undo or redo closed for good.
    std::vector<std::string> gone_;
    std::uint64_t savedPrint_ = 0;
    mutable std::uint64_t currentPrint_ = 0;
    mutable std::uint64_t seenRevision_ = 0;
    mutable bool touched_ = false;
    // Hashes of the records' stored bytes, kept until the record is touched,
    // so the mark after an in-place change reads only that record again.
    mutable std::unordered_map<const Resource*, std::uint64_t> recordPrints_;
};

// A change of the database under way: the records it touches are kept as
// they were before it, and Commit records the step when anything differs.
class DatabaseChange {
public:
    DatabaseChange(DatabaseHistory& history, std::string caption)
        : history_(history), caption_(std::move(caption)) {}
    // Before an existing record is changed or renamed. A kept record that is
    // no longer the database's at Commit went by another way and is left out.
    void Keep(const Resource& resource);
    // Before a record is removed by this change.
    void Removing(const Resource& resource);
    // After a record was added.
    void Created(const Resource& resource);
    // True when a step was recorded.
    bool Commit();

private:
    struct Entry {
        const Resource* Object;
        RecordState Before;
        bool Removed = false;
    };
    DatabaseHistory& history_;
    std::string caption_;
    std::vector<Entry> entries_;
};

// "Edit Class WARRIOR": the caption of a record form's step.
std::string EditCaption(const Resource& resource);

}  // namespace tarn
