/*
 * Reads a database from JSON text, either one document or a folder holding an index and a file per
 * resource, and writes the folder form. ReadDatabaseText chooses the reader by whether the source
 * is a directory, and empties the database when it fails. ReadSplitDump takes the index first,
 * checks the folder against it, and only then rebuilds the resources in index order.
 * WriteSplitDump gets its file names from SplitDumpFiles, writes the resources, removes stale
 * files and writes the index last.
 */
#include "database/text/database_text.h"

#include <cstdio>
#include <map>
#include <set>
#include <system_error>

#include "database/bytes/atomic_file.h"
#include "database/media/regular_file.h"
#include "database/records/resource_name.h"
#include "database/text/database_json.h"
#include "database/text/database_json_reader.h"
#include "database/text/dump_folder.h"
#include "database/text/json_fields.h"
#include "database/text/json_text.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* kIndexFile = "database.json";
// Counted before the hash mark and any "~2" are added, so a shortened stem has up to 109
// characters before such a number.
constexpr std::size_t kMaxStemLength = 100;

// A file the designer names: a FIFO or device in its place fails at once
// instead of blocking, and the reason is the system's.
bool ReadTextFile(const fs::path& path, std::string& text, std::string& error) {
    std::string problem;
    if (!ReadRegularFile(path.string(), text, &problem)) {
        error = path.string() + ": " + problem;
        return false;
    }
    return true;
}

bool ParseText(const fs::path& path, const std::string& text, Json& document, std::string& error,
               const JsonDocumentShape& shape = {}) {
    std::string why;
    if (text.empty()) {
        // Also what a file of the kernel's that reports no size reads as.
        error = path.string() + ": empty file, not JSON";
        return false;
    }
    if (!ParseJsonText(text, document, why, shape)) {
        error = path.string() + ": " + why;
        return false;
    }
    return true;
}

// The top level of a dump and of a split dump's index.
JsonDocumentShape DatabaseShape() {
    JsonDocumentShape shape;
    shape.TopKeys = {"Reserved", "IndexCounter", "Resources"};
    shape.RecordArray = "Resources";
    return shape;
}

// A file inside a split dump, reached from its open folder.
bool ParseDumpFile(const DumpFolder& folder, const fs::path& path, Json& document,
                   std::string& error, const JsonDocumentShape& shape = {}) {
    std::string text;
    std::string problem;
    // Only the file name is looked up, inside the folder already open; the full path serves the
    // messages.
    if (!folder.ReadFile(path.filename().string(), text, problem)) {
        error = path.string() + ": " + problem;
        return false;
    }
    return ParseText(path, text, document, error, shape);
}

// One document, read resource by resource while it is parsed: a resource is
// rebuilt as soon as its object is complete and its text dropped.
bool ReadDatabaseDocument(const fs::path& source, GameDatabase& database, std::string& error,
                          ResourceProgress* progress) {
    std::string text;
    if (!ReadTextFile(source, text, error)) return false;
    DatabaseJsonReader reader;
    JsonDocumentShape shape = DatabaseShape();
    // Runs during ParseText for each record, so database fills up before the whole document is
    // known to be valid. Returning false reports why as the reason; ReadDatabaseText clears what
    // was added by then.
    shape.OnRecord = [&](std::size_t index, Json& object, std::string& why) {
        const std::string place = ItemPlace("Resources", index);
        std::unique_ptr<Resource> resource = reader.ReadResource(object, place);
        // The total is given as 0 because the number of records is not known while the document is
        // still being parsed.
        if (progress != nullptr && resource)
            progress->Advance(index + 1, 0, resource->ResourceName());
        if (resource) {
            reader.AddResource(database, std::move(resource), FieldPlace(place, "ResourceName"));
        }
        why = reader.Error();
        return !reader.Errors().Failed();
    };
    Json document;
    if (!ParseText(source, text, document, error, shape)) return false;
    text = std::string();
    JsonFields f(reader.Errors(), document, "");
    database.Reserved = f.Number<std::uint32_t>("Reserved");
    database.IndexCounter = f.Number<std::uint16_t>("IndexCounter");
    // The records were added during the parse, so the returned array is not needed; the call puts
    // the field through the same checks as the two before it.
    f.Array("Resources", 0, std::string::npos);
    f.Finish();
    if (reader.Errors().Failed()) {
        error = source.string() + ": " + reader.Error();
        return false;
    }
    return true;
}

