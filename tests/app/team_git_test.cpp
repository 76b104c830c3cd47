// Two designers share a database through a real git: tarnedit git-setup, then
// branches merged by `git merge` through tarnedit's merge driver, `git diff`
// through its text form, and tarnedit diff on pairs of databases.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/scripts_resource.h"
#include "database/team/database_diff.h"
#include "tarnedit_runner.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using Edit = std::function<void(GameDatabase&)>;

// Builds small game databases, changes them on two git branches or in pairs of files, and checks
// what git and the program make of them. An Edit is a function on a database, so a test can apply
// it to a branch's file and again to a base in memory to get the expected result. The first
// fixture goes through git, and the second calls diff and merge directly on files. The lookups use
// the result of Find unchecked and cast it statically, so the name must exist and be of that kind.
MapResource& MapOf(GameDatabase& database, const char* name) {
    return *static_cast<MapResource*>(database.Find(name));
}
// Relies on BaseGame having added MAGE, and holds only until a test removes it.
ClassResource& Mage(GameDatabase& database) {
    return *static_cast<ClassResource*>(database.Find("MAGE"));
}
// BaseGame does not add GAME_SCRIPTS by hand; NewDatabase provides it.
ScriptsResource& Scripts(GameDatabase& database) {
    return *static_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"));
}
// The name and the file are separate so that two branches can add the same name with different
// contents, as BELL does with ours.wav and theirs.wav.
void AddWav(GameDatabase& database, const char* name, const char* file) {
    auto wav = std::make_unique<WavResource>();
    wav->SetResourceName(name);
    wav->FileName = file;
    database.Add(std::move(wav));
}

// The database both designers start from.
void BaseGame(GameDatabase& database) {
    // Must come first, because the scripts resource looked up on the next line is made here.
    NewDatabase(database);
    Scripts(database).SourceText = "SUB A()\rEND SUB\rSUB B()\rEND SUB\rSUB C()\rEND SUB";
    for (const char* name : {"TOWN", "FIELD"}) {
        auto map = std::make_unique<MapResource>();
        map->SetResourceName(name);
        database.Add(std::move(map));
    }
    auto mage = std::make_unique<ClassResource>();
    mage->SetResourceName("MAGE");
    // The tests set 11 or 12, both different from this start value, so each counts as a change of
    // the field.
    mage->LifePoints = 10;
    database.Add(std::move(mage));
}

// GoogleTest makes a new fixture object for each test, so each starts from its own repository with
// one commit on main and the drivers set up.
class TeamRepository : public ::testing::Test {
protected:
    // The order matters: git-setup needs a repository, and it runs before the commit so that its
    // .gitattributes is committed along with the database and is present on every branch cut from
    // main. A fatal failure here keeps the test body from running.
    void SetUp() override {
        repo_ = run_.PathOf("repo");
        fs::create_directories(repo_);
        fs::create_directories(run_.PathOf("home"));
        // The identity goes into the repository's own configuration, because the empty home offers
        // none and git commit needs one. Naming the branch main does not depend on git's default,
        // and Branch relies on that name.
        ASSERT_EQ(In("git init -q -b main && git config user.name Designer && "
                     "git config user.email designer@example.com")
                      .Status,
                  0);
        // The result is kept for the test that reads what the command printed.
        setup_ = In(Program() + " git-setup");
        ASSERT_EQ(setup_.Status, 0) << setup_.Err;
        GameDatabase base;
        BaseGame(base);
        ASSERT_TRUE(base.Save(File()));
        ASSERT_EQ(In("git add -A && git commit -qm base").Status, 0);
    }

    // Quoted for the shell, so that a path with spaces stays one word in the commands built from
    // it.
    static std::string Program() { return std::string("'") + TARNEDIT_EXECUTABLE + "'"; }
    std::string File() const { return repo_ + "/game.dat"; }
    // A command in the repository, with a home of its own so that no
    // configuration of the machine's user takes part.
    test::RunResult In(const std::string& command) const {
        // The variables are exported, not set for one command, so they hold for every part of a
        // chain such as "git add -A && git commit" and for the merge driver that git starts. If
        // the cd fails, the && stops git from acting on some other directory.
        return run_.Shell("export HOME='" + run_.PathOf("home") +
                          "' GIT_CONFIG_NOSYSTEM=1 && cd '" + repo_ + "' && " + command);
    }

