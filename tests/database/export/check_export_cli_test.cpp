// The check and export verbs of tarnedit, run as a program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/game_database.h"
#include "database/records/class_resource.h"
#include "database/records/media_resource.h"
#include "database/records/object_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_name.h"
#include "database/records/scripts_resource.h"
#include "test_support.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Status stays -1 unless the shell ended by a normal exit, so a run that was killed or never
// started cannot match an expected exit code of 0, 1 or 2.
struct ProgramRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The bytes are copied one for one with no line-end translation, so a '\r' written by the program
// is still there for the tests that look for it.
std::string Text(const fs::path& path) {
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs tarnedit with arguments in directory, standard input from /dev/null;
// behind prefix (a watchdog, say) when given.
ProgramRun Tarnedit(const fs::path& directory, const std::string& arguments,
                    const std::string& prefix = "") {
    // The directory and the binary stand in single quotes, so neither path may contain one. The
    // arguments are left bare for the shell to split into words, and a prefix must bring its own
    // trailing space. The redirections belong to the command after &&, so out.txt and err.txt are
    // created inside directory, once cd has succeeded.
    const std::string command = "cd '" + directory.string() + "' && " + prefix +
                                "'" TARNEDIT_BINARY "' " + arguments +
                                " >out.txt 2>err.txt </dev/null";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    // The value from system() is a wait status, not an exit code, and has to be unpacked with the
    // wait macros before it can be compared with 0, 1 or 2.
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = Text(directory / "out.txt");
    run.Err = Text(directory / "err.txt");
    // The captures go once they have been read, so the next run in the same directory starts
    // without them and they are not mistaken for files the program wrote.
    fs::remove(directory / "out.txt");
    fs::remove(directory / "err.txt");
    return run;
}

// Returns void because the ASSERT macros need that. A failed one leaves only this helper, and the
// calling test goes on.
void SaveNewDatabase(const fs::path& path, bool withBrokenClass) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    if (withBrokenClass) {
        // The class gets a name and nothing else. Its two absent sprite images are what produce
        // the two HERO lines, male before female, that the check and export tests expect.
        auto hero = std::make_unique<ClassResource>();
        hero->SetResourceName("HERO");
        ASSERT_TRUE(database.Add(std::move(hero)));
    }
    ASSERT_TRUE(database.Save(path.string()));
}

TEST(CheckCommand, CleanDatabaseExitsZeroWithNothingOnOutput) {
    TempDir dir;
    SaveNewDatabase(dir / "game.db", false);
    const ProgramRun run = Tarnedit(dir.Path(), "check game.db");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    // Not a terminal: no progress, no control characters.
    EXPECT_EQ(run.Err.find('\r'), std::string::npos) << run.Err;
}

// The findings go to standard output, compared whole so that an extra line or another order fails,
// while the closing summary goes to standard error and stays out of the list.
TEST(CheckCommand, ErrorLinesGoToOutputAndExitIsOne) {
    TempDir dir;
    SaveNewDatabase(dir / "game.db", true);
    const ProgramRun run = Tarnedit(dir.Path(), "check game.db");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out,
              "HERO: Valid Male Sprite Image Required!\n"
              "HERO: Valid Female Sprite Image Required!\n");
    EXPECT_NE(run.Err.find("One or more errors were found."), std::string::npos) << run.Err;
}

// Status 2 means the command could not be carried out, as opposed to 1 for a check that found
// errors. It covers a file that cannot be loaded, a verb without a file name and a verb with two
// of them.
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

// Standard input is /dev/null, so nobody can answer the question. The export has to take that as
// No, say so on standard error, return 1 and leave the database byte for byte as it was.
TEST(ExportCommand, WithoutYesAndWithoutTerminalTheAnswerIsNo) {
    TempDir dir;
    SaveNewDatabase(dir / "game.db", false);
    const Bytes before = ReadFile(dir / "game.db");
    const ProgramRun run = Tarnedit(dir.Path(), "export game.db");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("resources.  Continue? No"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadFile(dir / "game.db"), before);
}

