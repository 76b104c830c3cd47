/*
 * Merges two edited databases, ours and theirs, against their common base, recording conflicts
 * instead of stopping at them. MergeDatabases settles the header, then DatabaseMerger pairs both
 * sides with the base and builds an ordered list of slots, each owning one surviving record. A
 * resource changed differently on both sides goes through MergeResource, where ValueMerger merges
 * its JSON form. SettleNames and then SettleIndexes undo clashes that only show across resources,
 * before the slots are added to the result. Records are moved along this path, so a null pointer
 * often means "already taken".
 */
#include "database/team/database_merge.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "database/records/map_resource.h"
#include "database/records/resource_name.h"
#include "database/team/field_path.h"
#include "database/team/line_diff.h"
#include "database/team/resource_pairing.h"
#include "database/text/database_json.h"
#include "database/text/database_json_reader.h"

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;
using Resources = std::vector<std::unique_ptr<Resource>>;

// A null pointer stands for a value that is not there. Two absent values are equal, but an absent
// value differs from a present JSON null.
bool SameValue(const Json* a, const Json* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
}

std::optional<Json> Copy(const Json* value) {
    return value ? std::optional<Json>(*value) : std::nullopt;
}

Json OrNull(const Json* value) {
    return value ? *value : Json(nullptr);
}

// "line 4", "lines 4-6", "after line 3": the base lines a text conflict covers.
std::string LinesWords(const LineConflict& conflict) {
    if (conflict.BaseCount == 0) {
        return conflict.BaseFirst == 0 ? "before line 1"
                                       : "after line " + std::to_string(conflict.BaseFirst);
    }
    const std::size_t first = conflict.BaseFirst + 1;
    if (conflict.BaseCount == 1) return "line " + std::to_string(first);
    return "lines " + std::to_string(first) + "-" + std::to_string(first + conflict.BaseCount - 1);
}

// The three-way merge of one resource's text form, value by value.
class ValueMerger {
public:
    ValueMerger(std::string subject, std::vector<MergeConflict>& conflicts)
        : subject_(std::move(subject)), conflicts_(&conflicts) {}

    // The merged value; none when the value is gone (a list item removed).
    std::optional<Json> Merge(const Json* base, const Json* ours, const Json* theirs,
                              const std::string& path) {
        // The three-way rule: equal sides need no decision, and otherwise the side that differs
        // from the base wins. With base 0, ours 0 and theirs 2 the result is 2. Copy passes an
        // absent value on as none, which is how a one-sided removal carries through.
        if (SameValue(ours, theirs)) return Copy(ours);
        if (SameValue(base, ours)) return Copy(theirs);
        if (SameValue(base, theirs)) return Copy(ours);
        if (base != nullptr && ours != nullptr && theirs != nullptr) {
            if (base->is_object() && ours->is_object() && theirs->is_object()) {
                // When Fields finds different shapes it returns none, and control drops to the
                // conflict below, which covers the whole object.
                if (std::optional<Json> merged = Fields(*base, *ours, *theirs, path)) return merged;
            } else if (base->is_array() && ours->is_array() && theirs->is_array()) {
                return List(*base, *ours, *theirs, path);
            } else if (path == "SourceText" && base->is_string() && ours->is_string() &&
                       theirs->is_string()) {
                return Text(*base, *ours, *theirs, path);
            } else if (path == "Index" && ours->is_number_unsigned() &&
                       theirs->is_number_unsigned()) {
                return HighestIndex(*ours, *theirs);
            }
        }
        // Ours stands in for a value that could not be merged. If ours removed it, the result is
        // none even though a conflict is recorded.
        Conflict(path, base, ours, theirs);
        return Copy(ours);
    }

private:
    // Both sides gave the resource an Index (each export hands out the next
    // free one): the higher is kept, as IndexCounter is.
    static Json HighestIndex(const Json& ours, const Json& theirs) {
        // kNoIndex is tested before the comparison so that a real Index wins over it whatever its
        // number is. Otherwise ours 7 and theirs 9 give 9, with no conflict recorded here; a clash
        // with another resource is left to SettleIndexes.
        const auto a = ours.get<std::uint32_t>();
        const auto b = theirs.get<std::uint32_t>();
        if (a == Resource::kNoIndex) return theirs;
        if (b == Resource::kNoIndex) return ours;
        return a > b ? ours : theirs;
    }