    // Starts from main whatever branch is checked out, so two calls give siblings with main as
    // their common base. An ASSERT here leaves only this helper; the calling test goes on with the
    // failure recorded.
    void Branch(const std::string& name, const Edit& edit) {
        ASSERT_EQ(In("git checkout -q -b " + name + " main").Status, 0);
        GameDatabase database;
        ASSERT_TRUE(database.Load(File()));
        edit(database);
        ASSERT_TRUE(database.Save(File()));
        // The option -a is enough because game.dat is already tracked. An edit that left the bytes
        // unchanged would fail here, since git commit exits nonzero with nothing to commit.
        ASSERT_EQ(In("git commit -qam " + name).Status, 0);
    }
    // Ours and theirs made on two branches, theirs merged into ours.
    test::RunResult MergeBranches(const Edit& ours, const Edit& theirs) {
        // Branch leaves its new branch checked out, so after both calls the tree is on theirs, and
        // the checkout of ours makes that the side merged into. The checks are EXPECT because
        // ASSERT cannot be used in a function that returns a value. The names ours and theirs must
        // be free, as git refuses to create a branch that exists.
        Branch("ours", ours);
        Branch("theirs", theirs);
        EXPECT_EQ(In("git checkout -q ours").Status, 0);
        return In("git merge theirs -m merged");
    }
    // The merged file equals, field by field, the base with both edits made.
    void ExpectBothChanges(const Edit& ours, const Edit& theirs) {
        // The edits are applied one after the other, so this suits only edits that do not set the
        // same field; otherwise the later one would win in the expected database. Each difference
        // found becomes a failure of its own, named by its text.
        GameDatabase expected;
        BaseGame(expected);
        ours(expected);
        theirs(expected);
        GameDatabase merged;
        ASSERT_TRUE(merged.Load(File())) << merged.LastError();
        for (const auto& d : DiffDatabases(expected, merged)) ADD_FAILURE() << DifferenceText(d);
    }
    // Reads the list that a merge with conflicts leaves beside the database. With no such file
    // Slurp gives an empty string and the parse throws, which fails the test.
    nlohmann::json Conflicts() const {
        return nlohmann::json::parse(test::Slurp(File() + ".conflicts.json"));
    }

    // Owns the scratch directory that holds both repo and home, so both go when the fixture does.
    test::TarneditRunner run_;
    std::string repo_;
    test::RunResult setup_;
};

// Checks the first run through setup_, then runs the command again over a setting changed by hand.
TEST_F(TeamRepository, GitSetupWritesTheDriversOnceAndKeepsWhatIsSet) {
    EXPECT_NE(setup_.Out.find(".gitattributes: *.dat diff=tarnedit merge=tarnedit"),
              std::string::npos)
        << setup_.Out;
    EXPECT_NE(setup_.Out.find("git config merge.tarnedit.driver"), std::string::npos);
    EXPECT_EQ(test::Slurp(repo_ + "/.gitattributes"),
              "*.dat diff=tarnedit merge=tarnedit\n*.tdb diff=tarnedit merge=tarnedit\n");
    // Git fills %O, %A and %B with temporary files for the base, ours and theirs, and takes the
    // result from %A. %P is the path in the tree, the one argument that tells the driver which
    // file of the repository is being merged.
    const test::RunResult driver = In("git config merge.tarnedit.driver");
    EXPECT_EQ(driver.Out, std::string(TARNEDIT_EXECUTABLE) + " merge %O %A %B --path %P\n");

    // Stands for a user's own choice: the second run must report this value and leave it. The two
    // earlier attribute lines must also stay single, with only the new pattern added.
    ASSERT_EQ(In("git config diff.tarnedit.textconv 'my-dump'").Status, 0);
    const test::RunResult again = In(Program() + " git-setup . --pattern '*.game'");
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_NE(again.Out.find("already set: diff.tarnedit.textconv = my-dump"), std::string::npos)
        << again.Out;
    EXPECT_EQ(In("git config diff.tarnedit.textconv").Out, "my-dump\n");
    EXPECT_EQ(test::Slurp(repo_ + "/.gitattributes"),
              "*.dat diff=tarnedit merge=tarnedit\n*.tdb diff=tarnedit merge=tarnedit\n"
              "*.game diff=tarnedit merge=tarnedit\n");

    // The home directory lies beside the repository, not in it, so no working tree of this test
    // surrounds it.
    const test::RunResult outside = run_.Tarnedit("git-setup " + run_.Quoted("home"));
    EXPECT_EQ(outside.Status, 1);
    EXPECT_NE(outside.Err.find("is not inside a git working tree"), std::string::npos);
}