bool WriteTextFile(const fs::path& path, const std::string& text, std::string& error) {
    AtomicFile file;
    // The steps run in this order and stop at the first that fails, so Commit is reached only
    // after the whole text was written.
    if (!file.Open(path.string()) || !file.Write(text.data(), text.size()) || !file.Commit()) {
        error = path.string() + ": " + file.Error();
        return false;
    }
    return true;
}

// Explicit ranges keep the answer the same under every locale, so a name gives the same file
// everywhere.
bool IsKeptCharacter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Names some systems reserve for devices whatever the extension.
bool IsDeviceName(std::string stem) {
    // Only the part before the first dot counts, without trailing spaces: "aux.old" is tested as
    // "AUX".
    stem = UpperAscii(stem.substr(0, stem.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
        if (stem == device) return true;
    }
    // Exactly four characters, so "COM1" is caught and "COM10" is not.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '0' && stem[3] <= '9';
}

std::string Escaped(unsigned char c) {
    // Room for the percent sign, two digits and the terminator: '/' becomes "%2F".
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    return hex;
}

std::string FileStem(const std::string& name) {
    // Parentheses in a real name are escaped, so no named resource can produce this stem.
    if (name.empty()) return "(unnamed)";
    std::string stem;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A dot or space is kept only between other characters: "A.B" stays as it is, while ".A"
        // becomes "%2EA". The percent sign is itself escaped, so an escape cannot be mistaken for
        // part of the name.
        const bool inner = i != 0 && i + 1 != name.size();
        if (IsKeptCharacter(c) || (inner && (c == '.' || c == ' '))) {
            stem += static_cast<char>(c);
        } else {
            stem += Escaped(c);
        }
    }
    // Escaping the first letter is enough to break the match: "CON" becomes "%43ON".
    if (IsDeviceName(stem)) stem = Escaped(static_cast<unsigned char>(stem[0])) + stem.substr(1);
    if (stem.size() > kMaxStemLength) {
        // An escape is three characters long, so a '%' in one of the last two kept places would
        // lose its end; the cut then falls to 99 or 98, just before it.
        std::size_t cut = kMaxStemLength;
        // Never cut an escape in two.
        if (stem[cut - 1] == '%')
            cut -= 1;
        else if (stem[cut - 2] == '%')
            cut -= 2;
        // The hash covers the full original name, so long names that share their first hundred
        // characters normally still get different stems. Should two stems be equal after all,
        // SplitDumpFiles numbers them.
        std::uint32_t hash = 2166136261u;
        for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
        char mark[12];
        std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(hash));
        stem = stem.substr(0, cut) + mark;
    }
    return stem;
}

// A split file's scripts text is an array of its lines, so that a changed
// line of script is a changed line of the file.
Json SplitResourceJson(const Resource& resource) {
    Json json = ResourceToJson(resource);
    // Other types keep their JSON unchanged. The text is cut at each carriage return, and an empty
    // text becomes an array of one empty line, so joining the lines gives back the same text.
    if (resource.GetType() == ResourceType::Scripts && json["SourceText"].is_string()) {
        const std::string text = json["SourceText"].get<std::string>();
        Json lines = Json::array();
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find('\r', start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        json["SourceText"] = std::move(lines);
    }
    return json;
}

// The relative file of an index entry: "<type>/<stem>.json", one folder
// deep, so a document cannot reach outside its dump.
bool ValidEntryFile(const std::string& file, std::string_view typeWord) {
    const std::string folder = std::string(typeWord) + "/";
    if (!file.starts_with(folder) || !file.ends_with(".json")) return false;
    // The 5 is the length of ".json". The folder part ends in a slash, which ".json" does not
    // contain, so the two cannot overlap and the length cannot go below zero; "map/.json" leaves
    // an empty stem and is refused.
    const std::string stem = file.substr(folder.size(), file.size() - folder.size() - 5);
    if (stem.empty() || stem == "." || stem == "..") return false;
    // The length 3 is passed so that the NUL byte belongs to the refused characters; without it
    // the string would end before that byte.
    return stem.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Checks every entry of the dump against the index's files (exact names,
// "map/TOWN.json") and opens the type folders that hold listed files.
void AccountForEntries(const DumpFolder& root, const fs::path& directory,
                       const std::set<std::string>& listed,
                       std::map<std::string, DumpFolder>& folders, JsonReadErrors& errors) {
    std::vector<DumpFolder::Entry> entries;
    std::string problem;
    if (!root.List(entries, problem)) {
        errors.Fail(directory.string(), problem);
        return;
    }
    // Links and special entries get their own wording; a stray file or folder is reported as not
    // listed.
    const auto refuse = [&](const std::string& relative, DumpFolder::EntryKind kind) {
        std::string what = std::string("not listed in ") + kIndexFile;
        if (kind == DumpFolder::EntryKind::Link) what = "a symbolic link, not part of the dump";
        if (kind == DumpFolder::EntryKind::Other) what = "not a file or folder of the dump";
        errors.Fail((directory / relative).string(), what);
    };
    for (const DumpFolder::Entry& entry : entries) {
        if (errors.Failed()) return;
        // The index is expected here, but only as a plain file: a link or folder of that name goes
        // on to the check below and is refused.
        if (entry.Name == kIndexFile && entry.Kind == DumpFolder::EntryKind::File) continue;
        const std::optional<ResourceType> type = ResourceTypeFromWord(entry.Name);
        // The name is compared with the type's own word, so a folder must be spelled exactly as
        // WriteSplitDump spells it.
        if (!type || ResourceTypeWord(*type) != entry.Name ||
            entry.Kind != DumpFolder::EntryKind::Folder) {
            refuse(entry.Name, entry.Kind == DumpFolder::EntryKind::Folder
                                   ? DumpFolder::EntryKind::File
                                   : entry.Kind);
            return;
        }
        DumpFolder folder;
        if (!root.OpenFolder(entry.Name, folder, problem)) {
            errors.Fail((directory / entry.Name).string(), problem);
            return;
        }
        std::vector<DumpFolder::Entry> inside;
        if (!folder.List(inside, problem)) {
            errors.Fail((directory / entry.Name).string(), problem);
            return;
        }
        for (const DumpFolder::Entry& item : inside) {
            const std::string file = entry.Name + "/" + item.Name;
            // Exactly a listed name: "TOWN.JSON" is not "TOWN.json".
            if (item.Kind != DumpFolder::EntryKind::File || listed.count(file) == 0) {
                refuse(file, item.Kind == DumpFolder::EntryKind::Folder
                                 ? DumpFolder::EntryKind::File
                                 : item.Kind);
                return;
            }
        }
        // The folder stays open in the map, so ReadSplitDump later reads from the very folder
        // checked here instead of opening the path again. A type folder without files passes too.
        folders.emplace(entry.Name, std::move(folder));
    }
}

bool ReadSplitDump(const fs::path& directory, GameDatabase& database, std::string& error,
                   ResourceProgress* progress) {
    const fs::path indexPath = directory / kIndexFile;
    DumpFolder root;
    std::string problem;
    if (!root.Open(directory, problem)) {
        error = directory.string() + ": " + problem;
        return false;
    }
    Json index;
    if (!ParseDumpFile(root, indexPath, index, error, DatabaseShape())) return false;

    DatabaseJsonReader reader;
    JsonReadErrors& errors = reader.Errors();
    const std::string indexPlace = indexPath.string() + ": ";
    JsonFields f(errors, index, indexPlace);
    database.Reserved = f.Number<std::uint32_t>("Reserved");
    database.IndexCounter = f.Number<std::uint16_t>("IndexCounter");
    struct Entry {
        ResourceType Type;
        std::string Name;
        std::string File;
        std::string Place;
    };
    std::vector<Entry> entries;
    std::set<std::string> files;  // lower case: one file on a system that ignores case
    if (const Json* resources = f.Array("Resources", 0, std::string::npos)) {
        for (std::size_t i = 0; i < resources->size() && !errors.Failed(); ++i) {
            const std::string place = ItemPlace(FieldPlace(indexPlace, "Resources"), i);
            JsonFields e(errors, (*resources)[i], place);
            const std::string word = e.Text("Type");
            const std::string name = e.Text("ResourceName");
            const std::string file = e.Text("File");
            e.Finish();
            // After a failure word, name and file cannot be relied on, so no entry is made from
            // them.
            if (errors.Failed()) break;
            const std::optional<ResourceType> type = ResourceTypeFromWord(word);
            if (!type) {
                errors.Fail(e.PlaceOf("Type"), "unknown resource type \"" + word + "\"");
            } else if (!ValidEntryFile(file, word)) {
                errors.Fail(e.PlaceOf("File"),
                            "must be \"" + word + "/NAME.json\", not \"" + file + "\"");
            } else if (!files.insert(LowerAscii(file)).second) {
                errors.Fail(e.PlaceOf("File"), "\"" + file + "\" is listed twice");
            }
            // The fallback type only fills the field when the word was unknown. That case has
            // already failed, and the loop that uses the entries stops before reading one.
            entries.push_back({type.value_or(ResourceType::Map), name, file, place});
        }
    }
    f.Finish();

    // Everything in the dump must be accounted for by the index: a resource
    // file it does not list is a resource a merge would silently lose, and
    // anything else (another folder, a deeper file, a link) has no place in it.
    std::map<std::string, DumpFolder> folders;
    std::set<std::string> listed;
    // Here the names keep their case, unlike in files, because the entries on disk must match them
    // exactly.
    for (const Entry& entry : entries) listed.insert(entry.File);
    if (!errors.Failed()) AccountForEntries(root, directory, listed, folders, errors);
    // Unlisted files were refused above; the opposite case, a listed file that is not there, comes
    // to light here when it is opened.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (errors.Failed()) break;
        if (progress != nullptr) progress->Advance(i, entries.size(), entry.Name);
        const fs::path path = directory / entry.File;
        const auto folder = folders.find(std::string(ResourceTypeWord(entry.Type)));
        Json document;
        std::string why;
        // The folder for this type was not found in the dump, so no file in it can be opened.
        if (folder == folders.end()) {
            errors.Fail(path.string(), "No such file or directory");
            break;
        }
        if (!ParseDumpFile(folder->second, path, document, why)) {
            // The text in why already begins with the path, so the place is left empty.
            errors.Fail("", why);
            break;
        }
        const std::string place = path.string() + ": ";
        std::unique_ptr<Resource> resource = reader.ReadResource(document, place);
        if (!resource) break;
        // Type and name stand both in the index and in the resource's file. A difference, even of
        // letter case in the name, is an error, since neither side can be told to be the right
        // one.
        if (resource->GetType() != entry.Type) {
            errors.Fail(FieldPlace(place, "Type"),
                        "\"" + std::string(ResourceTypeWord(resource->GetType())) +
                            "\" but the index lists it as \"" +
                            std::string(ResourceTypeWord(entry.Type)) + "\"");
        } else if (resource->ResourceName() != entry.Name) {
            errors.Fail(FieldPlace(place, "ResourceName"), "\"" + resource->ResourceName() +
                                                               "\" but the index lists it as \"" +
                                                               entry.Name + "\"");
        } else {
            // A name used twice is reported at its index entry, not at the resource's file.
            reader.AddResource(database, std::move(resource),
                               FieldPlace(entry.Place, "ResourceName"));
        }
    }
    if (errors.Failed()) {
        error = errors.Error();
        return false;
    }
    return true;
}

}  // namespace