    // Objects of one shape merge field by field; none when the shapes differ.
    std::optional<Json> Fields(const Json& base, const Json& ours, const Json& theirs,
                               const std::string& path) {
        // Equal sizes together with each key of ours being found in the other two mean that all
        // three hold the same set of keys.
        if (base.size() != ours.size() || theirs.size() != ours.size()) return std::nullopt;
        for (const auto& [key, value] : ours.items()) {
            if (!base.contains(key) || !theirs.contains(key)) return std::nullopt;
        }
        Json merged = Json::object();
        for (const auto& [key, value] : ours.items()) {
            // The dereference relies on all three values being present: Merge returns none only
            // when the side it copies is absent. Walking ours keeps the field order of ours.
            merged[key] = *Merge(&base.at(key), &value, &theirs.at(key), KeyPath(path, key));
        }
        return merged;
    }

    // Items by position; an item one side appended or removed at the end
    // counts as a value that is there or not. A result with a hole (one side
    // removed an item where the other added one after it) is a conflict of
    // the whole list.
    Json List(const Json& base, const Json& ours, const Json& theirs, const std::string& path) {
        // Conflicts of single items are gathered aside, because they are dropped if the whole list
        // turns out to be one conflict. Nested lists do the same, each handing its conflicts to
        // the list around it.
        std::vector<MergeConflict> found;
        std::vector<MergeConflict>* outer = std::exchange(conflicts_, &found);
        const std::size_t count = std::max({base.size(), ours.size(), theirs.size()});
        // A position past the end of a list gives null, which Merge reads as an absent value.
        auto item = [](const Json& list, std::size_t i) {
            return i < list.size() ? &list[i] : nullptr;
        };
        Json merged = Json::array();
        bool hole = false;
        bool broken = false;
        for (std::size_t i = 0; i < count && !broken; ++i) {
            std::optional<Json> value =
                Merge(item(base, i), item(ours, i), item(theirs, i), ItemPath(path, i));
            // A missing item is fine at the end but not in the middle. With base [1, 2], ours [1]
            // and theirs [1, 2, 3], index 1 merges to none and index 2 to 3; closing the gap would
            // move 3 to another position, so the list counts as broken.
            if (!value) {
                hole = true;
            } else if (hole) {
                broken = true;
            } else {
                merged.push_back(std::move(*value));
            }
        }
        // The outer list has to be back in place before anything more is reported, or the entry
        // would land in the local list and be lost.
        conflicts_ = outer;
        if (broken) {
            Conflict(path, &base, &ours, &theirs);
            return ours;
        }
        conflicts_->insert(conflicts_->end(), found.begin(), found.end());
        return merged;
    }

    Json Text(const Json& base, const Json& ours, const Json& theirs, const std::string& path) {
        // Each clashing stretch of lines becomes its own conflict, with the base line range added
        // to the field name; stretches that merge without a clash leave no entry.
        std::vector<LineConflict> found;
        const TextLines merged =
            MergeLines(SplitLines(base.get<std::string>()), SplitLines(ours.get<std::string>()),
                       SplitLines(theirs.get<std::string>()), found);
        for (const LineConflict& lines : found) {
            MergeConflict conflict;
            conflict.Subject = subject_;
            conflict.Field = path + " " + LinesWords(lines);
            conflict.Base = lines.Base;
            conflict.Ours = lines.Ours;
            conflict.Theirs = lines.Theirs;
            conflicts_->push_back(std::move(conflict));
        }
        return JoinLines(merged);
    }