// With --yes the question is passed, and the export then stops because this new database has no
// tile image loaded. The reason belongs to no resource line, so it appears on standard error and
// the output stays empty. The option stands before the file name here and after it in the other
// tests, which covers both orders.
TEST(ExportCommand, FailureIsReportedAndLeavesTheFileAsItWas) {
    TempDir dir;
    SaveNewDatabase(dir / "game.db", false);
    const Bytes before = ReadFile(dir / "game.db");
    const ProgramRun run = Tarnedit(dir.Path(), "export --yes game.db");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("Error: Tile image is not loaded!"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadFile(dir / "game.db"), before);
}

TEST(ExportCommand, CheckErrorsAreListedOnOutput) {
    TempDir dir;
    SaveNewDatabase(dir / "game.db", true);
    const ProgramRun run = Tarnedit(dir.Path(), "export game.db --yes");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out,
              "HERO: Valid Male Sprite Image Required!\n"
              "HERO: Valid Female Sprite Image Required!\n");
}

// A 24-bit bitmap file whose 50 x 50 squares each have one colour.
Bytes TileBitmap(int width, int height, std::uint8_t (*colour)(int column, int row, int channel)) {
    // Bitmap rows are padded to a multiple of four bytes. A width of 150 needs 450 bytes of
    // colour, and (450 + 3) / 4 * 4 gives 452.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    ByteBuilder bmp;
    // The pixels start at 54, after a file header of 14 bytes and an information header of 40. For
    // 150 x 100 the file size is 54 + 452 * 100 = 45254.
    bmp.U8('B').U8('M').U32(54 + rowSize * height).U32(0).U32(54);
    bmp.U32(40).U32(width).U32(height).U16(1).U16(24).U32(0).U32(rowSize * height);
    bmp.U32(2835).U32(2835).U32(0).U32(0);
    for (int y = height - 1; y >= 0; --y) {  // bottom-up
        for (int x = 0; x < width; ++x) {
            // Channels count red, green, blue as 0, 1, 2, but the file stores blue first, hence
            // the order 2, 1, 0.
            bmp.U8(colour(x / 50, y / 50, 2))
                .U8(colour(x / 50, y / 50, 1))
                .U8(colour(x / 50, y / 50, 0));
        }
        // Fills the row up to rowSize, two bytes at a width of 150. Without them each following
        // row would be read shifted.
        bmp.Zeros(rowSize - width * 3);
    }
    return bmp.Get();
}

// Gives each square of the 3 x 2 test image its own colour, so a swapped row, column or channel
// shows up. Column 2, row 1 is (90, 70, 33). The cast wraps from column 7 or row 5 on, where a
// value passes 255.
std::uint8_t SquareColour(int column, int row, int channel) {
    const int values[3] = {10 + column * 40, 20 + row * 50, 30 + column + row};
    return static_cast<std::uint8_t>(values[channel]);
}