TEST_F(TeamRepository, ChangesOfDifferentPlacesMergeByMeaningWithoutConflict) {
    // Both sides change TOWN, even the same cell (3, 4), and both change MAGE, but never the same
    // field. A merge that compared whole resources or whole cells would report conflicts here.
    const Edit ours = [](GameDatabase& d) {
        MapOf(d, "TOWN").Cell(3, 4).GroundTile = 2;
        MapOf(d, "TOWN").Cell(7, 7).Walls = kWallLeft;
        Mage(d).LifePoints = 12;
        AddWav(d, "BELL", "bell.wav");
    };
    const Edit theirs = [](GameDatabase& d) {
        MapOf(d, "TOWN").Cell(3, 4).FgTile = 5;
        MapOf(d, "TOWN").Cell(20, 30).GroundTile = 8;
        MapOf(d, "FIELD").UpExit = "TOWN";
        Mage(d).Description = "wise";
        AddWav(d, "HORN", "horn.wav");
    };
    const test::RunResult merge = MergeBranches(ours, theirs);
    EXPECT_EQ(merge.Status, 0) << merge.Out << merge.Err;
    EXPECT_EQ(merge.Out.find("CONFLICT"), std::string::npos);
    EXPECT_FALSE(fs::exists(File() + ".conflicts.json"));
    ExpectBothChanges(ours, theirs);
}

TEST_F(TeamRepository, TheSameCellFieldOnBothBranchesIsAConflictGitReports) {
    // GroundTile goes from 0 to 2 on one side and to 5 on the other, which cannot both hold. The
    // change of LifePoints is on theirs alone and must come through in spite of the conflict.
    const test::RunResult merge =
        MergeBranches([](GameDatabase& d) { MapOf(d, "TOWN").Cell(3, 4).GroundTile = 2; },
                      [](GameDatabase& d) {
                          MapOf(d, "TOWN").Cell(3, 4).GroundTile = 5;
                          Mage(d).LifePoints = 11;
                      });
    EXPECT_NE(merge.Status, 0);
    EXPECT_NE(merge.Out.find("CONFLICT"), std::string::npos) << merge.Out;
    EXPECT_NE(merge.Err.find("conflict: map TOWN: cell (3, 4) GroundTile 0 -> 2 (ours), 0 -> 5 "
                             "(theirs)"),
              std::string::npos)
        << merge.Err;
    // The file must remain a database that loads, not one with git's conflict markers in it.
    // BaseGame adds three resources to the two from NewDatabase, hence 5.
    const test::RunResult info = In(Program() + " info game.dat");
    EXPECT_EQ(info.Status, 0) << info.Err;
    EXPECT_NE(info.Out.find("Resource Count  5"), std::string::npos) << info.Out;
    const nlohmann::json conflicts = Conflicts();
    ASSERT_EQ(conflicts.size(), 1u) << conflicts.dump();
    EXPECT_EQ(conflicts[0]["Subject"], "map TOWN");
    EXPECT_EQ(conflicts[0]["Field"], "cell (3, 4) GroundTile");
    EXPECT_EQ(conflicts[0]["Ours"], 2);
    EXPECT_EQ(conflicts[0]["Theirs"], 5);
    GameDatabase merged;
    ASSERT_TRUE(merged.Load(File()));
    // Ours stands where the sides disagree, so the tile is 2 and not 5, while the life points from
    // theirs are merged.
    EXPECT_EQ(MapOf(merged, "TOWN").Cell(3, 4).GroundTile, 2);
    EXPECT_EQ(Mage(merged).LifePoints, 11);
}