    // Records one conflict at a path. An absent side is stored as JSON null, which ConflictText
    // prints as "(none)".
    void Conflict(const std::string& path, const Json* base, const Json* ours, const Json* theirs) {
        MergeConflict conflict;
        conflict.Subject = subject_;
        conflict.Field = path;
        conflict.Base = OrNull(base);
        conflict.Ours = OrNull(ours);
        conflict.Theirs = OrNull(theirs);
        conflicts_->push_back(std::move(conflict));
    }

    std::string subject_;
    // A pointer rather than a reference, since List points it at a local list for a while.
    std::vector<MergeConflict>* conflicts_;
};

// Builds a conflict told in words alone. Field stays empty, so ConflictJson writes no Base, Ours
// or Theirs for it.
MergeConflict WholeConflict(const std::string& subject, std::string what) {
    MergeConflict conflict;
    conflict.Subject = subject;
    conflict.What = std::move(what);
    return conflict;
}

// What a record merged field by field may get wrong although each side was
// right: a map cell left naming a sector that the other side removed.
const char* MergeFlaw(const Resource& record) {
    if (record.GetType() != ResourceType::Map) return nullptr;
    const auto& map = static_cast<const MapResource&>(record);
    for (const MapCell& cell : map.Cells) {
        // Sector numbers start at 0: with two sectors a cell may name 0 or 1, and a 2 is reported.
        if (cell.Sector >= map.SectorCount()) return "a map whose cells name a sector it has not";
    }
    return nullptr;
}

// A resource both sides changed: merged through its text form and read back
// by the text form's reader, so the result is a record the database accepts.
// Ours' record stays whole when every change conflicts or the merged record
// is refused.
std::unique_ptr<Resource> MergeResource(const Resource& base, std::unique_ptr<Resource>& ours,
                                        const Resource& theirs,
                                        std::vector<MergeConflict>& conflicts) {
    const Json baseJson = ResourceToJson(base);
    const Json oursJson = ResourceToJson(*ours);
    const Json theirsJson = ResourceToJson(theirs);
    const std::string subject = ResourceSubject(*ours);
    std::vector<MergeConflict> found;
    const Json merged = *ValueMerger(subject, found).Merge(&baseJson, &oursJson, &theirsJson, "");
    // If the merge changes nothing in ours, the original record is handed on without a trip
    // through the reader. The conflicts still count, for example when the only change of theirs
    // clashed.
    if (merged == oursJson) {
        conflicts.insert(conflicts.end(), found.begin(), found.end());
        return std::move(ours);
    }
    DatabaseJsonReader reader;
    std::unique_ptr<Resource> record = reader.ReadResource(merged, subject + ": ");
    // On a refusal the conflicts in found are dropped and one entry replaces them, because no part
    // of the merge is used.
    if (!record) {
        conflicts.push_back(
            WholeConflict(subject, "changed by both sides into a record the database refuses (" +
                                       reader.Error() + "); ours kept"));
        return std::move(ours);
    }
    if (const char* flaw = MergeFlaw(*record)) {
        conflicts.push_back(WholeConflict(
            subject, std::string("changed by both sides into ") + flaw + "; ours kept"));
        return std::move(ours);
    }
    conflicts.insert(conflicts.end(), found.begin(), found.end());
    // Unlike the returns above, this one leaves the record of ours with the caller, so SettleNames
    // can still fall back to it.
    return record;
}

// One resource of the result and where it came from.
struct Slot {
    // Owns the record; null once SettleNames has left the resource out.
    std::unique_ptr<Resource> Record;
    std::size_t OursPosition = kUnpaired;  // in ours, or none (added by theirs)
    // The Index and name the resource has in ours, kept because Record may hold the version of
    // theirs. The settling steps compare against them to see what came from theirs, and Index
    // clashes are resolved by going back to this Index.
    std::uint16_t OursIndex = Resource::kNoIndex;
    std::string OursName;
};

