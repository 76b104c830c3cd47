// tarnedit load, dump --split and --version, run as a team's scripts run
// them; and the installed program with its desktop entry, icon and manual.
#include <gtest/gtest.h>

#include <sstream>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/map_resource.h"
#include "database/records/media_resource.h"
#include "database/records/scripts_resource.h"
#include "database/records/show_resource.h"
#include "tarnedit_runner.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Saves a small database, runs the program's verbs on it through a shell, and checks their exit
// status, their output and the files they write. Most tests begin with SaveGame, whose returned
// bytes are the reference that a dump and load must reproduce exactly. The last test instead
// installs the built program under a scratch prefix and checks the installed files, using the
// program's own help as the list of verbs its manual must cover. Each test has its own runner and
// so its own directory.
class TextCommands : public ::testing::Test {
protected:
    // A small database of several kinds, saved as game.dat.
    std::string SaveGame() {
        GameDatabase database;
        database.Reserved = 5;
        // This number must reach the dump unchanged, since the bad input test looks for it there
        // as text.
        database.IndexCounter = 100;
        NewDatabase(database);
        // NewDatabase puts the scripts resource first. Its carriage returns must survive the way
        // through JSON.
        static_cast<ScriptsResource&>(database.At(0)).SourceText = "SUB MAIN()\rEND SUB\r";
        auto map = std::make_unique<MapResource>();
        map->SetResourceName("TOWN");
        map->Index = 3;
        map->Cell(1, 0).Attribute = 6;
        // Raw bytes, some of them not printable, which the JSON form must carry without loss.
        map->SetAttributeData(1, 0, {0xAB, 0x01, 0xFF});
        database.Add(std::move(map));
        auto cls = std::make_unique<ClassResource>();
        cls->SetResourceName("MAGE");
        // The byte E9 alone is not valid UTF-8, while JSON text is, so the dump has to encode it
        // in a way that load turns back into the same single byte.
        cls->Description = "caf\xE9";
        database.Add(std::move(cls));
        // Left without a name on purpose of the split dump, which must still find a file name for
        // it.
        database.Add(std::make_unique<WavResource>());
        auto show = std::make_unique<ShowResource>();
        show->SetResourceName("INTRO");
        show->Cast[0].Actions = {{3, 10, 20}};
        database.Add(std::move(show));
        // EXPECT and not ASSERT, because the function returns a value.
        EXPECT_TRUE(database.Save(run_.PathOf("game.dat")));
        return test::Slurp(run_.PathOf("game.dat"));
    }

    test::TarneditRunner run_;
};

TEST_F(TextCommands, HelpListsLoadAndVersionNamesTheProjectVersion) {
    const test::RunResult help = run_.Tarnedit("--help");
    EXPECT_EQ(help.Status, 0);
    for (const char* line :
         {"load JSON DATABASE [--force]", "dump FILE [--split DIR]", "--version"}) {
        EXPECT_NE(help.Out.find(line), std::string::npos) << line;
    }
    const test::RunResult version = run_.Tarnedit("--version");
    EXPECT_EQ(version.Status, 0);
    // Compares the whole output with the version given by the build, so an extra word or line
    // fails.
    EXPECT_EQ(version.Out, std::string("tarnedit ") + TARNEDIT_VERSION + "\n");
}

TEST_F(TextCommands, DumpThenLoadRebuildsTheFileInBothLayouts) {
    const std::string original = SaveGame();
    // The && keeps load from running after a failed dump, so the one status covers both steps.
    const test::RunResult dump =
        run_.Shell("'" + std::string(TARNEDIT_EXECUTABLE) + "' dump " + run_.Quoted("game.dat") +
                   " >" + run_.Quoted("game.json") + " && '" + TARNEDIT_EXECUTABLE + "' load " +
                   run_.Quoted("game.json") + " " + run_.Quoted("fromjson.dat"));
    ASSERT_EQ(dump.Status, 0) << dump.Err;
    EXPECT_EQ(test::Slurp(run_.PathOf("fromjson.dat")), original);

    const test::RunResult split =
        run_.Tarnedit("dump " + run_.Quoted("game.dat") + " --split " + run_.Quoted("game"));
    ASSERT_EQ(split.Status, 0) << split.Err;
    // The split form writes its files and leaves standard output empty.
    EXPECT_TRUE(split.Out.empty());
    // A resource goes to a directory named for its kind, in a file with its own name; the wav
    // without a name becomes (unnamed).
    EXPECT_TRUE(fs::exists(run_.PathOf("game/map/TOWN.json")));
    EXPECT_TRUE(fs::exists(run_.PathOf("game/wav/(unnamed).json")));
    const test::RunResult load =
        run_.Tarnedit("load " + run_.Quoted("game") + " " + run_.Quoted("fromsplit.dat"));
    ASSERT_EQ(load.Status, 0) << load.Err;
    EXPECT_EQ(test::Slurp(run_.PathOf("fromsplit.dat")), original);
}