TEST_F(TeamRepository, RemovalAgainstChangeAndSameNameAdditionsAreListed) {
    // Two conflicts that are not about one field: a resource gone on one side and edited on the
    // other, and one name given to two new resources.
    const test::RunResult merge = MergeBranches(
        [](GameDatabase& d) {
            d.Remove("FIELD");
            AddWav(d, "BELL", "ours.wav");
        },
        [](GameDatabase& d) {
            MapOf(d, "FIELD").UserData[0] = 4;
            AddWav(d, "BELL", "theirs.wav");
        });
    EXPECT_NE(merge.Status, 0);
    const nlohmann::json conflicts = Conflicts();
    ASSERT_EQ(conflicts.size(), 2u) << conflicts.dump();
    // The order of the list is part of the check: BELL comes before FIELD, although both edits
    // touch FIELD first.
    EXPECT_EQ(conflicts[0]["Text"],
              "wav BELL: added by both sides with different contents; ours kept");
    EXPECT_EQ(conflicts[1]["Text"],
              "map FIELD: removed by ours, changed by theirs; ours kept (removed)");
    EXPECT_EQ(In(Program() + " info game.dat").Status, 0);
}

TEST_F(TeamRepository, ScriptTextMergesLineByLineAndOverlappingLinesConflict) {
    const Edit ours = [](GameDatabase& d) {
        Scripts(d).SourceText = "SUB A1()\rEND SUB\rSUB B()\rEND SUB\rSUB C()\rEND SUB";
    };
    const Edit theirs = [](GameDatabase& d) {
        Scripts(d).SourceText = "SUB A()\rEND SUB\rSUB B()\rEND SUB\rSUB C3()\rEND SUB";
    };
    const test::RunResult merge = MergeBranches(ours, theirs);
    EXPECT_EQ(merge.Status, 0) << merge.Err;
    GameDatabase merged;
    ASSERT_TRUE(merged.Load(File()));
    EXPECT_EQ(Scripts(merged).SourceText, "SUB A1()\rEND SUB\rSUB B()\rEND SUB\rSUB C3()\rEND SUB");

    // Both now change the middle procedure's first line.
    ASSERT_EQ(
        In("git checkout -q main && git merge -q ours && git branch -q -D ours theirs").Status, 0);
    const test::RunResult overlap = MergeBranches(
        [](GameDatabase& d) {
            Scripts(d).SourceText = "SUB A1()\rEND SUB\rSUB BO()\rEND SUB\rSUB C3()\rEND SUB";
        },
        [](GameDatabase& d) {
            Scripts(d).SourceText = "SUB A1()\rEND SUB\rSUB BT()\rEND SUB\rSUB C3()\rEND SUB";
        });
    EXPECT_NE(overlap.Status, 0);
    EXPECT_NE(
        overlap.Err.find("conflict: scripts GAME_SCRIPTS: SourceText line 3 [\"SUB B()\"] "
                         "-> [\"SUB BO()\"] (ours), [\"SUB B()\"] -> [\"SUB BT()\"] (theirs)"),
        std::string::npos)
        << overlap.Err;
}

TEST_F(TeamRepository, GitDiffOfACommittedChangeShowsTheChangedField) {
    Branch("paint", [](GameDatabase& d) { MapOf(d, "TOWN").Cell(3, 4).GroundTile = 2; });
    // This compares two commits, so git converts both stored versions to text with the configured
    // command. Without --exit-code, git diff exits with 0 even when it finds differences.
    const test::RunResult diff = In("git diff main paint");
    EXPECT_EQ(diff.Status, 0) << diff.Err;
    // Git prints this phrase when it has no text form for a file it takes as binary.
    EXPECT_EQ(diff.Out.find("Binary files"), std::string::npos) << diff.Out;
    // The leading newline and sign tie the match to a whole added line of the diff, not to a
    // context line that holds the same field.
    EXPECT_NE(diff.Out.find("\n+          \"GroundTile\": 2,"), std::string::npos) << diff.Out;
    EXPECT_NE(diff.Out.find("\n-          \"GroundTile\": 0,"), std::string::npos);
}

