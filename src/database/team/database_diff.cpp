/*
 * Compares two databases and lists their differences for text or JSON output. DiffDatabases
 * reports header fields first, then walks the new database in order, setting each resource against
 * its old counterpart and slipping removed ones in at their old place. A pair whose stored forms
 * differ is turned into JSON, and ResourceDiffer descends both trees together, appending to one
 * shared output list. DifferenceText and DifferenceJson render single entries, relying on which of
 * Old, New and Hunks each kind fills.
 */
#include "database/team/database_diff.h"

#include <algorithm>

#include "database/team/field_path.h"
#include "database/team/line_diff.h"
#include "database/team/resource_pairing.h"
#include "database/text/database_json.h"

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;
using Kind = DatabaseDifference::Kind;

// Collects the differences of one subject. It holds a reference to the caller's list, so that list
// must outlive it.
class ResourceDiffer {
public:
    ResourceDiffer(std::string subject, std::vector<DatabaseDifference>& out)
        : subject_(std::move(subject)), out_(out) {}

    // Recurses where both sides are objects or both are arrays; anything else that differs,
    // including a change of type, ends as one entry at its path.
    void Values(const Json& a, const Json& b, const std::string& path) {
        if (a == b) return;
        if (a.is_object() && b.is_object()) {
            for (const auto& [key, value] : a.items()) {
                const auto other = b.find(key);
                if (other != b.end()) {
                    Values(value, *other, KeyPath(path, key));
                } else {
                    Emit(Kind::ItemRemoved, KeyPath(path, key), value, nullptr);
                }
            }
            for (const auto& [key, value] : b.items()) {
                if (!a.contains(key)) Emit(Kind::ItemAdded, KeyPath(path, key), nullptr, value);
            }
        } else if (a.is_array() && b.is_array()) {
            // Items are matched by index, not by content: [1, 2, 3] against [1, 5] gives a change
            // at index 1 and a removal at index 2, and an item inserted in front shifts the
            // comparison of those behind it.
            const std::size_t common = std::min(a.size(), b.size());
            for (std::size_t i = 0; i < common; ++i) Values(a[i], b[i], ItemPath(path, i));
            for (std::size_t i = common; i < a.size(); ++i)
                Emit(Kind::ItemRemoved, ItemPath(path, i), a[i], nullptr);
            for (std::size_t i = common; i < b.size(); ++i)
                Emit(Kind::ItemAdded, ItemPath(path, i), nullptr, b[i]);
        } else if (path == "SourceText" && a.is_string() && b.is_string()) {
            // Only the path SourceText is compared line by line; a string that differs elsewhere
            // becomes a Changed entry with both full values.
            DatabaseDifference d;
            d.What = Kind::Text;
            d.Subject = subject_;
            d.Field = path;
            d.Hunks =
                UnifiedDiff(SplitLines(a.get<std::string>()), SplitLines(b.get<std::string>()));
            out_.push_back(std::move(d));
        } else {
            Emit(Kind::Changed, path, a, b);
        }
    }

    void Emit(Kind kind, const std::string& field, Json old, Json now) {
        DatabaseDifference d;
        d.What = kind;
        d.Subject = subject_;
        d.Field = field;
        d.Old = std::move(old);
        d.New = std::move(now);
        out_.push_back(std::move(d));
    }

private:
    std::string subject_;
    std::vector<DatabaseDifference>& out_;
};

void DiffResources(const Resource& old, const Resource& now, StoredFormComparer& comparer,
                   std::vector<DatabaseDifference>& out) {
    if (comparer.Same(old, now)) return;
    Json a = ResourceToJson(old);
    Json b = ResourceToJson(now);
    if (a["ResourceName"] != b["ResourceName"]) {
        DatabaseDifference d;
        d.What = Kind::Renamed;
        d.Subject = ResourceSubject(old);
        d.Old = a["ResourceName"];
        d.New = b["ResourceName"];
        out.push_back(std::move(d));
    }
    // The name is dropped from both sides, or Values would report a rename a second time as a
    // changed field.
    a.erase("ResourceName");
    b.erase("ResourceName");
    // Field changes are filed under the new name, though the rename entry above uses the old one.
    ResourceDiffer(ResourceSubject(now), out).Values(a, b, "");
}

