// The command-line verbs on database files, run as the designers' build
// scripts run them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The process id and a random number give each test its own directory, so tests running at
        // the same time do not share files.
        dir_ = fs::temp_directory_path() /
               ("tarn-cli-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs tarnedit with arguments, behind prefix (a watchdog, say) when given.
    RunResult Tarnedit(const std::string& arguments, const std::string& prefix = "") {
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        // The arguments go to the shell as they stand, so callers put quotes around paths
        // themselves. Input comes from /dev/null, so a verb that asks a question meets the end of
        // the input and cannot wait for an answer.
        const std::string command = prefix + "'" + TARNEDIT_EXECUTABLE + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "' </dev/null";
        RunResult run;
        const int raw = std::system(command.c_str());
        // system returns a wait status, not an exit status: on Linux an exit with 1 arrives as
        // 256, and WEXITSTATUS turns it back into 1. If the shell did not end by exiting, the
        // result is -1.
        run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // The next run overwrites both files, so their text is copied into the result now.
        run.Out = Slurp(out);
        run.Err = Slurp(err);
        return run;
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(Commands, HelpListsTheDatabaseVerbs) {
    const RunResult run = Tarnedit("--help");
    EXPECT_EQ(run.Status, 0);
    // Each verb is looked for together with its argument, so a word such as "new" or "list"
    // elsewhere in the help does not count.
    for (const char* verb : {"new FILE", "info FILE", "list FILE", "dump FILE"}) {
        EXPECT_NE(run.Out.find(verb), std::string::npos) << verb;
    }
}

TEST_F(Commands, NewInfoAndList) {
    const std::string file = PathOf("game.dat");
    ASSERT_EQ(Tarnedit("new '" + file + "'").Status, 0);
    tarn::GameDatabase database;
    // Loading the file directly checks what was written without relying on the info and list
    // verbs.
    ASSERT_TRUE(database.Load(file));
    ASSERT_EQ(database.Count(), 2u);

    const RunResult info = Tarnedit("info '" + file + "'");
    EXPECT_EQ(info.Status, 0);
    EXPECT_EQ(info.Out, "Name            " + file + "\nFree Indexes    65535\nResource Count  2\n");

    const RunResult list = Tarnedit("list '" + file + "'");
    EXPECT_EQ(list.Status, 0);
    EXPECT_EQ(list.Out, "65535 scripts GAME_SCRIPTS\n65535 options GAME_OPTIONS\n");
    EXPECT_TRUE(list.Err.empty());

    // A new database never replaces an existing file.
    const RunResult again = Tarnedit("new '" + file + "'");
    EXPECT_EQ(again.Status, 1);
    EXPECT_NE(again.Err.find("already exists"), std::string::npos);
}

TEST_F(Commands, DumpShowsEveryStoredField) {
    tarn::GameDatabase database;
    database.Reserved = 5;
    database.IndexCounter = 100;
    // Adds the scripts and options resources, which are dumped at positions 0 and 1, and keeps the
    // two values set above. The four resources added below follow at 2 to 5, which makes the 6
    // expected later.
    ASSERT_TRUE(tarn::NewDatabase(database));
    auto map = std::make_unique<tarn::MapResource>();
    map->SetResourceName("TOWN");
    map->Index = 3;
    map->Cell(1, 0).Attribute = 6;
    map->SetAttributeData(1, 0, {0xAB, 0x01, 0xFF});
    map->UserData[2] = -9;
    database.Add(std::move(map));
    auto cls = std::make_unique<tarn::ClassResource>();
    cls->SetResourceName("MAGE");
    // A single byte, 0xE9, is e acute in Latin-1. JSON text is UTF-8, so the dump must give it as
    // the two bytes C3 A9.
    cls->Description = "caf\xE9";
    cls->StartingSkills = {{"FIRE", 0xFFFF, 2}};
    database.Add(std::move(cls));
    auto wav = std::make_unique<tarn::WavResource>();
    wav->SetResourceName("CLICK");
    database.Add(std::move(wav));
    auto show = std::make_unique<tarn::ShowResource>();
    show->SetResourceName("INTRO");
    // The dump calls the third value Length, hence the 20 expected at the end.
    show->Cast[0].Actions = {{3, 10, 20}};
    database.Add(std::move(show));
    const std::string file = PathOf("dump.dat");
    ASSERT_TRUE(database.Save(file));

    const RunResult run = Tarnedit("dump '" + file + "'");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const nlohmann::json json = nlohmann::json::parse(run.Out);
    EXPECT_EQ(json["Reserved"], 5);
    EXPECT_EQ(json["IndexCounter"], 100);
    const auto& resources = json["Resources"];
    ASSERT_EQ(resources.size(), 6u);
    EXPECT_EQ(resources[0]["Type"], "scripts");
    EXPECT_EQ(resources[0]["SourceText"], "");
    EXPECT_EQ(resources[1]["Type"], "options");
    EXPECT_EQ(resources[1]["ObjectUserLabels"][5], "User5");
    EXPECT_EQ(resources[1]["NpcLookScript"], "");
    const auto& town = resources[2];
    EXPECT_EQ(town["Type"], "map");
    EXPECT_EQ(town["Index"], 3);
    EXPECT_EQ(town["ResourceName"], "TOWN");
    // The sign has to survive both the file and the dump.
    EXPECT_EQ(town["UserData"][2], -9);
    // A map is 50 by 50 cells.
    ASSERT_EQ(town["Cells"].size(), 2500u);
    // The cell set at column 1 of row 0 must come out at 0 * 50 + 1 = 1; a dump running down the
    // columns would have it at 50.
    EXPECT_EQ(town["Cells"][1]["Attribute"], 6);
    // Each byte becomes two lower-case hex digits, so 0x01 keeps its leading zero.
    EXPECT_EQ(town["Cells"][1]["AttributeData"], "ab01ff");
    EXPECT_EQ(town["Sectors"][0]["Name"], "New Sector");
    EXPECT_EQ(resources[3]["Description"], "caf\xC3\xA9");
    EXPECT_EQ(resources[3]["StartingSkills"][0]["Skill"], "FIRE");
    EXPECT_EQ(resources[3]["StartingSkills"][0]["Level"], 2);
    EXPECT_EQ(resources[4]["FileName"], "");  // stored absent names read back empty
    EXPECT_EQ(resources[5]["Type"], "show");
    EXPECT_EQ(resources[5]["Cast"][0]["Name"], "SYSTEM");
    EXPECT_EQ(resources[5]["Cast"][0]["Actions"][0]["Length"], 20);
}

TEST_F(Commands, BadFilesGiveOneLineAndStatus1) {
    // The length is passed because the text contains zero bytes, at which a plain C string would
    // end. The unnamed stream is closed at the end of the statement, so the file is complete
    // before a verb reads it.
    std::ofstream(PathOf("bad.dat"), std::ios::binary)
        << std::string("\0\0\0\0\0\0\xFF\xFF\x0C\x01\0\0\0A", 14);
    // A skill record whose name is 300 characters long.
    std::ofstream(PathOf("damaged.dat"), std::ios::binary)
        << std::string("\0\0\0\0\0\0\x07\0\x0A\x2C\x01\0\0", 13) + std::string(300, 'A');
    for (const std::string& arguments :
         {"list '" + PathOf("missing.dat") + "'", "info '" + PathOf("bad.dat") + "'",
          "dump '" + PathOf("damaged.dat") + "'", "dump '" + dir_.string() + "'",
          std::string("list")}) {
        SCOPED_TRACE(arguments);
        const RunResult run = Tarnedit(arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_TRUE(run.Out.empty());
        ASSERT_FALSE(run.Err.empty());
        // The first line feed must also be the last character, which means exactly one complete
        // line. For an empty text size() - 1 would wrap round to npos and the comparison would
        // hold, hence the check before it.
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    }
    const RunResult damaged = Tarnedit("list '" + PathOf("damaged.dat") + "'");
    EXPECT_NE(damaged.Err.find("[7 10]"), std::string::npos) << damaged.Err;
}

// A database path naming a FIFO, a device or a directory fails at once with
// the verb's normal failure: no verb waits for a writer or reads without end.
// (The watchdog only keeps a hanging reader from stopping the suite.)
TEST_F(Commands, SpecialFilesAsTheDatabaseFailAtOnce) {
    // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would wait for
    // ever.
    ASSERT_EQ(::mkfifo(PathOf("fifo.dat").c_str(), 0600), 0);
    // The device is tried through a link as well as by its own path, since the name alone does not
    // show what a file is.
    fs::create_symlink("/dev/zero", PathOf("zeros.dat"));
    fs::create_directories(PathOf("folder.dat"));
    struct Verb {
        const char* Arguments;
        int Status;
    };
    // Each text is what stands before the file name, as in export --yes '/dev/full'. The status
    // for a file that cannot be loaded depends on the verb: 1 for the first three, 2 for check and
    // export.
    const Verb verbs[] = {{"list", 1}, {"info", 1}, {"dump", 1}, {"check", 2}, {"export --yes", 2}};
    for (const std::string& file : {PathOf("fifo.dat"), PathOf("zeros.dat"), PathOf("folder.dat"),
                                    std::string("/dev/zero"), std::string("/dev/full")}) {
        for (const Verb& verb : verbs) {
            SCOPED_TRACE(std::string(verb.Arguments) + " " + file);
            const RunResult run =
                Tarnedit(std::string(verb.Arguments) + " '" + file + "'", "timeout -s KILL 120 ");
            // A run killed after 120 seconds ends with neither 1 nor 2, so a hang fails here.
            EXPECT_EQ(run.Status, verb.Status);
            EXPECT_TRUE(run.Out.empty()) << run.Out;
            // The message gives the path as it was passed: the link is reported as zeros.dat and
            // not as /dev/zero.
            EXPECT_NE(run.Err.find("Error loading game database \"" + file + "\"!"),
                      std::string::npos)
                << run.Err;
        }
    }
}

TEST_F(Commands, NewThroughASymbolicLinkCreatesItsTargetAndKeepsTheLink) {
    fs::create_directories(dir_ / "shared");
    // The target is relative, so it is resolved from the link's own directory and not from the
    // working directory. It does not exist yet, so the link dangles until the verb creates the
    // file.
    fs::create_symlink("shared/game.dat", PathOf("game.dat"));
    const RunResult run = Tarnedit("new '" + PathOf("game.dat") + "'");
    ASSERT_EQ(run.Status, 0) << run.Err;
    // symlink_status looks at the link itself. Writing a new file over the link would leave a
    // regular file here and fail the check.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(PathOf("game.dat"))));
    EXPECT_EQ(fs::read_symlink(PathOf("game.dat")), "shared/game.dat");
    tarn::GameDatabase database;
    // Loaded by the target's own path, to show that the data went there.
    ASSERT_TRUE(database.Load((dir_ / "shared" / "game.dat").string()));
    EXPECT_NE(database.Find("GAME_SCRIPTS"), nullptr);
    EXPECT_NE(database.Find("GAME_OPTIONS"), nullptr);
}

}  // namespace