// Runs diff and merge on plain files in the scratch directory, with no repository.
class DiffCommand : public ::testing::Test {
protected:
    // Each file is built anew from BaseGame, so two saved files differ by their edits alone.
    void Save(const std::string& name, const Edit& edit) {
        GameDatabase database;
        BaseGame(database);
        edit(database);
        ASSERT_TRUE(database.Save(run_.PathOf(name)));
    }
    test::TarneditRunner run_;
};

TEST_F(DiffCommand, PrintsEachDifferenceAndExitsAsDiffDoes) {
    Save("base.dat", [](GameDatabase&) {});
    struct Case {
        const char* What;
        Edit Change;
        std::string Out;
    };
    // Out is the entire expected output. An empty one also means that the databases are equal,
    // which decides the exit status checked below.
    const std::vector<Case> cases{
        {"equal", [](GameDatabase&) {}, ""},
        {"a cell", [](GameDatabase& d) { MapOf(d, "TOWN").Cell(3, 4).GroundTile = 2; },
         "map TOWN: cell (3, 4) GroundTile 0 -> 2\n"},
        {"a field and an addition",
         [](GameDatabase& d) {
             Mage(d).Description = "wise";
             AddWav(d, "BELL", "bell.wav");
         },
         "class MAGE: Description \"\" -> \"wise\"\nwav BELL: added\n"},
        {"a removal", [](GameDatabase& d) { d.Remove("FIELD"); }, "map FIELD: removed\n"},
    };
    for (const Case& c : cases) {
        // Each round overwrites new.dat. The checks after the loop use the one left by the last
        // case, the removal of FIELD, so a case added at the end would change what they see.
        Save("new.dat", c.Change);
        const test::RunResult diff =
            run_.Tarnedit("diff " + run_.Quoted("base.dat") + " " + run_.Quoted("new.dat"));
        // 0 for equal and 1 for different, as with diff; 2 is kept for errors, which the damaged
        // inputs test checks.
        EXPECT_EQ(diff.Status, c.Out.empty() ? 0 : 1) << c.What << diff.Err;
        EXPECT_EQ(diff.Out, c.Out) << c.What;
    }
    // The same as JSON, and against a split dump of the new database.
    ASSERT_EQ(
        run_.Tarnedit("dump " + run_.Quoted("new.dat") + " --split " + run_.Quoted("split")).Status,
        0);
    // One side is a binary database and the other a directory of JSON files, so the two forms can
    // be compared with each other.
    const test::RunResult json =
        run_.Tarnedit("diff " + run_.Quoted("base.dat") + " " + run_.Quoted("split") + " --json");
    EXPECT_EQ(json.Status, 1) << json.Err;
    const nlohmann::json array = nlohmann::json::parse(json.Out);
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0]["Subject"], "map FIELD");
    EXPECT_EQ(array[0]["Change"], "removed");
}

