// Files the designer names that are not plain files: directories, FIFOs,
// devices (also behind symbolic links). Every reader refuses them at once,
// with its normal failure; saves through a symbolic link keep the link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ios>
#include <new>
#include <string>

#include "database/game_database.h"
#include "database/media/regular_file.h"
#include "database/records/media_resource.h"
#include "test_support.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Runs check in a child process that an alarm ends should it hang, so that a
// reader blocking on a FIFO fails the test instead of stopping the suite.
void ExpectReturnsTrue(const std::function<bool()>& check, const std::string& what) {
    EXPECT_EXIT(
        {
            ::alarm(60);
            std::_Exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << what;
}

// A directory holding one of each kind of file a reader may be pointed at.
class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", dir_ / "zeros");
        fs::create_directories(dir_ / "folder");
        test::WriteFile(dir_ / "empty", {});
    }

    // Everything that is not a regular file, as paths.
    std::vector<std::string> Refused() const {
        return {(dir_ / "fifo").string(),
                (dir_ / "zeros").string(),
                (dir_ / "folder").string(),
                (dir_ / "missing").string(),
                "/dev/zero",
                "/dev/full",
                "/dev/null"};
    }

    test::TempDir dir_;
};

TEST_F(SpecialFiles, OnlyRegularFilesAreRead) {
    for (const std::string& path : Refused()) {
        ExpectReturnsTrue(
            [&] {
                std::vector<std::uint8_t> bytes;
                std::string problem;
                return !ReadRegularFile(path, bytes, &problem) && bytes.empty() && !problem.empty();
            },
            path);
    }
    const Bytes content = {1, 2, 3, 4, 5};
    test::WriteFile(dir_ / "file", content);
    fs::create_symlink("file", dir_ / "link");
    for (const char* name : {"file", "link"}) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ReadRegularFile((dir_ / name).string(), bytes)) << name;
        EXPECT_EQ(bytes, content) << name;
    }
    std::vector<std::uint8_t> bytes = {9};
    EXPECT_TRUE(ReadRegularFile((dir_ / "empty").string(), bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(SpecialFiles, ReadsStopAtTheReportedSize) {
    const Bytes content(100, 7);
    test::WriteFile(dir_ / "file", content);
    RegularFile file;
    ASSERT_TRUE(file.Open((dir_ / "file").string()));
    EXPECT_EQ(file.Size(), 100u);
    // Bytes that arrive after the opening are not read.
    test::WriteFile(dir_ / "file", Bytes(300, 8));
    std::uint8_t chunk[512];
    std::size_t total = 0;
    for (ssize_t got; (got = file.Read(chunk, sizeof chunk)) > 0;)
        total += static_cast<std::size_t>(got);
    EXPECT_LE(total, 100u);
}

TEST_F(SpecialFiles, DatabaseLoadFailsAndLeavesAnEmptyDatabase) {
    for (const std::string& path : Refused()) {
        ExpectReturnsTrue(
            [&] {
                GameDatabase database;
                NewDatabase(database);
                return !database.Load(path) && database.Count() == 0 &&
                       !database.LastError().empty();
            },
            path);
    }
    GameDatabase database;
    EXPECT_TRUE(database.Load((dir_ / "empty").string()));  // an empty file is an empty database
}

// A loader whose every load throws what the given function throws.
class ThrowingLoader : public MediaLoader {
public:
    explicit ThrowingLoader(std::function<void()> thrower) : thrower_(std::move(thrower)) {}
    std::unique_ptr<LoadedMedia> LoadWave(const std::string&) const override { return Throw(); }
    std::unique_ptr<LoadedMedia> LoadMidi(const std::string&) const override { return Throw(); }
    std::unique_ptr<LoadedMedia> LoadImage(const std::string&, ImageFileKind) const override {
        return Throw();
    }

private:
    std::unique_ptr<LoadedMedia> Throw() const {
        thrower_();
        return nullptr;
    }
    std::function<void()> thrower_;
};

class OtherMedia : public LoadedMedia {};

TEST(MediaLoading, WhateverALoaderThrowsIsAFailedLoadOfThatResource) {
    const std::function<void()> throwers[] = {
        [] { throw std::ios_base::failure("basic_filebuf::underflow error reading the file"); },
        [] { throw std::bad_alloc(); },
        [] { throw 42; },
    };
    for (const auto& thrower : throwers) {
        ThrowingLoader loader(thrower);
        ImageResource image;
        WavResource wave;
        MidiResource midi;
        for (MediaResource* media :
             {static_cast<MediaResource*>(&image), static_cast<MediaResource*>(&wave),
              static_cast<MediaResource*>(&midi)}) {
            media->FileName = "";
            media->SetMedia(std::make_unique<OtherMedia>());
            bool loaded = true;
            EXPECT_NO_THROW(loaded = media->LoadMedia(loader, "GAME"));
            EXPECT_FALSE(loaded);
            EXPECT_EQ(media->Media(), nullptr);
        }
    }
}

// Where a symbolic link kept in place of a database file points.
struct LinkCase {
    const char* Name;
    // Makes the link "game.db" (and whatever it points through) in root and
    // returns the file that finally receives the save.
    std::function<fs::path(const fs::path& root)> Arrange;
};

TEST(SaveThroughLink, TheLinkStaysAndItsTargetIsReplaced) {
    const LinkCase cases[] = {
        {"relative into another folder",
         [](const fs::path& root) {
             test::WriteFile(root / "shared" / "real.db", {1, 2, 3});
             fs::create_symlink("shared/real.db", root / "game.db");
             return root / "shared" / "real.db";
         }},
        {"absolute",
         [](const fs::path& root) {
             test::WriteFile(root / "shared" / "real.db", {1, 2, 3});
             fs::create_symlink(root / "shared" / "real.db", root / "game.db");
             return root / "shared" / "real.db";
         }},
        {"through a second link",
         [](const fs::path& root) {
             test::WriteFile(root / "shared" / "real.db", {1, 2, 3});
             fs::create_symlink("real.db", root / "shared" / "latest.db");
             fs::create_symlink("shared/latest.db", root / "game.db");
             return root / "shared" / "real.db";
         }},
        {"to a file not there yet",
         [](const fs::path& root) {
             fs::create_symlink("shared/new.db", root / "game.db");
             return root / "shared" / "new.db";
         }},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        fs::create_directories(dir / "shared");
        const fs::path target = c.Arrange(dir.Path());
        const fs::path link = dir / "game.db";
        const fs::path linkText = fs::read_symlink(link);

        GameDatabase database;
        ASSERT_TRUE(NewDatabase(database));
        database.Reserved = 77;
        ASSERT_TRUE(database.Save(link.string())) << database.LastError();

        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(fs::read_symlink(link), linkText);
        GameDatabase reloaded;
        ASSERT_TRUE(reloaded.Load(target.string()));
        EXPECT_EQ(reloaded.Reserved, 77u);
        EXPECT_EQ(reloaded.Count(), 2u);
        // No temporary file is left in either folder.
        for (const fs::path& folder : {dir.Path(), dir / "shared"}) {
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                    << entry.path();
        }
    }
}

}  // namespace
}  // namespace tarn
