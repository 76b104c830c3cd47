/*
 * Keeps the game's resources in one owned, ordered list with a name index beside it, and turns
 * that list into files and back. The list sets the order of records on disk, while the index holds
 * plain pointers into it, so the two must change together. Loading empties the database, then
 * ReadRecords takes the header and record after record through a RecordWindow and passes each
 * finished resource to Add. Saving runs the other way: WriteRecords assembles a record in a
 * ByteBuffer and writes it to an AtomicFile, for one file through WriteFile or for three through
 * SaveGameFiles.
 */
#include "database/game_database.h"

#include <cstdio>
#include <new>
#include <tuple>
#include <utility>

#include "database/bytes/atomic_file.h"
#include "database/bytes/atomic_file_group.h"
#include "database/bytes/record_window.h"
#include "database/database_notifier.h"
#include "database/media/regular_file.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "database/records/resource_name.h"
#include "database/records/scripts_resource.h"

namespace tarn {
namespace {

// Reserved in four bytes, then IndexCounter in two; the client and server forms stop after the
// first four.
constexpr std::size_t kHeaderSize = 6;
// Index in two bytes, the type in one and the payload length in four, numbers low byte first.
constexpr std::size_t kRecordHeaderSize = 7;

// Puts a in place of each %s and copies the rest. The scan runs over pattern alone, so a name that
// itself contains "%s" goes in as it stands.
std::string Format(const char* pattern, const std::string& a) {
    std::string result;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            result += a;
            ++p;
        } else {
            result += *p;
        }
    }
    return result;
}

// The low byte comes first whatever the machine's own order: bytes 0x34 0x12 give 0x1234.
std::uint16_t LittleU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t LittleU32(const std::uint8_t* p) {
    // Each byte is widened before its shift: a byte of 0x80 or more, promoted to a signed 32-bit
    // int and shifted by 24, would not fit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The buffer one record is assembled in, its header in front; "out of
// memory" into problem when there is no room for it.
bool MakeRecordBuffer(std::unique_ptr<ByteBuffer>& buffer, std::string& problem) {
    try {
        // The header size is added on top, so a payload of exactly kRecordCapacity still fits
        // behind its header.
        buffer = std::make_unique<ByteBuffer>(kRecordHeaderSize + ByteBuffer::kRecordCapacity);
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
        return false;
    }
    return true;
}

}  // namespace

// Going through Clear sets every database_ to null before the resources are destroyed.
GameDatabase::~GameDatabase() {
    Clear();
}

bool GameDatabase::Holds(const Resource* resource) const {
    if (resource == nullptr) return false;
    for (const auto& held : resources_) {
        if (held.get() == resource) return true;
    }
    return false;
}

Resource* GameDatabase::Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