bool ReadDatabaseText(const fs::path& source, GameDatabase& database, std::string& error,
                      ResourceProgress* progress) {
    database.Clear();
    database.Reserved = 0;
    database.IndexCounter = 0;
    std::error_code code;
    bool read = false;
    // With an error code the test gives false for a path that does not exist instead of throwing,
    // so the document reader reports the failure to open it.
    if (fs::is_directory(source, code)) {
        read = ReadSplitDump(source, database, error, progress);
    } else {
        read = ReadDatabaseDocument(source, database, error, progress);
    }
    // Both readers add resources as they go, so a failure can leave some behind.
    if (!read) database.Clear();
    return read;
}

std::vector<std::string> SplitDumpFiles(const GameDatabase& database) {
    std::vector<std::string> files;
    std::set<std::string> taken;  // lower case
    for (const auto& resource : database.Resources()) {
        const std::string folder = std::string(ResourceTypeWord(resource->GetType())) + "/";
        const std::string stem = FileStem(resource->ResourceName());
        std::string file = folder + stem + ".json";
        // Two unnamed maps become "map/(unnamed).json" and "map/(unnamed)~2.json". The numbers
        // follow database order, and position i in the result belongs to resource i, which
        // WriteSplitDump relies on.
        for (int n = 2; taken.count(LowerAscii(file)) != 0; ++n) {
            file = folder + stem + "~" + std::to_string(n) + ".json";
        }
        // Stored in lower case so that two files never differ by letter case alone, which some
        // file systems treat as one file.
        taken.insert(LowerAscii(file));
        files.push_back(file);
    }
    return files;
}

bool WriteSplitDump(const GameDatabase& database, const fs::path& directory, std::string& error,
                    ResourceProgress* progress) {
    std::error_code code;
    fs::create_directories(directory, code);
    // This test decides, not the call before it: a directory that was already there is as good as
    // a new one.
    if (!fs::is_directory(directory, code)) {
        error = directory.string() + ": cannot be made a directory";
        return false;
    }
    const std::vector<std::string> files = SplitDumpFiles(database);
    Json index;
    index["Reserved"] = database.Reserved;
    index["IndexCounter"] = database.IndexCounter;
    Json entries = Json::array();
    // Paths compare element by element, so directory / "map/TOWN.json" equals the path the
    // iterator below gives for the same file.
    std::set<fs::path> written;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Resource& resource = *database.Resources()[i];
        if (progress != nullptr) progress->Advance(i, files.size(), resource.ResourceName());
        const std::string word(ResourceTypeWord(resource.GetType()));
        const fs::path path = directory / files[i];
        // The error code is not looked at; without the folder, writing the file below fails and
        // gives the message.
        fs::create_directories(directory / word, code);
        const Json json = SplitResourceJson(resource);
        // Leaving here skips the removal and the index, so files already written stay and the
        // previous index is not replaced.
        if (!WriteTextFile(path, JsonLines(json), error)) return false;
        written.insert(path);
        Json entry;
        entry["Type"] = word;
        // Taken from the JSON so that the index holds the name in the same form as the resource's
        // file; ReadSplitDump compares the two.
        entry["ResourceName"] = json["ResourceName"];
        entry["File"] = files[i];
        entries.push_back(std::move(entry));
    }
    index["Resources"] = std::move(entries);

    // ReadSplitDump refuses a file its index does not list, so the files of removed or renamed
    // resources have to go. Only regular ".json" files directly inside the type folders are
    // removed, and only after every resource was written.
    for (int t = kFirstResourceType; t <= kLastResourceType; ++t) {
        const fs::path folder =
            directory / std::string(ResourceTypeWord(static_cast<ResourceType>(t)));
        if (!fs::is_directory(folder, code)) continue;
        // Collected first and removed afterwards, because whether a directory iterator notices
        // changes made during its walk is unspecified.
        std::vector<fs::path> stale;
        for (const auto& item : fs::directory_iterator(folder, code)) {
            if (item.path().extension() == ".json" && item.is_regular_file(code) &&
                written.count(item.path()) == 0) {
                stale.push_back(item.path());
            }
        }
        for (const fs::path& path : stale) fs::remove(path, code);
    }
    // Written last, when every file it lists is in place.
    return WriteTextFile(directory / kIndexFile, JsonLines(index), error);
}

}  // namespace tarn