TEST_F(DiffCommand, MergeWritesTheResultInTheFormOfTheFileItReplaces) {
    Save("base.dat", [](GameDatabase&) {});
    Save("ours.dat", [](GameDatabase& d) { Mage(d).LifePoints = 12; });
    Save("theirs.dat", [](GameDatabase& d) { MapOf(d, "TOWN").Cell(1, 2).GroundTile = 3; });
    // The expected result, made directly with both edits instead of by a merge.
    Save("both.dat", [](GameDatabase& d) {
        Mage(d).LifePoints = 12;
        MapOf(d, "TOWN").Cell(1, 2).GroundTile = 3;
    });
    // The redirection is inside the parentheses that Shell puts around the command, so the dump
    // goes to ours.json and not to the captured output.
    ASSERT_EQ(run_.Shell("'" + std::string(TARNEDIT_EXECUTABLE) + "' dump " +
                         run_.Quoted("ours.dat") + " >" + run_.Quoted("ours.json"))
                  .Status,
              0);
    ASSERT_EQ(
        run_.Tarnedit("dump " + run_.Quoted("ours.dat") + " --split " + run_.Quoted("ours")).Status,
        0);
    // The same database in three forms: binary, one JSON file and a split directory. The second
    // argument of merge is both an input and the place of the result, so each round changes its
    // own copy.
    for (const char* ours : {"ours.dat", "ours.json", "ours"}) {
        const test::RunResult merge =
            run_.Tarnedit("merge " + run_.Quoted("base.dat") + " " + run_.Quoted(ours) + " " +
                          run_.Quoted("theirs.dat"));
        EXPECT_EQ(merge.Status, 0) << ours << merge.Err;
        const test::RunResult diff =
            run_.Tarnedit("diff " + run_.Quoted("both.dat") + " " + run_.Quoted(ours));
        EXPECT_EQ(diff.Status, 0) << ours << diff.Out << diff.Err;
    }
    // The diff above would accept a result in any form, so these lines check that each kept its
    // own. The binary one must even match byte for byte what Save wrote for the same contents.
    EXPECT_EQ(test::Slurp(run_.PathOf("ours.json")).substr(0, 1), "{");
    EXPECT_TRUE(fs::exists(run_.PathOf("ours/database.json")));
    EXPECT_EQ(test::Slurp(run_.PathOf("ours.dat")), test::Slurp(run_.PathOf("both.dat")));
}

TEST_F(DiffCommand, DamagedInputsGiveOneErrorLineAndWriteNothing) {
    Save("good.dat", [](GameDatabase&) {});
    std::string damaged = test::Slurp(run_.PathOf("good.dat"));
    // Only the copy in memory is changed, so good.dat stays whole for the comparisons below.
    damaged[8] = '\x7F';  // the first record's type
    std::ofstream(run_.PathOf("damaged.dat"), std::ios::binary) << damaged;
    std::ofstream(run_.PathOf("broken.json"), std::ios::binary) << "{\"Reserved\": 0,";
    // No file named missing.dat is ever written; it covers a path that does not exist.
    for (const char* bad : {"damaged.dat", "broken.json", "missing.dat"}) {
        const test::RunResult diff =
            run_.Tarnedit("diff " + run_.Quoted("good.dat") + " " + run_.Quoted(bad));
        EXPECT_EQ(diff.Status, 2) << bad;
        EXPECT_TRUE(diff.Out.empty()) << bad;
        EXPECT_EQ(std::count(diff.Err.begin(), diff.Err.end(), '\n'), 1) << bad << diff.Err;
        EXPECT_NE(diff.Err.find(bad), std::string::npos) << diff.Err;

        const std::string before = test::Slurp(run_.PathOf("good.dat"));
        // With good.dat as both base and ours, it is the file the merge would replace, so its
        // bytes are compared before and after.
        const test::RunResult merge =
            run_.Tarnedit("merge " + run_.Quoted("good.dat") + " " + run_.Quoted("good.dat") + " " +
                          run_.Quoted(bad));
        EXPECT_EQ(merge.Status, 2) << bad;
        EXPECT_EQ(std::count(merge.Err.begin(), merge.Err.end(), '\n'), 1) << merge.Err;
        EXPECT_EQ(test::Slurp(run_.PathOf("good.dat")), before);
        EXPECT_FALSE(fs::exists(run_.PathOf("good.dat.conflicts.json")));
    }
    // Too few arguments count as an error too, with 2 and not the 1 that means a difference.
    EXPECT_EQ(run_.Tarnedit("diff " + run_.Quoted("good.dat")).Status, 2);
    EXPECT_EQ(run_.Tarnedit("merge " + run_.Quoted("good.dat")).Status, 2);
}

}  // namespace
}  // namespace tarn
