// Files replaced together: made at once, moved into place in order only
// after all are durable, and a failure leaves what saving them one after
// another would have left.
#include "database/bytes/atomic_file_group.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "test_support.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The two contents differ in length as well as in bytes, three against four, so a file that was
// cut short or only partly overwritten equals neither.
const Bytes kOld = {'o', 'l', 'd'};
const Bytes kNew = {'n', 'e', 'w', '!'};

bool WriteNew(AtomicFile& file) {
    return file.Write(kNew.data(), kNew.size());
}

// Walks subfolders too, because one target lies in "sub" and its temporary file would be made
// beside it. The match is anywhere in the name, so characters after ".tmp" do not hide a leftover.
std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) names.push_back(name);
    }
    return names;
}

class AtomicFileGroupTest : public ::testing::Test {
protected:
    // "sub" has to exist before the first target can be written into it. Every target starts as
    // kOld, which lets a test tell a replaced file from an untouched one.
    void SetUp() override {
        fs::create_directories(dir_ / "sub");
        for (const fs::path& target : targets_) WriteFile(target, kOld);
    }
    // Must stay declared before targets_: members are initialised in order of declaration, and
    // targets_ builds its paths from this folder.
    TempDir dir_;
    const std::vector<fs::path> targets_ = {dir_ / "sub" / "a.cnt", dir_ / "b.svr", dir_ / "c.dat"};
};

// Each writer looks at all three targets while it runs. If one no longer holds kOld, a move took
// place before every file was made.
TEST_F(AtomicFileGroupTest, EveryFileIsMadeBeforeAnyIsMoved) {
    AtomicFileGroup group;
    std::mutex mutex;
    std::vector<std::string> seenReplaced;
    for (const fs::path& target : targets_) {
        group.Add(target.string(), [&](AtomicFile& file) {
            for (const fs::path& other : targets_) {
                if (ReadFile(other) == kOld) continue;
                // The writers may run on different threads, so the list they share is guarded.
                const std::lock_guard<std::mutex> lock(mutex);
                seenReplaced.push_back(other.filename().string());
            }
            return WriteNew(file);
        });
    }
    EXPECT_EQ(group.Commit(), 3u);
    // front() is evaluated only when the expectation fails, and then the list has an entry.
    EXPECT_TRUE(seenReplaced.empty()) << seenReplaced.front();
    for (const fs::path& target : targets_) EXPECT_EQ(ReadFile(target), kNew) << target;
    EXPECT_TRUE(Leftovers(dir_.Path()).empty());
}

// Each file is written on a thread of its own: the first writer finishes
// only once the last has started.
TEST_F(AtomicFileGroupTest, FilesAreWrittenAtTheSameTime) {
    AtomicFileGroup group;
    std::mutex mutex;
    std::condition_variable started;
    bool lastStarted = false;
    bool firstSawLast = false;
    group.Add(targets_[0].string(), [&](AtomicFile& file) {
        std::unique_lock<std::mutex> lock(mutex);
        // The wait gives up the mutex, so the last writer can set the flag. The predicate also
        // covers a notification sent before the wait began, and the time limit turns writing one
        // after another into a failed expectation instead of a hang.
        firstSawLast =
            started.wait_for(lock, std::chrono::seconds(20), [&] { return lastStarted; });
        return WriteNew(file);
    });
    group.Add(targets_[1].string(), WriteNew);
    group.Add(targets_[2].string(), [&](AtomicFile& file) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            lastStarted = true;
        }
        started.notify_all();
        return WriteNew(file);
    });
    EXPECT_EQ(group.Commit(), 3u);
    EXPECT_TRUE(firstSawLast);
}

// One way for the file at a position to fail.
struct GroupFailure {
    const char* Name;
    // Serves both as the index into targets_ and as the value Commit must return.
    std::size_t Position;
    // Prepares the failure in folder; the writer then fails when Writer says so.
    void (*Arrange)(const fs::path& target);
    bool WriterFails;
    const char* ErrorStart;  // the reason's beginning; empty when the writer failed itself
};

class AtomicFileGroupFailureTest : public AtomicFileGroupTest,
                                   public ::testing::WithParamInterface<GroupFailure> {};

// With position 1, for example, Commit returns 1, a.cnt holds the new bytes, and c.dat still holds
// the old ones. No temporary file may remain in any case.
TEST_P(AtomicFileGroupFailureTest, LeavesWhatSavingInTurnWouldHave) {
    const GroupFailure& c = GetParam();
    std::vector<std::string> paths;
    for (const fs::path& target : targets_) paths.push_back(target.string());
    if (c.Arrange != nullptr) {
        // The old file has to go first, since Arrange may put a directory at the same path.
        fs::remove(targets_[c.Position]);
        c.Arrange(targets_[c.Position]);
        // An Arrange that does nothing leaves the target absent. The path then leads into a folder
        // that does not exist, so no file can be created beside it. Where Arrange made a
        // directory, the path stays and the move is what fails.
        if (fs::is_directory(targets_[c.Position].parent_path()) &&
            !fs::exists(targets_[c.Position]))
            paths[c.Position] = (targets_[c.Position].parent_path() / "gone" / "x").string();
    }
    AtomicFileGroup group;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const bool fails = c.WriterFails && i == c.Position;
        group.Add(paths[i], [fails](AtomicFile& file) { return !fails && WriteNew(file); });
    }
    EXPECT_EQ(group.Commit(), c.Position);
    EXPECT_TRUE(group.Error(c.Position).starts_with(c.ErrorStart)) << group.Error(c.Position);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        if (i < c.Position) {
            // The type test skips the failing position when its file was removed or became a
            // directory. After a refused writer the file is still there and must be unchanged.
            EXPECT_EQ(ReadFile(targets_[i]), kNew) << i;
        } else if (fs::is_regular_file(targets_[i])) {
            EXPECT_EQ(ReadFile(targets_[i]), kOld) << i;
        }
    }
    EXPECT_TRUE(Leftovers(dir_.Path()).empty());
}

// Three kinds of failure are covered: the writer refuses, the file cannot be created, or it cannot
// be moved onto a directory that is not empty. The closing lambda makes each Name the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, AtomicFileGroupFailureTest,
    ::testing::Values(
        GroupFailure{"FirstWriterRefuses", 0, nullptr, true, ""},
        GroupFailure{"MiddleWriterRefuses", 1, nullptr, true, ""},
        GroupFailure{"LastWriterRefuses", 2, nullptr, true, ""},
        GroupFailure{"FirstCannotBeCreated", 0, [](const fs::path&) {}, false,
                     "cannot create a file beside"},
        GroupFailure{"LastCannotBeCreated", 2, [](const fs::path&) {}, false,
                     "cannot create a file beside"},
        GroupFailure{"MiddleCannotBeMoved", 1,
                     [](const fs::path& target) { fs::create_directories(target / "x"); }, false,
                     "cannot replace"},
        GroupFailure{"LastCannotBeMoved", 2,
                     [](const fs::path& target) { fs::create_directories(target / "x"); }, false,
                     "cannot replace"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace tarn
