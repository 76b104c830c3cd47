// The check and export verbs of tarnedit, run as a program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/class_resource.h"
#include "database/game_database.h"
#include "test_support.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

std::string Text(const fs::path& path) {
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs tarnedit with arguments in directory, standard input from /dev/null.
ProgramRun Tarnedit(const fs::path& directory, const std::string& arguments) {
    const std::string command = "cd '" + directory.string() + "' && '" TARNEDIT_BINARY "' " +
                                arguments + " >out.txt 2>err.txt </dev/null";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = Text(directory / "out.txt");
    run.Err = Text(directory / "err.txt");
    fs::remove(directory / "out.txt");
    fs::remove(directory / "err.txt");
    return run;
}

void SaveNewDatabase(const fs::path& path, bool withBrokenClass) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    if (withBrokenClass) {
        auto hero = std::make_unique<ClassResource>();
        hero->SetResourceName("HERO");
        ASSERT_TRUE(database.Add(std::move(hero)));
    }
    ASSERT_TRUE(database.Save(path.string()));
}

TEST(CheckCommand, UnreadableFileAndBadArgumentsAreRefused) {
    TempDir dir;
    const ProgramRun missing = Tarnedit(dir.Path(), "check nothere.db");
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("Error loading game database \"nothere.db\"!"), std::string::npos)
        << missing.Err;
    EXPECT_EQ(Tarnedit(dir.Path(), "check").Status, 2);
    EXPECT_EQ(Tarnedit(dir.Path(), "export").Status, 2);
    EXPECT_EQ(Tarnedit(dir.Path(), "export a.db b.db").Status, 2);
}

TEST(ExportCommand, WithoutYesAndWithoutTerminalTheAnswerIsNo) {
    TempDir dir;
    SaveNewDatabase(dir / "game.db", false);
    const Bytes before = ReadFile(dir / "game.db");
    const ProgramRun run = Tarnedit(dir.Path(), "export game.db");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("resources.  Continue? No"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadFile(dir / "game.db"), before);
}

}  // namespace
}  // namespace tarn::test