TEST(ExportCommand, WritesEveryFileOfAGameWithItsMediaAndScripts) {
    TempDir dir;
    {
        GameDatabase database;
        ASSERT_TRUE(NewDatabase(database));
        auto* scripts = dynamic_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"));
        // Script lines end in a bare '\r'. SWORD below refers to this function as OnLook, in
        // another case than the source spells it.
        scripts->SourceText =
            "FUNCTION ONLOOK(A AS LONG, B AS LONG) AS LONG\rONLOOK = A + B\rEND FUNCTION\r";
        auto* options = dynamic_cast<OptionsResource*>(database.Find("GAME_OPTIONS"));
        options->GameId = "Quest";
        options->TileImage = "TILES";
        auto tiles = std::make_unique<ImageResource>();
        tiles->SetResourceName("TILES");
        tiles->FileName = "Tiles.bmp";
        ASSERT_TRUE(database.Add(std::move(tiles)));
        auto beep = std::make_unique<WavResource>();
        beep->SetResourceName("BEEP");
        beep->FileName = "beep.wav";
        ASSERT_TRUE(database.Add(std::move(beep)));
        auto sword = std::make_unique<ObjectResource>();
        sword->SetResourceName("SWORD");
        sword->LookScript = "OnLook";
        ASSERT_TRUE(database.Add(std::move(sword)));
        ASSERT_TRUE(database.Save((dir / "game.db").string()));
    }
    std::filesystem::create_directories(dir / "Quest");
    WriteFile(dir / "Quest" / "Tiles.bmp", TileBitmap(150, 100, SquareColour));
    // The file exists and can be read but is no sound. That gives a warning and lets the export
    // finish, unlike the media in the HostileMediaFiles test, which cannot be read and make the
    // export fail.
    WriteFile(dir / "Quest" / "beep.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});

    const ProgramRun run = Tarnedit(dir.Path(), "export game.db --yes");
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    // The open's warning is listed; it does not stop the export.
    EXPECT_EQ(run.Out, "BEEP: Warning: Unable to load wav file \"Quest\\beep.wav\"\n");
    EXPECT_NE(run.Err.find("Export of game database \"game.db\" successfull!"), std::string::npos)
        << run.Err;
    // The GameId Quest names the output files in lower case, while the media directory keeps its
    // spelling. The client file and update.dat land in that directory, the server file beside the
    // database.
    EXPECT_TRUE(fs::exists(dir / "Quest" / "quest.cnt"));
    EXPECT_TRUE(fs::exists(dir / "quest.svr"));
    EXPECT_TRUE(fs::exists(dir / "Quest" / "update.dat"));
    EXPECT_FALSE(fs::exists(dir / "temp.bas"));

    // The database is loaded again from disk because the export stores its results there, among
    // them the tile colours checked below.
    GameDatabase saved;
    ASSERT_TRUE(saved.Load((dir / "game.db").string()));
    for (const auto& resource : saved.Resources()) EXPECT_TRUE(resource->IsActive());
    auto* options = dynamic_cast<OptionsResource*>(saved.Find("GAME_OPTIONS"));
    // The 150 x 100 picture holds 3 x 2 squares of 50 pixels, and entry 0 comes before them, which
    // makes 7.
    ASSERT_EQ(options->TileCount(), 7);
    for (int i = 1; i < 7; ++i) {
        // Entries run along the rows from 1. Entry 5 gives column 4 % 3 = 1 and row 4 / 3 = 1, so
        // its colour is (50, 70, 32).
        const int column = (i - 1) % 3;
        const int row = (i - 1) / 3;
        EXPECT_EQ(options->TileTable[i].Red, SquareColour(column, row, 0)) << i;
        EXPECT_EQ(options->TileTable[i].Green, SquareColour(column, row, 1)) << i;
        EXPECT_EQ(options->TileTable[i].Blue, SquareColour(column, row, 2)) << i;
    }
    // The server file carries the compiled code: 4 bytes of Reserved, then
    // the scripts record first with a non-empty image.
    const Bytes server = ReadFile(dir / "quest.svr");
    // Must come before the reads below. It guarantees the 4 leading bytes, 7 bytes of the record,
    // the 4 of the code length and at least one more.
    ASSERT_GT(server.size(), 4u + 7u + 4u);
    EXPECT_EQ(server[4 + 2], 4);
    // The length is little-endian at offset 4 + 7 = 11. The top byte is widened to unsigned before
    // the shift, since a value of 0x80 or more moved up by 24 does not fit a signed int.
    const std::uint32_t codeLength = server[11] | server[12] << 8 | server[13] << 16 |
                                     static_cast<std::uint32_t>(server[14]) << 24;
    EXPECT_GT(codeLength, 0u);

    // A second run finds nothing to change.
    const Bytes client = ReadFile(dir / "Quest" / "quest.cnt");
    // This run starts from the database as the first export saved it, so identical files show that
    // exporting an unchanged game is repeatable.
    const ProgramRun again = Tarnedit(dir.Path(), "export game.db --yes");
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(ReadFile(dir / "Quest" / "quest.cnt"), client);
    EXPECT_EQ(ReadFile(dir / "quest.svr"), server);
}

TEST(CheckCommand, ScriptErrorsAndOpenWarningsAreListed) {
    TempDir dir;
    {
        GameDatabase database;
        ASSERT_TRUE(NewDatabase(database));
        // The parameter list is never closed, so the script cannot compile. The wording of the
        // resulting error is left open and only its GAME_SCRIPTS prefix is checked.
        dynamic_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"))->SourceText = "SUB BROKEN(\r";
        auto midi = std::make_unique<MidiResource>();
        midi->SetResourceName("SONG");
        midi->FileName = "song.mid";
        ASSERT_TRUE(database.Add(std::move(midi)));
        ASSERT_TRUE(database.Save((dir / "game.db").string()));
    }
    const ProgramRun run = Tarnedit(dir.Path(), "check game.db");
    EXPECT_EQ(run.Status, 1);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: the media warning has to come before the script errors. The test sets no GameId, and
    // the expected path begins right at the backslash.
    EXPECT_EQ(run.Out.rfind("SONG: Warning: Unable to load midi file \"\\song.mid\"\n", 0), 0u)
        << run.Out;
    EXPECT_NE(run.Out.find("\nGAME_SCRIPTS: "), std::string::npos) << run.Out;
}

// A media record whose file is no readable regular file: none, the media
// directory itself (an empty name), a directory, a FIFO, a device.
struct HostileMedia {
    ResourceType Type;
    std::uint8_t ImageKind;  // for images
    const char* FileName;
    const char* Word;  // of the open's warning
};

// Type must be one of Wav, Midi or Image. With another value media stays null and the calls at the
// end would dereference it. ImageKind is set while the pointer still has the image type, before it
// is moved into the base pointer.
std::unique_ptr<MediaResource> MakeMedia(const HostileMedia& c) {
    std::unique_ptr<MediaResource> media;
    if (c.Type == ResourceType::Wav) media = std::make_unique<WavResource>();
    if (c.Type == ResourceType::Midi) media = std::make_unique<MidiResource>();
    if (c.Type == ResourceType::Image) {
        auto image = std::make_unique<ImageResource>();
        image->ImageKind = c.ImageKind;
        media = std::move(image);
    }
    media->SetResourceName("HOSTILE");
    media->FileName = c.FileName;
    return media;
}

// Each case is opened by check, export and list: the file is a load failure
// of that one resource, listed as the open's warning (and, in the export, as a
// file that cannot be measured); nothing crashes, hangs or succeeds falsely.
// (The watchdog only keeps a hanging reader from stopping the suite.)
TEST(HostileMediaFiles, AreWarningsOfTheirResourceInCheckExportAndList) {
    // Four readers (bitmap, JPEG, wav, midi) each meet the same four names, 16 cases in all.
    const HostileMedia cases[] = {
        {ResourceType::Image, ImageResource::kBitmap, "", "image"},
        {ResourceType::Image, ImageResource::kJpeg, "", "image"},
        {ResourceType::Image, ImageResource::kBitmap, "folder", "image"},
        {ResourceType::Image, ImageResource::kJpeg, "folder", "image"},
        {ResourceType::Image, ImageResource::kBitmap, "fifo", "image"},
        {ResourceType::Image, ImageResource::kJpeg, "fifo", "image"},
        {ResourceType::Image, ImageResource::kBitmap, "zeros", "image"},
        {ResourceType::Image, ImageResource::kJpeg, "zeros", "image"},
        {ResourceType::Wav, 0, "", "wav"},
        {ResourceType::Wav, 0, "folder", "wav"},
        {ResourceType::Wav, 0, "fifo", "wav"},
        {ResourceType::Wav, 0, "zeros", "wav"},
        {ResourceType::Midi, 0, "", "midi"},
        {ResourceType::Midi, 0, "folder", "midi"},
        {ResourceType::Midi, 0, "fifo", "midi"},
        {ResourceType::Midi, 0, "zeros", "midi"},
    };
    // KILL cannot be caught or ignored, so even a stuck program ends after 120 seconds. The status
    // is then 137, which matches none of the expected ones. The trailing space separates the
    // prefix from the binary.
    const std::string watchdog = "timeout -s KILL 120 ";
    for (const HostileMedia& c : cases) {
        SCOPED_TRACE(std::string(c.Word) + " kind " + std::to_string(c.ImageKind) + " \"" +
                     c.FileName + "\"");
        TempDir dir;
        {
            GameDatabase database;
            ASSERT_TRUE(NewDatabase(database));
            auto* options = dynamic_cast<OptionsResource*>(database.Find("GAME_OPTIONS"));
            options->GameId = "Quest";
            // A good tile image is supplied so that the export gets past the tile check and
            // HOSTILE is the only resource left to fail.
            options->TileImage = "TILES";
            auto tiles = std::make_unique<ImageResource>();
            tiles->SetResourceName("TILES");
            tiles->FileName = "Tiles.bmp";
            ASSERT_TRUE(database.Add(std::move(tiles)));
            ASSERT_TRUE(database.Add(MakeMedia(c)));
            ASSERT_TRUE(database.Save((dir / "game.db").string()));
        }
        fs::create_directories(dir / "Quest" / "folder");
        // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever.
        ASSERT_EQ(::mkfifo((dir / "Quest" / "fifo").c_str(), 0600), 0);
        // /dev/zero never reports an end of file, so a loader that reads until the end would not
        // finish. A test for mere existence through the link would succeed.
        fs::create_symlink("/dev/zero", dir / "Quest" / "zeros");
        WriteFile(dir / "Quest" / "Tiles.bmp", TileBitmap(150, 100, SquareColour));
        // The warning shows the path with a backslash, as a database path, while the export's read
        // error further down shows it with a slash.
        const std::string warning = std::string("HOSTILE: Warning: Unable to load ") + c.Word +
                                    " file \"Quest\\" + c.FileName + "\"\n";

        const ProgramRun check = Tarnedit(dir.Path(), "check game.db", watchdog);
        EXPECT_EQ(check.Status, 0) << check.Err;
        EXPECT_EQ(check.Out, warning);

        // The warning alone leaves check at status 0, but the export must read the file's
        // contents, so it adds an error, returns 1 and writes no update.dat.
        const ProgramRun exported = Tarnedit(dir.Path(), "export game.db --yes", watchdog);
        EXPECT_EQ(exported.Status, 1) << exported.Err;
        EXPECT_EQ(exported.Out,
                  warning + "HOSTILE: Error reading file \"Quest/" + c.FileName + "\"!\n");
        EXPECT_EQ(exported.Err.find("successfull"), std::string::npos) << exported.Err;
        EXPECT_FALSE(fs::exists(dir / "Quest" / "update.dat"));

        // A resource whose media failed to load is still listed by type and name.
        const ProgramRun list = Tarnedit(dir.Path(), "list game.db", watchdog);
        EXPECT_EQ(list.Status, 0) << list.Err;
        EXPECT_NE(list.Out.find(std::string(" ") + c.Word + " HOSTILE\n"), std::string::npos)
            << list.Out;
    }
}

// A script text of many functions, so that a build takes a while.
std::string ManyFunctions(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The number goes into the name, the message and the factor, so no two functions are
        // alike. For i = 2 the function is F2, sends "Message F2" and returns A + B * 2.
        const std::string name = "F" + std::to_string(i);
        text += "FUNCTION " + name + "(A AS LONG, B AS LONG) AS LONG\rDIM I AS LONG\r";
        text += "FOR I = 1 TO 10\rIF A > B THEN SendPlayer(A, \"Message " + name + "\", 15)\r";
        text += "NEXT\r" + name + " = A + B * " + std::to_string(i) + "\rEND FUNCTION\r";
    }
    return text;
}

// A game with scripts and a tile image, its database saved as file in
// directory with the media directory gameId beside it.
void WriteScriptedGame(const fs::path& directory, const std::string& file,
                       const std::string& gameId, const std::string& scriptText) {
    GameDatabase database;
    ASSERT_TRUE(NewDatabase(database));
    dynamic_cast<ScriptsResource*>(database.Find("GAME_SCRIPTS"))->SourceText = scriptText;
    auto* options = dynamic_cast<OptionsResource*>(database.Find("GAME_OPTIONS"));
    options->GameId = gameId;
    // An export stops without a loaded tile image, so even a game meant only for its scripts needs
    // one.
    options->TileImage = "TILES";
    auto tiles = std::make_unique<ImageResource>();
    tiles->SetResourceName("TILES");
    tiles->FileName = "Tiles.bmp";
    ASSERT_TRUE(database.Add(std::move(tiles)));
    ASSERT_TRUE(database.Save((directory / file).string()));
    fs::create_directories(directory / gameId);
    WriteFile(directory / gameId / "Tiles.bmp", TileBitmap(150, 100, SquareColour));
}

// Two exports started together in one working directory build their scripts
// there with the same temporary file names. Each must wait for the other's
// build, and each writes exactly the server file it writes alone.
TEST(ExportCommand, TwoExportsInOneDirectoryEachWriteWhatALoneExportWrites) {
    const std::string text = ManyFunctions(150);
    const std::string games[2] = {"One", "Two"};
    Bytes alone[2];
    // Each game is first exported alone in a directory of its own, which gives the reference
    // bytes. The ids One and Two lead to one.svr and two.svr, so the two exports later share a
    // directory without sharing a server file.
    for (int i = 0; i < 2; ++i) {
        TempDir lone;
        WriteScriptedGame(lone.Path(), "game.db", games[i], text);
        const ProgramRun run = Tarnedit(lone.Path(), "export game.db --yes");
        ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
        alone[i] = ReadFile(lone / (LowerAscii(games[i]) + ".svr"));
        // Makes sure the reference really holds a sizeable build, so that the later comparison is
        // not between two nearly empty files.
        ASSERT_GT(alone[i].size(), 4000u);
    }
    // Whether the builds overlap depends on scheduling, so the race is run several times, each in
    // a fresh directory.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        WriteScriptedGame(dir.Path(), "one.db", games[0], text);
        WriteScriptedGame(dir.Path(), "two.db", games[1], text);
        // Each export runs in a subshell that writes its own exit status to a file, because the
        // outer shell does not pass on the status of background jobs.
        const std::string exportOne = "('" TARNEDIT_BINARY
                                      "' export one.db --yes >out1 2>err1 </dev/null; "
                                      "echo $? >status1)";
        const std::string exportTwo = "('" TARNEDIT_BINARY
                                      "' export two.db --yes >out2 2>err2 </dev/null; "
                                      "echo $? >status2)";
        // The final wait holds the shell until both exports are done. Without operands it returns
        // 0, so the status of the whole command says nothing about the exports; the status files
        // do.
        const std::string command =
            "cd '" + dir.Path().string() + "' && (" + exportOne + " & " + exportTwo + " & wait)";
        ASSERT_EQ(std::system(command.c_str()), 0);
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i + 1);
            EXPECT_EQ(Text(dir / ("status" + n)), "0\n")
                << Text(dir / ("out" + n)) << Text(dir / ("err" + n));
            EXPECT_EQ(ReadFile(dir / (LowerAscii(games[i]) + ".svr")), alone[i]) << games[i];
        }
        // These are the working files both builds share. They must be gone once the second export
        // ends, whichever one that is.
        for (const char* name : {"temp.bas", "temp.asm", "temp.bin", "temp.log"})
            EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
}

}  // namespace
}  // namespace tarn::test