// Progress goes to a terminal only: under a pseudo-terminal the verbs draw
// and erase a status line; on a pipe, or with --quiet, nothing extra.
TEST_F(TextCommands, ProgressLineOnATerminalOnly) {
    // Only the saved file is needed here, not its bytes.
    SaveGame();
    const std::string program = "'" + std::string(TARNEDIT_EXECUTABLE) + "'";
    // The order matters: load reads the split directory that the first verb writes. Each verb runs
    // three times, so load needs --force once again.dat exists. The last two send their output
    // away, which leaves only the status line to be seen.
    const std::string verbs[] = {
        "dump " + run_.Quoted("game.dat") + " --split " + run_.Quoted("split"),
        "load --force " + run_.Quoted("split") + " " + run_.Quoted("again.dat"),
        "dump " + run_.Quoted("game.dat") + " >/dev/null",
        "check " + run_.Quoted("game.dat") + " >/dev/null",
    };
    for (const std::string& verb : verbs) {
        SCOPED_TRACE(verb);
        auto underTerminal = [&](const std::string& extra) {
            // script gives the command a terminal and copies what it showed.
            return run_.Shell("TARNEDIT_PROGRESS_DELAY_MS=0 script -qec \"" + program + " " + verb +
                              extra + "\" /dev/null");
        };
        const test::RunResult shown = underTerminal("");
        // The carriage return goes back to the start of the line and the escape sequence erases to
        // its end, so this marks a status line being cleared.
        EXPECT_NE(shown.Out.find("\r\033[K"), std::string::npos) << shown.Out;
        EXPECT_NE(shown.Out.find(" s"), std::string::npos) << shown.Out;
        const test::RunResult quiet = underTerminal(" --quiet");
        EXPECT_EQ(quiet.Out.find("\033[K"), std::string::npos) << quiet.Out;
        // Shell sends errors to a file, so the program has no terminal there and must not draw,
        // even with the delay at 0.
        const test::RunResult piped =
            run_.Shell("TARNEDIT_PROGRESS_DELAY_MS=0 " + program + " " + verb);
        EXPECT_EQ(piped.Err.find("\033[K"), std::string::npos) << piped.Err;
    }
}

TEST_F(TextCommands, LoadReplacesAFileOnlyWhenForced) {
    const std::string original = SaveGame();
    ASSERT_EQ(
        run_.Tarnedit("dump " + run_.Quoted("game.dat") + " --split " + run_.Quoted("game")).Status,
        0);
    // This is no database at all, so the refusal must come from the file being there and not from
    // what it holds.
    std::ofstream(run_.PathOf("kept.dat")) << "the designer's work";
    const test::RunResult refused =
        run_.Tarnedit("load " + run_.Quoted("game") + " " + run_.Quoted("kept.dat"));
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, "tarnedit: \"" + run_.PathOf("kept.dat") +
                               "\" already exists; give --force to replace it\n");
    EXPECT_EQ(test::Slurp(run_.PathOf("kept.dat")), "the designer's work");

    // The option comes before the paths here, although the usage line shows it last.
    const test::RunResult forced =
        run_.Tarnedit("load --force " + run_.Quoted("game") + " " + run_.Quoted("kept.dat"));
    EXPECT_EQ(forced.Status, 0) << forced.Err;
    EXPECT_EQ(test::Slurp(run_.PathOf("kept.dat")), original);
}