DatabaseDifference Whole(Kind kind, const Resource& resource) {
    DatabaseDifference d;
    d.What = kind;
    d.Subject = ResourceSubject(resource);
    return d;
}

}  // namespace

std::vector<DatabaseDifference> DiffDatabases(const GameDatabase& old, const GameDatabase& now) {
    std::vector<DatabaseDifference> out;
    ResourceDiffer header("database", out);
    if (old.Reserved != now.Reserved)
        header.Emit(Kind::Changed, "Reserved", old.Reserved, now.Reserved);
    if (old.IndexCounter != now.IndexCounter)
        header.Emit(Kind::Changed, "IndexCounter", old.IndexCounter, now.IndexCounter);

    const std::vector<std::size_t> pairs = PairResources(old, now);
    // Marks the old positions that a new resource was paired with; those left false are the
    // removed ones.
    std::vector<bool> kept(old.Count(), false);
    for (std::size_t pair : pairs) {
        if (pair != kUnpaired) kept[pair] = true;
    }
    StoredFormComparer comparer;
    // Removed resources are told where they stood: before the first resource
    // that followed them in the old database.
    std::size_t removedUpTo = 0;
    // removedUpTo only moves forward, so a removed resource is told once even when the pairs run
    // out of order. With old A, B, C and new A, C the pairs are 0 and 2, and B is told just before
    // C is compared.
    auto tellRemoved = [&](std::size_t end) {
        for (; removedUpTo < end; ++removedUpTo) {
            if (!kept[removedUpTo]) out.push_back(Whole(Kind::Removed, old.At(removedUpTo)));
        }
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i] == kUnpaired) {
            out.push_back(Whole(Kind::Added, now.At(i)));
            continue;
        }
        tellRemoved(pairs[i]);
        DiffResources(old.At(pairs[i]), now.At(i), comparer, out);
    }
    // Tells the removed resources that stood after the last old position reached.
    tellRemoved(old.Count());
    return out;
}

std::string DifferenceText(const DatabaseDifference& d) {
    std::string line = d.Subject + ":";
    switch (d.What) {
        case Kind::Added:
            return line + " added";
        case Kind::Removed:
            return line + " removed";
        case Kind::Renamed:
            return line + " renamed to " + d.New.get<std::string>();
        case Kind::Changed:
            return line + " " + d.Field + " " + ValueText(&d.Old) + " -> " + ValueText(&d.New);
        case Kind::ItemAdded:
            return line + " " + d.Field + " added " + ValueText(&d.New);
        case Kind::ItemRemoved:
            return line + " " + d.Field + " removed " + ValueText(&d.Old);
        case Kind::Text:
            line += " " + d.Field;
            for (const std::string& hunkLine : d.Hunks) line += "\n" + hunkLine;
            return line;
    }
    return line;
}

Json DifferenceJson(const DatabaseDifference& d) {
    // Indexed by the value of Kind, so the order must match the enum: ItemRemoved is 5 and picks
    // "item removed".
    static const char* const kKinds[] = {"added",      "removed",      "renamed", "changed",
                                         "item added", "item removed", "text"};
    Json j;
    j["Subject"] = d.Subject;
    j["Change"] = kKinds[static_cast<int>(d.What)];
    if (!d.Field.empty()) j["Field"] = d.Field;
    if (d.What == Kind::Renamed || d.What == Kind::Changed || d.What == Kind::ItemRemoved)
        j["Old"] = d.Old;
    if (d.What == Kind::Renamed || d.What == Kind::Changed || d.What == Kind::ItemAdded)
        j["New"] = d.New;
    if (d.What == Kind::Text) j["Diff"] = d.Hunks;
    j["Text"] = DifferenceText(d);
    return j;
}

}  // namespace tarn