// Decides for each resource which side's record survives and where it stands. It takes the records
// out of both databases on construction, and Merge consumes them, so an object serves for one
// merge.
class DatabaseMerger {
public:
    DatabaseMerger(const GameDatabase& base, GameDatabase& ours, GameDatabase& theirs,
                   std::vector<MergeConflict>& conflicts, const MergeProgress& progress)
        : base_(base),
          oursPairs_(PairResources(base, ours)),
          theirsPairs_(PairResources(base, theirs)),
          ours_(ours.ReleaseAll()),
          theirs_(theirs.ReleaseAll()),
          conflicts_(conflicts),
          progress_(progress) {}

    // Goes through ours first, then through the base resources that ours removed, and leaves the
    // additions of theirs to Ordered. By then theirsDone_ must be set for each resource of theirs
    // that has been dealt with.
    std::vector<Slot> Merge() {
        total_ = ours_.size();
        // Turns the pairing round, from "base position of each resource" to "position of each base
        // resource". With three base resources and oursPairs_ holding 1, none, 0, oursOfBase
        // becomes 2, 0, none.
        std::vector<std::size_t> oursOfBase(base_.Count(), kUnpaired);
        for (std::size_t p = 0; p < oursPairs_.size(); ++p) {
            if (oursPairs_[p] != kUnpaired) oursOfBase[oursPairs_[p]] = p;
        }
        theirsOfBase_.assign(base_.Count(), kUnpaired);
        // Named resources that theirs added, so that an addition of ours under the same name can
        // find its match. Unnamed ones are left out, and for a repeated name the first is kept.
        std::unordered_map<std::string, std::size_t, NameHash, NameEqual> theirsAdded;
        for (std::size_t q = 0; q < theirsPairs_.size(); ++q) {
            if (theirsPairs_[q] != kUnpaired) {
                theirsOfBase_[theirsPairs_[q]] = q;
            } else if (!theirs_[q]->ResourceName().empty()) {
                theirsAdded.emplace(theirs_[q]->ResourceName(), q);
            }
        }
        slotOfTheirs_.assign(theirs_.size(), kUnpaired);
        theirsDone_.assign(theirs_.size(), false);

        for (std::size_t p = 0; p < ours_.size(); ++p) {
            Step();
            if (oursPairs_[p] == kUnpaired) {
                OursAddition(p, theirsAdded);
            } else {
                Paired(p, oursPairs_[p]);
            }
        }
        for (std::size_t b = 0; b < base_.Count(); ++b) {
            const std::size_t q = theirsOfBase_[b];
            // Skips base resources that ours still has, as the loop above handled them, and those
            // that both sides removed.
            if (oursOfBase[b] != kUnpaired || q == kUnpaired) continue;
            // Marks the resource as dealt with although it gets no slot; otherwise Ordered would
            // bring it back as an addition of theirs.
            theirsDone_[q] = true;
            if (!comparer_.Same(base_.At(b), *theirs_[q])) {
                conflicts_.push_back(
                    WholeConflict(ResourceSubject(base_.At(b)),
                                  "removed by ours, changed by theirs; ours kept (removed)"));
            }
        }
        return Ordered();
    }

    // Call after Merge. The entries still holding a record are those whose slot took another
    // version or that were dropped; the rest are null.
    Resources TakeOurs() { return std::move(ours_); }

private:
    void Step() {
        // Reports on each 512th resource of ours: with 1200 resources the calls come at 512 and
        // 1024, and there is no closing call at the end. Nothing is counted when no callback is
        // set.
        if (progress_ && (++done_ % 512) == 0) progress_(done_, total_);
    }

    // Must be called while ours_[p] still holds its record when the record passed is null, because
    // the Index and name are then read from there. That is why callers move the record in
    // afterwards.
    Slot OursSlot(std::size_t p, std::unique_ptr<Resource> record) {
        Slot slot;
        slot.OursPosition = p;
        slot.OursIndex = ours_[p] ? ours_[p]->Index : record->Index;
        slot.OursName = ours_[p] ? ours_[p]->ResourceName() : record->ResourceName();
        slot.Record = std::move(record);
        return slot;
    }

    void OursAddition(
        std::size_t p,
        const std::unordered_map<std::string, std::size_t, NameHash, NameEqual>& theirsAdded) {
        // An unnamed resource is not matched, so unnamed additions from both sides are all kept.
        const auto same = ours_[p]->ResourceName().empty()
                              ? theirsAdded.end()
                              : theirsAdded.find(ours_[p]->ResourceName());
        if (same != theirsAdded.end()) {
            const std::size_t q = same->second;
            theirsDone_[q] = true;
            // The size before the push is the position the new slot will get. Ordered uses it to
            // place additions of theirs behind this resource.
            slotOfTheirs_[q] = slots_.size();
            if (!comparer_.Same(*ours_[p], *theirs_[q])) {
                conflicts_.push_back(
                    WholeConflict(ResourceSubject(*ours_[p]),
                                  "added by both sides with different contents; ours kept"));
            }
        }
        Slot slot = OursSlot(p, nullptr);
        slot.Record = std::move(ours_[p]);
        slots_.push_back(std::move(slot));
    }

    void Paired(std::size_t p, std::size_t b) {
        const Resource& base = base_.At(b);
        const std::size_t q = theirsOfBase_[b];
        if (q == kUnpaired) {
            // Returning without a slot is what removes the resource: theirs deleted it and ours
            // had not touched it.
            if (comparer_.Same(base, *ours_[p])) return;  // removed by theirs
            conflicts_.push_back(WholeConflict(ResourceSubject(*ours_[p]),
                                               "changed by ours, removed by theirs; ours kept"));
            Slot slot = OursSlot(p, nullptr);
            slot.Record = std::move(ours_[p]);
            slots_.push_back(std::move(slot));
            return;
        }
        theirsDone_[q] = true;
        slotOfTheirs_[q] = slots_.size();
        Slot slot = OursSlot(p, nullptr);
        // Most resources are unchanged by ours: theirs is taken without
        // writing it out.
        if (comparer_.Same(base, *ours_[p])) {
            // ours_[p] is not moved here, so ours' own version remains available if the name from
            // theirs has to be undone.
            slot.Record = std::move(theirs_[q]);
        } else if (comparer_.Same(base, *theirs_[q]) || comparer_.Same(*ours_[p], *theirs_[q])) {
            slot.Record = std::move(ours_[p]);
        } else {
            // Both sides changed it differently. MergeResource takes ours_[p] by reference and
            // empties it only when it returns that record itself.
            slot.Record = MergeResource(base, ours_[p], *theirs_[q], conflicts_);
        }
        slots_.push_back(std::move(slot));
    }

    // Ours' order, each resource theirs added placed after the resource that
    // comes before it in theirs.
    std::vector<Slot> Ordered() {
        // after[0] lists additions that go to the front, and after[s + 1] those that follow slot
        // s.
        std::vector<std::vector<std::size_t>> after(slots_.size() + 1);
        std::size_t anchor = 0;  // 0: before everything, else slot + 1
        for (std::size_t q = 0; q < theirs_.size(); ++q) {
            // A resource of theirs without a slot that is already done was removed by ours; it
            // leaves the anchor alone, so additions behind it attach to the last resource that has
            // a slot. With ours A, C, B and theirs A, X, B, X is anchored to A and the result is
            // A, X, C, B.
            if (slotOfTheirs_[q] != kUnpaired) {
                anchor = slotOfTheirs_[q] + 1;
            } else if (!theirsDone_[q]) {
                after[anchor].push_back(q);
            }
        }
        std::vector<Slot> ordered;
        ordered.reserve(slots_.size() + theirs_.size());
        auto placeAdditions = [&](std::size_t at) {
            for (std::size_t q : after[at]) {
                Slot slot;
                // Only Record is set; the default OursPosition and OursIndex mark the slot as an
                // addition of theirs.
                slot.Record = std::move(theirs_[q]);
                ordered.push_back(std::move(slot));
            }
        };
        placeAdditions(0);
        for (std::size_t s = 0; s < slots_.size(); ++s) {
            ordered.push_back(std::move(slots_[s]));
            placeAdditions(s + 1);
        }
        return ordered;
    }

    const GameDatabase& base_;
    // The declaration order matters: members are initialised in this order, and both pairings have
    // to be worked out before ReleaseAll takes the records out of the databases.
    std::vector<std::size_t> oursPairs_;
    std::vector<std::size_t> theirsPairs_;
    Resources ours_;
    Resources theirs_;
    std::vector<std::size_t> theirsOfBase_;
    std::vector<std::size_t> slotOfTheirs_;
    std::vector<bool> theirsDone_;
    std::vector<Slot> slots_;
    std::vector<MergeConflict>& conflicts_;
    const MergeProgress& progress_;
    StoredFormComparer comparer_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
};

// Names: a resource named as ours names it keeps the name; one that took a
// name from theirs which another resource holds goes back to ours' record,
// or is left out when ours has none.
void SettleNames(std::vector<Slot>& slots, Resources& ours, std::vector<MergeConflict>& conflicts) {
    std::unordered_set<std::string, NameHash, NameEqual> claimed;
    auto keepsOursName = [](const Slot& slot) {
        return slot.OursPosition != kUnpaired && slot.Record &&
               slot.Record->ResourceName() == slot.OursName;
    };
    // Claims the names that ours keeps in a pass of its own, so that a slot standing earlier with
    // a name from theirs cannot take one of them first.
    for (const Slot& slot : slots) {
        if (keepsOursName(slot) && !slot.OursName.empty()) claimed.insert(slot.OursName);
    }
    for (Slot& slot : slots) {
        if (!slot.Record || keepsOursName(slot) || slot.Record->ResourceName().empty()) continue;
        // A failed insert means the name is taken. If theirs renamed TOWN to CITY while ours added
        // its own CITY, CITY is already claimed and the first resource goes back to its record in
        // ours, TOWN.
        if (claimed.insert(slot.Record->ResourceName()).second) continue;
        const std::string subject = ResourceSubject(*slot.Record);
        if (slot.OursPosition != kUnpaired && ours[slot.OursPosition]) {
            conflicts.push_back(WholeConflict(
                subject, "renamed by theirs to a name another resource holds; ours kept"));
            // The whole record goes back, not just the name, so other changes theirs made to this
            // resource are given up too.
            slot.Record = std::move(ours[slot.OursPosition]);
        } else {
            conflicts.push_back(WholeConflict(
                subject, "added by theirs under a name another resource holds; left out"));
            slot.Record.reset();
        }
    }
}

// Two resources holding one Index: the one whose Index came from theirs goes
// back to ours' Index (none for a resource theirs added).
void SettleIndexes(std::vector<Slot>& slots, std::vector<MergeConflict>& conflicts) {
    // Giving an Index back can cause a new clash with its holder, so passes repeat until one
    // changes nothing. This ends because a slot set to OursIndex no longer counts as coming from
    // theirs and is not moved again.
    for (bool changed = true; changed;) {
        changed = false;
        std::unordered_map<std::uint16_t, std::size_t> holders;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            Resource* record = slots[i].Record.get();
            if (record == nullptr || !record->IsActive()) continue;
            const auto [holder, first] = holders.emplace(record->Index, i);
            if (first) continue;
            auto fromTheirs = [&](std::size_t s) {
                return slots[s].Record->Index != slots[s].OursIndex;
            };
            const std::size_t other = holder->second;
            // Prefers to move the later slot, then the earlier one. If slot 0 holds 7 but had 5 in
            // ours, and slot 1 had 7 all along, slot 1 is not from theirs, so slot 0 goes back to
            // 5 and the next pass checks whether 5 is free.
            const std::size_t back = fromTheirs(i) ? i : fromTheirs(other) ? other : kUnpaired;
            if (back == kUnpaired) continue;  // ours itself gives the Index twice
            Resource& moved = *slots[back].Record;
            const Resource& keeper = *slots[back == i ? other : i].Record;
            const std::uint16_t kept = slots[back].OursIndex;
            // Filled in before moved.Index is overwritten, since the message and Theirs need the
            // Index being given up.
            MergeConflict conflict;
            conflict.Subject = ResourceSubject(moved);
            conflict.Field = "Index";
            conflict.What = "Index " + std::to_string(moved.Index) + " from theirs is held by " +
                            ResourceSubject(keeper) + " too; ours kept (" +
                            (kept == Resource::kNoIndex ? std::string("no Index")
                                                        : "Index " + std::to_string(kept)) +
                            ")";
            conflict.Ours = kept;
            conflict.Theirs = moved.Index;
            conflicts.push_back(std::move(conflict));
            moved.Index = slots[back].OursIndex;
            // The slot that keeps the Index becomes its holder, so a later duplicate in this pass
            // is compared with the right one.
            if (back == other) holder->second = i;
            changed = true;
        }
    }
}

}  // namespace

std::string ConflictText(const MergeConflict& conflict) {
    // Words in What take precedence over the values, also for an Index conflict that has a Field
    // as well.
    if (!conflict.What.empty()) return conflict.Subject + ": " + conflict.What;
    const std::string base = conflict.Base.is_null() ? "(none)" : ValueText(&conflict.Base);
    auto side = [&](const nlohmann::ordered_json& value) {
        return value.is_null() ? std::string("(none)") : ValueText(&value);
    };
    return conflict.Subject + ": " + conflict.Field + " " + base + " -> " + side(conflict.Ours) +
           " (ours), " + base + " -> " + side(conflict.Theirs) + " (theirs)";
}

nlohmann::ordered_json ConflictJson(const MergeConflict& conflict) {
    Json j;
    j["Subject"] = conflict.Subject;
    // Base, Ours and Theirs are written whenever there is a Field, as null when a side has no
    // value.
    if (!conflict.Field.empty()) {
        j["Field"] = conflict.Field;
        j["Base"] = conflict.Base;
        j["Ours"] = conflict.Ours;
        j["Theirs"] = conflict.Theirs;
    }
    if (!conflict.What.empty()) j["What"] = conflict.What;
    j["Text"] = ConflictText(conflict);
    return j;
}

void MergeDatabases(const GameDatabase& base, GameDatabase& ours, GameDatabase& theirs,
                    GameDatabase& result, std::vector<MergeConflict>& conflicts,
                    const MergeProgress& progress) {
    // Result is emptied before the inputs are read, so it must not be one of them. Ours and theirs
    // give up their records during the merge and cannot be used as full databases afterwards.
    result.Clear();
    // The counter does not fall below that of any input: 10, 12 and 15 give 15.
    result.IndexCounter = std::max({base.IndexCounter, ours.IndexCounter, theirs.IndexCounter});
    result.Reserved = ours.Reserved;
    // The same three-way rule as for resource values: theirs is taken if ours left the field
    // alone, and if both changed it differently ours stays and a conflict is recorded.
    if (ours.Reserved == base.Reserved) {
        result.Reserved = theirs.Reserved;
    } else if (theirs.Reserved != base.Reserved && theirs.Reserved != ours.Reserved) {
        MergeConflict conflict;
        conflict.Subject = "database";
        conflict.Field = "Reserved";
        conflict.Base = base.Reserved;
        conflict.Ours = ours.Reserved;
        conflict.Theirs = theirs.Reserved;
        conflicts.push_back(std::move(conflict));
    }

    DatabaseMerger merger(base, ours, theirs, conflicts, progress);
    std::vector<Slot> slots = merger.Merge();
    Resources oursLeft = merger.TakeOurs();
    // Names come before Indexes because falling back to a record of ours can bring in a different
    // Index, which SettleIndexes then has to see.
    SettleNames(slots, oursLeft, conflicts);
    SettleIndexes(slots, conflicts);
    for (Slot& slot : slots) {
        if (!slot.Record) continue;
        // Taken before the record is moved into Add, as the message may need it afterwards.
        const std::string subject = ResourceSubject(*slot.Record);
        if (!result.Add(std::move(slot.Record))) {
            conflicts.push_back(WholeConflict(subject, "could not be kept; left out"));
        }
    }
}

}  // namespace tarn