TEST_F(TextCommands, BadInputGivesOneLineAndNoFile) {
    SaveGame();
    ASSERT_EQ(run_.Shell("'" + std::string(TARNEDIT_EXECUTABLE) + "' dump " +
                         run_.Quoted("game.dat") + " >" + run_.Quoted("game.json"))
                  .Status,
              0);
    const std::string good = test::Slurp(run_.PathOf("game.json"));
    // Makes a bad document by changing the first match in a good one. If the text is no longer in
    // the dump, the case fails here with its name, instead of loading a document that was never
    // spoiled.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* Name;
        std::string Document;
        std::string Arguments;  // besides the document and the target
        std::string Error;
    };
    // The indexes follow the order in SaveGame: two resources from NewDatabase, then the map at 2
    // and the class at 3. In the first case the text is 13 characters long and ends where a value
    // is due, so the error is at column 14. The value 300 does not fit the range of 0 to 255.
    const Case cases[] = {
        {"not_json", "{\"Reserved\": ", "",
         "tarnedit: " + run_.PathOf("bad.json") + ": not JSON: parse error at line 1, column 14"},
        {"missing", with("\"IndexCounter\": 100,", ""), "",
         "tarnedit: " + run_.PathOf("bad.json") + ": IndexCounter: missing\n"},
        {"unknown_type", with("\"Type\": \"class\"", "\"Type\": \"spell\""), "",
         "tarnedit: " + run_.PathOf("bad.json") +
             ": Resources[3].Type: unknown resource type \"spell\"\n"},
        {"cell_walls", with("\"Walls\": 0", "\"Walls\": 300"), "",
         "tarnedit: " + run_.PathOf("bad.json") +
             ": Resources[2].Cells[0].Walls: 300 is outside 0 to 255\n"},
        {"usage", good, "extra", "tarnedit: usage: tarnedit load JSON DATABASE [--force]\n"},
        {"no_input", good, "--nothing", "tarnedit: usage: tarnedit load JSON DATABASE [--force]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(run_.PathOf("bad.json"), std::ios::binary) << c.Document;
        const test::RunResult load = run_.Tarnedit("load " + run_.Quoted("bad.json") + " " +
                                                   run_.Quoted("out.dat") + " " + c.Arguments);
        EXPECT_EQ(load.Status, 1);
        EXPECT_TRUE(load.Out.empty());
        // Only the start is compared, because the parse error goes on with words that the case
        // does not fix.
        EXPECT_EQ(load.Err.substr(0, c.Error.size()), c.Error);
        // The first newline must be the last character, so the message is exactly one line.
        EXPECT_EQ(load.Err.find('\n'), load.Err.size() - 1) << load.Err;
        EXPECT_FALSE(fs::exists(run_.PathOf("out.dat")));
    }
}

// The verbs --help lists, by name.
std::vector<std::string> HelpVerbs(const std::string& help) {
    // Takes the lines indented by exactly two spaces, which leaves out deeper continuation lines
    // and options that begin with a dash. From "  load JSON DATABASE" it keeps "load". A help text
    // without "Commands:" makes substr throw, which fails the calling test.
    std::vector<std::string> verbs;
    std::istringstream lines(help.substr(help.find("Commands:")));
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ' && line[2] != '-') {
            // With no space after the verb, find gives npos and the count stays huge, so substr
            // takes the rest of the line.
            verbs.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return verbs;
}