bool GameDatabase::Add(std::unique_ptr<Resource> resource) {
    // A set database_ means the resource already belongs to a database, and a second owner's index
    // would then point at it too.
    if (resource == nullptr || resource->database_ != nullptr) return false;
    // Taken now because resource is empty once push_back has moved from it; the index and the last
    // steps still need the address.
    Resource* added = resource.get();
    // Find never finds an empty name, so unnamed resources are not indexed
    // and any number of them may be added.
    const bool indexed = !added->ResourceName().empty();
    decltype(byName_)::iterator entry;
    if (indexed) {
        try {
            bool inserted = false;
            // The index entry comes first, so a name in use is found before the list is touched.
            // The key is a copy of the name, which is why Rename has to replace the entry itself.
            std::tie(entry, inserted) = byName_.try_emplace(added->ResourceName(), added);
            if (!inserted) return false;  // the name is in use
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    try {
        resources_.push_back(std::move(resource));
    } catch (const std::bad_alloc&) {
        if (indexed) byName_.erase(entry);  // push_back left the list as it was
        return false;
    }
    // Set last, when list and index both hold the resource, so a failed Add leaves neither half
    // behind.
    added->database_ = this;
    MarkChanged();
    return true;
}

// Add does all the checks and appends; the new resource is then moved forward. With three
// resources held and position 1, the list grows to four, 1 is below 3, and the last one moves to
// place 1 while the old 1 and 2 shift back. With position 3 or more it stays at the end.
bool GameDatabase::Insert(std::unique_ptr<Resource> resource, std::size_t position) {
    if (!Add(std::move(resource))) return false;
    if (position < resources_.size() - 1) {
        std::unique_ptr<Resource> moved = std::move(resources_.back());
        // Frees the slot that the insert below takes up again, so the list does not have to grow a
        // second time.
        resources_.pop_back();
        resources_.insert(resources_.begin() + static_cast<std::ptrdiff_t>(position),
                          std::move(moved));
    }
    return true;
}

std::size_t GameDatabase::PositionOf(const Resource* resource) const {
    for (std::size_t i = 0; i < resources_.size(); ++i) {
        if (resources_[i].get() == resource) return i;
    }
    return resources_.size();
}

bool GameDatabase::Remove(std::string_view name) {
    Resource* found = Find(name);
    if (found == nullptr) return false;
    // Must come before the resource is destroyed, since the key is read from it. An unnamed
    // resource never gets this far, because Find does not return one.
    byName_.erase(found->ResourceName());
    for (auto it = resources_.begin(); it != resources_.end(); ++it) {
        if (it->get() == found) {
            found->database_ = nullptr;
            resources_.erase(it);
            break;
        }
    }
    MarkChanged();
    return true;
}

void GameDatabase::Clear() {
    // Emptying a database that holds nothing is no change, so neither the mark nor the revision
    // moves.
    if (!resources_.empty()) MarkChanged();
    for (auto& resource : resources_) resource->database_ = nullptr;
    resources_.clear();
    byName_.clear();
}

std::vector<std::unique_ptr<Resource>> GameDatabase::ReleaseAll() {
    if (!resources_.empty()) changed_ = true;
    // Add refuses a resource whose database_ is set, so the receiver could not take these in
    // otherwise.
    for (auto& resource : resources_) resource->database_ = nullptr;
    byName_.clear();
    return std::exchange(resources_, {});
}

bool GameDatabase::Rename(Resource& resource, std::string newName) {
    // A resource of another database, or of none, has no entry in this index to replace.
    if (resource.database_ != this) return false;
    // A reference to the resource's own string, not a copy: it reads as the old name only until
    // the assignment at the end.
    const std::string& oldName = resource.resourceName_;
    if (!EqualsIgnoringCase(oldName, newName)) {
        // Tested before anything is altered, so a refused rename leaves index and resource as they
        // were. An empty new name is not tested, as any number of resources may be unnamed.
        if (!newName.empty() && byName_.count(newName) != 0) return false;
        if (!oldName.empty()) byName_.erase(oldName);
        if (!newName.empty()) byName_.emplace(newName, &resource);
    } else if (!newName.empty()) {
        // Same key ignoring case: keep the entry, with the new spelling.
        byName_.erase(oldName);
        // emplace leaves an equal key alone, so going from "Door" to "DOOR" would keep the old
        // spelling in the index had the entry not been erased first.
        byName_.emplace(newName, &resource);
    }
    // Comes last because oldName refers to this same string and the erasures above need the old
    // text.
    resource.resourceName_ = std::move(newName);
    MarkChanged();
    return true;
}

std::uint16_t GameDatabase::ResolveReference(std::string_view name, ResourceType expected,
                                             const ErrorCallback& error, bool* found) const {
    if (found != nullptr) *found = false;
    if (name.empty()) return Resource::kNoIndex;
    const Resource* resource = Find(name);
    if (resource == nullptr) {
        Report(error, Format("\"%s\" is not a valid resource!", std::string(name)));
        return Resource::kNoIndex;
    }
    // Names are shared by all types, so a name can be found and still belong to the wrong kind of
    // resource.
    if (resource->GetType() != expected) {
        std::string text = Format("\"%s\" is not a valid ", std::string(name));
        text += ResourceTypeWord(expected);
        text += " resource!";
        Report(error, text);
        return Resource::kNoIndex;
    }
    // A resource's Index may itself be 0xFFFF, so found, not the returned number, tells a hit from
    // a miss.
    if (found != nullptr) *found = true;
    return resource->Index;
}

std::uint16_t GameDatabase::CheckScriptReference(std::string_view name, int parameterCount,
                                                 bool mustReturn,
                                                 const ErrorCallback& error) const {
    if (name.empty()) return Resource::kNoIndex;
    const std::string text(name);
    // dynamic_cast passes null through, so a missing scripts resource and one of another type
    // under that name both end in the "not a valid script" report.
    const auto* scripts = dynamic_cast<const ScriptsResource*>(Find(kScriptsName));
    if (scripts != nullptr) {
        if (auto position = scripts->Compiled.FindFunction(name)) {
            const ScriptFunctionEntry& entry = scripts->Compiled.Functions()[*position];
            // A wrong signature is reported but does not stop the lookup. A function with two
            // parameters and no return value, checked for one parameter and mustReturn, gives two
            // reports and still returns its number.
            if (entry.ParamCount != parameterCount) {
                Report(error, Format("Script \"%s\" must accept ", text) +
                                  std::to_string(parameterCount) + " parameters!");
            }
            if (entry.ReturnsValue != 0 && !mustReturn) {
                Report(error, Format("Script \"%s\" cannot have a return value!", text));
            } else if (entry.ReturnsValue == 0 && mustReturn) {
                Report(error, Format("Script \"%s\" must return a value!", text));
            }
            return static_cast<std::uint16_t>(*position);
        }
    }
    Report(error, Format("\"%s\" is not a valid script!", text));
    return Resource::kNoIndex;
}

void GameDatabase::Notify(const std::string& message) const {
    if (notifier_ != nullptr) notifier_->Notify(message);
}

bool GameDatabase::Load(const std::string& path) {
    Clear();
    // Clear sets the mark when there was something to clear; it is taken back here so that the
    // early return below leaves it off as well.
    changed_ = false;
    lastError_.clear();
    // The file is read in pieces as the records are taken, so the load never
    // holds the whole file beside the resources made from it.
    RegularFile file;
    // Wide enough for the largest record with its header, so ReadRecords can look at a whole
    // payload in place.
    RecordWindow window(kRecordHeaderSize + ByteBuffer::kRecordCapacity);
    if (!file.Open(path) || !window.Attach(file)) {
        // An open file here means that attaching the window failed, so the window has the reason;
        // otherwise the file has it.
        lastError_ =
            "cannot read \"" + path + "\": " + (file.IsOpen() ? window.Problem() : file.Problem());
        return false;
    }
    bool loaded = ReadRecords(window);
    // ReadRecords takes too few bytes for the end of the file and may return true, so a read error
    // has to be asked of the window. The records taken before the error are dropped.
    if (window.Failed()) {
        Clear();
        lastError_ = "cannot read \"" + path + "\": " + window.Problem();
        loaded = false;
    }
    // Every Add in ReadRecords marked the database changed, though it now matches the file.
    changed_ = false;
    return loaded;
}

bool GameDatabase::LoadBytes(const std::vector<std::uint8_t>& file) {
    // The window lies over the caller's bytes, and from here on the records are read by the same
    // code as in Load.
    RecordWindow window(file.data(), file.size());
    const bool loaded = ReadRecords(window);
    // What is held now is the file's content (or nothing after a failure).
    ++revision_;
    MarkSaved();
    return loaded;
}

bool GameDatabase::ReadRecords(RecordWindow& file) {
    Clear();
    lastError_.clear();
    // Each header field is taken only when all its bytes are present.
    const std::size_t headerBytes = file.Ensure(kHeaderSize);
    if (headerBytes >= 4) Reserved = LittleU32(file.Data());
    if (headerBytes >= kHeaderSize) IndexCounter = LittleU16(file.Data() + 4);
    // A file of fewer than six bytes, even an empty one, loads as an empty database. With four or
    // five bytes Reserved is taken and IndexCounter keeps its value.
    if (headerBytes < kHeaderSize) return true;
    file.Advance(kHeaderSize);
    // Room for the names the file is likely to hold, so the index is not
    // rebuilt again and again while it grows.
    try {
        const std::size_t expected = file.EstimateRecords(kRecordHeaderSize);
        byName_.reserve(expected);
        resources_.reserve(expected);
    } catch (const std::bad_alloc&) {
        // Growing as the records come works too.
    }

    std::vector<std::uint8_t> payload;
    for (std::size_t record = 1;; ++record) {
        // A partial record header is the end of the file: stray bytes after
        // the last whole record are ignored.
        if (file.Ensure(kRecordHeaderSize) < kRecordHeaderSize) return true;
        // The bytes 05 00 02 03 00 00 00 mean index 5, type byte 2 and a payload of 3 bytes. All
        // three fields are copied out before Advance moves the window on.
        const std::uint16_t index = LittleU16(file.Data());
        const std::uint8_t typeByte = file.Data()[2];
        const std::uint32_t length = LittleU32(file.Data() + 3);
        file.Advance(kRecordHeaderSize);

        // No record this program writes is larger than the record buffer; a
        // larger length is damage, and honouring it would mean allocating up
        // to 4 GiB for a few bytes of file.
        if (length > ByteBuffer::kRecordCapacity) {
            Clear();
            lastError_ = "record " + std::to_string(record) + " claims " + std::to_string(length) +
                         " bytes, more than a record can hold";
            return false;
        }
        // Bytes missing at the end of the file read as 0xFF; the load ends
        // after such a record. A whole payload is read where it lies.
        const std::size_t available = file.Ensure(length);
        // Stands when the payload is whole; a short one gets a padded copy and a new reader before
        // anything is read.
        ByteReader reader(file.Data(), length);
        if (available < length) {
            try {
                payload.assign(file.Data(), file.Data() + available);
                // With a length of 10 and 6 bytes left, the last 4 become 0xFF, so the resource
                // still sees the length its header claims.
                payload.resize(length, 0xFF);
            } catch (const std::bad_alloc&) {
                lastError_ = "out of memory reading record " + std::to_string(record);
                return false;
            }
            reader = ByteReader(payload.data(), payload.size());
        }

        // One unknown type gives up the whole load: the records already taken are cleared, not
        // kept as half a database.
        const std::optional<ResourceType> type = ResourceTypeFromByte(typeByte);
        if (!type) {
            Clear();
            lastError_ = "record " + std::to_string(record) + " has the unknown type " +
                         std::to_string(typeByte);
            return false;
        }
        std::unique_ptr<Resource> resource = CreateResource(*type);
        // The index is stored in the record header, not in the payload, so it has to be set here.
        resource->Index = index;
        if (!resource->Deserialize(reader)) {
            Notify(std::to_string(index) + " " + std::to_string(typeByte));
            Clear();
            lastError_ = "record " + std::to_string(record) + " (index " + std::to_string(index) +
                         ", type " + std::to_string(typeByte) + ") cannot be read";
            return false;
        }
        // The reader is done with the window's bytes only now.
        file.Advance(available);
        // Copied because Add destroys a resource it refuses, and the message still needs the name.
        const std::string name = resource->ResourceName();
        if (!Add(std::move(resource))) {
            Clear();
            lastError_ = "record " + std::to_string(record) + " repeats the name \"" + name + "\"";
            return false;
        }
    }
}

bool GameDatabase::WriteRecords(AtomicFile& file, StoredForm form, ByteBuffer& buffer,
                                std::string& problem, std::string& notice,
                                const WrittenBytes& written) const {
    // Low byte first, as ReadRecords takes the fields apart.
    std::uint8_t header[kHeaderSize] = {
        static_cast<std::uint8_t>(Reserved),       static_cast<std::uint8_t>(Reserved >> 8),
        static_cast<std::uint8_t>(Reserved >> 16), static_cast<std::uint8_t>(Reserved >> 24),
        static_cast<std::uint8_t>(IndexCounter),   static_cast<std::uint8_t>(IndexCounter >> 8)};
    const std::size_t headerSize = form == StoredForm::Database ? 6 : 4;
    file.Write(header, headerSize);
    if (written) written(header, headerSize);
    for (const auto& resource : resources_) {
        buffer.Reset();
        // The header's place is taken first and filled in after serializing, because the payload
        // length is known only then.
        std::uint8_t* recordHeader = buffer.Extend(kRecordHeaderSize);
        resource->SerializeForm(form, buffer);
        const std::size_t length = buffer.Length() - kRecordHeaderSize;
        if (buffer.Overflowed() || length > ByteBuffer::kRecordCapacity) {
            // A partial record would make the whole file unreadable.
            notice = Format("Resource \"%s\" is too large to be saved!", resource->ResourceName());
            problem = "resource \"" + resource->ResourceName() + "\" is too large to be saved";
            return false;
        }
        if (length == 0) continue;  // an empty form has no record
        recordHeader[0] = static_cast<std::uint8_t>(resource->Index);
        recordHeader[1] = static_cast<std::uint8_t>(resource->Index >> 8);
        recordHeader[2] = static_cast<std::uint8_t>(resource->GetType());
        recordHeader[3] = static_cast<std::uint8_t>(length);
        recordHeader[4] = static_cast<std::uint8_t>(length >> 8);
        recordHeader[5] = static_cast<std::uint8_t>(length >> 16);
        recordHeader[6] = static_cast<std::uint8_t>(length >> 24);
        // A failed write ends the loop but still gives true, as false is kept for a resource that
        // is too large; both callers go on to a Commit, whose result they check.
        if (!file.Write(buffer.Data(), buffer.Length())) break;
        // Comes after the write, so a record whose write failed is not passed on.
        if (written) written(buffer.Data(), buffer.Length());
    }
    return true;
}

bool GameDatabase::WriteFile(const std::string& path, StoredForm form) const {
    lastError_.clear();
    // Each record is assembled with its header in front, so it is written
    // with one call; the payload itself is held to the record capacity.
    if (!recordBuffer_ && !MakeRecordBuffer(recordBuffer_, lastError_)) return false;
    AtomicFile file;
    if (!file.Open(path)) {
        lastError_ = file.Error();
        return false;
    }
    std::string notice;
    // A resource that is too large drops the whole file before the user is told, so the target is
    // not replaced.
    if (!WriteRecords(file, form, *recordBuffer_, lastError_, notice)) {
        file.Discard();
        Notify(notice);
        return false;
    }
    if (!file.Commit()) {
        lastError_ = file.Error();
        return false;
    }
    return true;
}

std::size_t GameDatabase::SaveGameFiles(const std::string& clientPath,
                                        const std::string& serverPath,
                                        const std::string& databasePath,
                                        const WrittenBytes& clientBytes) const {
    lastError_.clear();
    // Each form is written on a thread of its own with its own record
    // buffer; what a form has to tell is told here, in order, afterwards.
    struct Form {
        StoredForm Stored;
        std::unique_ptr<ByteBuffer> Buffer;
        std::string Problem;
        std::string Notice;
    };
    // The order matches paths and the order of placing, so one number picks the form, its path and
    // its error.
    Form forms[] = {{StoredForm::Client, {}, {}, {}},
                    {StoredForm::Server, {}, {}, {}},
                    {StoredForm::Database, {}, {}, {}}};
    const std::string* paths[] = {&clientPath, &serverPath, &databasePath};
    // Declared after forms, so it is destroyed first; the callbacks it is given refer to entries
    // of forms.
    AtomicFileGroup group;
    for (std::size_t i = 0; i < 3; ++i) {
        Form& form = forms[i];
        // Only the client form, the first, is shown to clientBytes.
        const WrittenBytes* tap = i == 0 ? &clientBytes : nullptr;
        group.Add(*paths[i], [this, &form, tap](AtomicFile& file) {
            if (!MakeRecordBuffer(form.Buffer, form.Problem)) return false;
            return WriteRecords(file, form.Stored, *form.Buffer, form.Problem, form.Notice,
                                tap != nullptr ? *tap : WrittenBytes());
        });
    }
    const std::size_t placed = group.Commit();
    // The count of files in place is also the position of the first that failed: 1 means the
    // client file is in place and forms[1], the server form, failed.
    if (placed < 3) {
        Form& failed = forms[placed];
        if (!failed.Notice.empty()) Notify(failed.Notice);
        // Problem is filled when the form's own callback gave up; if it is empty, the file work
        // failed and the group has the reason.
        lastError_ = failed.Problem.empty() ? group.Error(placed) : failed.Problem;
    } else {
        // All three in place includes the database file, so this ends as Save does.
        changed_ = false;
        if (saved_) saved_();
    }
    return placed;
}

bool GameDatabase::Save(const std::string& path) const {
    if (!WriteFile(path, StoredForm::Database)) return false;
    changed_ = false;
    if (saved_) saved_();
    return true;
}

// The changed mark stays as it is, since this form does not stand in for the database file.
bool GameDatabase::SaveClientFile(const std::string& path) const {
    return WriteFile(path, StoredForm::Client);
}

bool GameDatabase::SaveServerFile(const std::string& path) const {
    return WriteFile(path, StoredForm::Server);
}

bool NewDatabase(GameDatabase& database) {
    database.Path.clear();
    database.Clear();
    auto scripts = std::make_unique<ScriptsResource>();
    // The name is set before Add, which reads it for the index; a resource added unnamed could not
    // be found.
    scripts->SetResourceName(std::string(GameDatabase::kScriptsName));
    if (!database.Add(std::move(scripts))) return false;
    auto options = std::make_unique<OptionsResource>();
    options->SetResourceName(std::string(GameDatabase::kOptionsName));
    if (!database.Add(std::move(options))) return false;
    // A new database holds nothing the designer made yet.
    database.MarkSaved();
    return true;
}

}  // namespace tarn