// Asks the shell whether a tool can be found, so that checks needing an optional tool are passed
// over on a machine without it.
bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(TextCommands, InstallPutsTheProgramDesktopEntryIconAndManualInPlace) {
    const fs::path prefix = run_.Dir() / "prefix";
    // Installs from the existing build tree, which must already be built, into the scratch
    // directory, so nothing on the machine is changed.
    const test::RunResult install =
        run_.Shell("'" + std::string(TARN_CMAKE_COMMAND) + "' --install '" + TARN_BINARY_DIR +
                   "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(install.Status, 0) << install.Out << install.Err;

    const fs::path program = prefix / "bin/tarnedit";
    ASSERT_TRUE(fs::exists(program));
    EXPECT_EQ(run_.Shell("'" + program.string() + "' --version").Out,
              std::string("tarnedit ") + TARNEDIT_VERSION + "\n");
    // The installed program runs scripts with its own emulator module, not
    // the build tree's.
    std::ofstream(run_.Dir() / "add.bas", std::ios::binary) << test::kAddTwoScript;
    // LD_DEBUG=files makes the dynamic loader list on standard error the libraries it opens, while
    // the script's answer, 2 + 3 = 5, stays alone on standard output.
    const test::RunResult script = run_.Shell("LD_DEBUG=files '" + program.string() + "' run '" +
                                              (run_.Dir() / "add.bas").string() + "' ADDTWO 2 3");
    EXPECT_EQ(script.Out, "result: 5\n") << script.Err;
    // Searched in two parts because the library directory may have a longer name, such as lib64.
    EXPECT_NE(script.Err.find(prefix.string() + "/lib"), std::string::npos) << script.Err;
    EXPECT_NE(script.Err.find("/tarnedit/libtarn_emulator.so"), std::string::npos);

    const fs::path desktop = prefix / "share/applications/tarnedit.desktop";
    ASSERT_TRUE(fs::exists(desktop));
    const std::string entry = test::Slurp(desktop);
    // The newlines on both sides make this match a whole line, so a longer command would fail.
    EXPECT_NE(entry.find("\nExec=tarnedit\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=tarnedit\n"), std::string::npos);
    if (Installed("desktop-file-validate")) {
        const test::RunResult valid =
            run_.Shell("desktop-file-validate '" + desktop.string() + "'");
        EXPECT_EQ(valid.Status, 0);
        EXPECT_EQ(valid.Out + valid.Err, "");
    }

    // A 64 x 64 PNG: the signature, then the header chunk's width and height.
    const std::string icon = test::Slurp(prefix / "share/icons/hicolor/64x64/apps/tarnedit.png");
    // A missing file reads as an empty string, and this stops the test before substr would throw
    // on it.
    ASSERT_GT(icon.size(), 24u);
    EXPECT_EQ(icon.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // Bytes 12 to 15 name the chunk, and the width and height follow as four bytes each, highest
    // first; hexadecimal 40 is 64. The length must be given, as the string would otherwise end at
    // its first zero byte.
    EXPECT_EQ(icon.substr(12, 12), std::string("IHDR\0\0\0\x40\0\0\0\x40", 12));

    const fs::path manual = prefix / "share/man/man1/tarnedit.1";
    ASSERT_TRUE(fs::exists(manual));
    const std::string page = test::Slurp(manual);
    EXPECT_NE(page.find(std::string("\"tarnedit ") + TARNEDIT_VERSION + "\""), std::string::npos);
    const std::vector<std::string> verbs = HelpVerbs(run_.Tarnedit("--help").Out);
    // Guards the loop below: if the help were misread and gave no verbs, the loop would check
    // nothing and still pass.
    EXPECT_GE(verbs.size(), 9u);
    for (const std::string& verb : verbs) {
        // Each verb needs its own entry at the start of a line in the manual's source. The space
        // after the name keeps a longer verb from matching.
        EXPECT_NE(page.find("\n.BI \"" + verb + " "), std::string::npos) << verb;
    }
    for (const char* section : {".SH EXIT STATUS", ".SH COMMANDS", ".SH OPTIONS"}) {
        EXPECT_NE(page.find(section), std::string::npos) << section;
    }
    if (Installed("groff")) {
        // Turns on all warnings and prints no page, so anything on standard error is a fault in
        // the markup.
        const test::RunResult groff = run_.Shell("groff -ww -man -z '" + manual.string() + "'");
        EXPECT_EQ(groff.Status, 0);
        EXPECT_EQ(groff.Err, "");
    }
    if (Installed("man")) {
        // The fixed width makes the layout, and with it any warnings about it, independent of the
        // terminal.
        const test::RunResult man =
            run_.Shell("MANWIDTH=80 man --warnings -l '" + manual.string() + "'");
        EXPECT_EQ(man.Status, 0);
        EXPECT_EQ(man.Err, "");
        EXPECT_NE(man.Out.find("EXIT STATUS"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarn
