#include "editor/app/database_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "editor/framework/editor_table.h"
#include "editor_test_support.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using namespace command_text;

class DatabaseCommandsTest : public testing::Test {
protected:
    DatabaseCommandsTest() : commands(database, dialogue, editors, &loader) {
        // Each test begins with GAME_SCRIPTS and GAME_OPTIONS already present, in that order, so
        // resources added later start at position 2.
        NewDatabase(database);
    }

    // Appends to the queue, so several calls add up. An empty string is an entry left blank, while
    // std::nullopt is a cancelled prompt.
    void Answer(std::initializer_list<std::optional<std::string>> answers) {
        dialogue.Answers.insert(dialogue.Answers.end(), answers);
    }
    // Adds a resource as if it had been in the opened file: the database
    // has no unsaved changes afterwards.
    Resource& AddResource(ResourceType type, const std::string& name) {
        std::unique_ptr<Resource> resource = CreateResource(type);
        resource->SetResourceName(name);
        // The plain pointer is taken before the move empties the unique_ptr; the resource itself
        // stays where it is, now owned by the database.
        Resource* raw = resource.get();
        EXPECT_TRUE(database.Add(std::move(resource)));
        database.MarkSaved();
        return *raw;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& resource : database.Resources()) names.push_back(resource->ResourceName());
        return names;
    }
    OptionsResource& Options() {
        // Casting to a reference throws if the resource has another type, so a wrong one cannot go
        // unnoticed.
        return dynamic_cast<OptionsResource&>(*database.Find("GAME_OPTIONS"));
    }

    // The order of these members matters. They are built from top to bottom and "commands" is
    // built from the four before it, so it has to stay last. The directory comes first and is
    // therefore the last to go.
    test::WorkingDirectory dir;
    GameDatabase database;
    test::ScriptedDialogue dialogue;
    test::RecordingEditors editors;
    test::FileCheckingLoader loader;
    DatabaseCommands commands;
};

TEST_F(DatabaseCommandsTest, NewDatabaseAsksFirstAndKeepsTheCounter) {
    AddResource(ResourceType::Map, "TOWN");
    database.Path = "OLD.DAT";
    database.IndexCounter = 7;
    Answer({"no"});
    commands.NewDatabaseCommand();
    // Two standard resources and TOWN: after "no" nothing has been removed and no editor closed.
    EXPECT_EQ(database.Count(), 3u);
    EXPECT_TRUE(editors.Calls.empty());

    Answer({"yes"});
    commands.NewDatabaseCommand();
    EXPECT_THAT(dialogue.Lines("ask: "), ElementsAre(kAskNewDatabase, kAskNewDatabase));
    EXPECT_THAT(dialogue.Lines("message: "), ElementsAre(kNewDatabaseCreated));
    EXPECT_THAT(editors.Calls, ElementsAre("close all"));
    EXPECT_THAT(Names(), ElementsAre("GAME_SCRIPTS", "GAME_OPTIONS"));
    EXPECT_EQ(database.Path, "");
    // The path is reset with the new database, but the index counter carries over.
    EXPECT_EQ(database.IndexCounter, 7);
}

TEST_F(DatabaseCommandsTest, SavingANewDatabaseAsksForANameAgainAfterAnEmptyOne) {
    // The blank name is not taken as a cancel: the same question comes again, and the second
    // answer is stored in upper case.
    Answer({"", "new.dat"});
    commands.SaveDatabase();
    EXPECT_THAT(dialogue.Lines("line: "), ElementsAre(kAskFileName, kAskFileName));
    EXPECT_EQ(database.Path, "NEW.DAT");
    // The whole transcript is compared to fix the order: the progress display is hidden before the
    // message appears.
    EXPECT_THAT(dialogue.Transcript,
                ElementsAre("line: " + std::string(kAskFileName),
                            "line: " + std::string(kAskFileName), "progress: Saving Database...",
                            "hide progress", "message: Game database \"NEW.DAT\" saved."));
    // The 6-byte header, then the scripts and the options record, both inactive.
    std::vector<unsigned char> file = test::ReadFile("NEW.DAT");
    // The smallest possible size: the header, then for each record a 7-byte head and a 12-letter
    // name with its NUL, 46 bytes in all. It must hold before the fixed offsets below are read.
    ASSERT_GT(file.size(), 6u + 7 + 13 + 7 + 13);
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 6),
              std::vector<unsigned char>(6, 0));
    const std::size_t first = 6;
    // A record's head starts with two index bytes, both 0xFF for an inactive resource, followed by
    // the type and the length.
    EXPECT_EQ(file[first], 0xFF);
    EXPECT_EQ(file[first + 1], 0xFF);
    EXPECT_EQ(file[first + 2], 4);
    // The length is stored low byte first: 0x2C, 0x01, 0x00 would give 300. It counts what follows
    // the 7-byte head, name included, so the next record starts at first + 7 + firstLength.
    const std::size_t firstLength = file[first + 3] | file[first + 4] << 8 | file[first + 5] << 16;
    EXPECT_EQ(std::string(file.begin() + first + 7, file.begin() + first + 7 + 12), "GAME_SCRIPTS");
    const std::size_t second = first + 7 + firstLength;
    // The second offset comes from the file itself, so it is checked before it is used for
    // reading.
    ASSERT_GT(file.size(), second + 7 + 12);
    EXPECT_EQ(file[second], 0xFF);
    EXPECT_EQ(file[second + 1], 0xFF);
    EXPECT_EQ(file[second + 2], 5);
    const std::size_t secondLength =
        file[second + 3] | file[second + 4] << 8 | file[second + 5] << 16;
    EXPECT_EQ(std::string(file.begin() + second + 7, file.begin() + second + 7 + 12),
              "GAME_OPTIONS");
    // The second record must end exactly where the file does, with nothing after it.
    EXPECT_EQ(file.size(), second + 7 + secondLength);
}

TEST_F(DatabaseCommandsTest, CancelledSaveAsSavesNothing) {
    // The blank entry leads to a second prompt, and cancelling that one ends the command.
    Answer({"", std::nullopt});
    commands.SaveDatabaseAs();
    EXPECT_EQ(database.Path, "");
    EXPECT_TRUE(dialogue.Lines("message: ").empty());
    EXPECT_TRUE(fs::is_empty(dir.Path()));

    // The same cancel with a path already set: the old path must survive it.
    database.Path = "KEPT.DAT";
    Answer({std::nullopt});
    commands.SaveDatabaseAs();
    EXPECT_EQ(database.Path, "KEPT.DAT");
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(DatabaseCommandsTest, SavingOverwritesTheFileWhateverItsCase) {
    test::WriteFile("games/world.dat", "old");
    Answer({"Games/World.Dat"});
    commands.SaveDatabaseAs();
    // The database shows the name in upper case, but the data goes to the existing lower-case
    // file.
    EXPECT_EQ(database.Path, "GAMES/WORLD.DAT");
    EXPECT_THAT(dialogue.Lines("message: "), ElementsAre(Saved("GAMES/WORLD.DAT")));
    // The old content had three bytes, so a size beyond the 6-byte header shows that it was
    // replaced.
    EXPECT_GT(fs::file_size("games/world.dat"), 6u);
    // No second directory may appear beside "games"; the check needs a file system that tells case
    // apart.
    EXPECT_FALSE(fs::exists("GAMES"));
}

TEST_F(DatabaseCommandsTest, FailedSaveSaysSoAndKeepsTheName) {
    database.Path = "NO/SUCH/DIR/GAME.DAT";
    commands.SaveDatabase();
    EXPECT_THAT(dialogue.Lines("message: "), ElementsAre(SaveFailed("NO/SUCH/DIR/GAME.DAT")));
    EXPECT_EQ(database.Path, "NO/SUCH/DIR/GAME.DAT");
    // The progress display must be taken down after a failure too.
    EXPECT_FALSE(dialogue.ProgressShowing);
}

TEST_F(DatabaseCommandsTest, OpeningAFileTypedInLowerCaseShowsTheUpperCasedPath) {
    AddResource(ResourceType::Skill, "FIREBALL");
    ASSERT_TRUE(database.Save("quest.dat"));
    // Empties the database of FIREBALL, so finding it later proves that it came from the file.
    NewDatabase(database);
    Answer({"quest.dat"});
    commands.OpenDatabase();
    EXPECT_EQ(database.Path, "QUEST.DAT");
    EXPECT_THAT(Names(), ElementsAre("GAME_SCRIPTS", "GAME_OPTIONS", "FIREBALL"));
    EXPECT_THAT(dialogue.Transcript,
                ElementsAre("line: " + std::string(kAskFileName), "progress: Opening Database...",
                            "hide progress", "message: Game database \"QUEST.DAT\" loaded."));
    EXPECT_THAT(editors.Calls, ElementsAre("close all"));
}

TEST_F(DatabaseCommandsTest, OpeningAMissingFileGivesANewDatabase) {
    AddResource(ResourceType::Map, "TOWN");
    Answer({"missing.dat"});
    commands.OpenDatabase();
    EXPECT_THAT(dialogue.Lines("message: "), ElementsAre(LoadFailed("MISSING.DAT")));
    EXPECT_FALSE(dialogue.ProgressShowing);
    // A failed load does not bring back the earlier contents: TOWN is gone, and so is the path.
    EXPECT_EQ(database.Path, "");
    EXPECT_THAT(Names(), ElementsAre("GAME_SCRIPTS", "GAME_OPTIONS"));

    dialogue.Transcript.clear();
    // Cancelling the prompt ends the command at once, with no progress display and no message.
    Answer({std::nullopt});
    commands.OpenDatabase();
    EXPECT_THAT(dialogue.Transcript, ElementsAre("line: " + std::string(kAskFileName)));
}

TEST_F(DatabaseCommandsTest, OpeningLoadsTheMediaAndWarnsAboutMissingFiles) {
    // An image before any options resource takes the directory of GAME_OPTIONS;
    // later media take the directory of the options resource met last.
    database.Clear();
    // The order of these additions is the order in the file, and it decides the directories:
    // EARLY, HIT and TUNE belong to "quest", while LOGO and SILENT come after SECOND and belong to
    // "sequel".
    auto& early = dynamic_cast<ImageResource&>(AddResource(ResourceType::Image, "EARLY"));
    early.FileName = "early.bmp";
    AddResource(ResourceType::Scripts, "GAME_SCRIPTS");
    auto& options =
        dynamic_cast<OptionsResource&>(AddResource(ResourceType::Options, "GAME_OPTIONS"));
    options.GameId = "quest";
    auto& hit = dynamic_cast<WavResource&>(AddResource(ResourceType::Wav, "HIT"));
    hit.FileName = "hit.wav";
    auto& tune = dynamic_cast<MidiResource&>(AddResource(ResourceType::Midi, "TUNE"));
    tune.FileName = "tune.mid";
    auto& other = dynamic_cast<OptionsResource&>(AddResource(ResourceType::Options, "SECOND"));
    other.GameId = "sequel";
    auto& logo = dynamic_cast<ImageResource&>(AddResource(ResourceType::Image, "LOGO"));
    logo.FileName = "logo.jpg";
    // A file name that is empty names no file: stored and read back, it warns.
    AddResource(ResourceType::Wav, "SILENT");
    ASSERT_TRUE(database.Save("game.dat"));
    // The file's name is in capitals while the resource says "early.bmp", so the file must be
    // found whatever its case. No file is written for TUNE, which brings on its warning.
    test::WriteFile("quest/EARLY.BMP", "x");
    test::WriteFile("quest/hit.wav", "x");
    test::WriteFile("sequel/logo.jpg", "x");

    Answer({"GAME.DAT"});
    commands.OpenDatabase();
    EXPECT_THAT(dialogue.Lines("progress: "),
                ElementsAre("Opening Database...", "Loading Image File \"early.bmp\"...",
                            "Loading Wav File \"hit.wav\"...", "Loading Midi File \"tune.mid\"...",
                            "Loading Image File \"logo.jpg\"...", "Loading Wav File \"\"..."));
    EXPECT_THAT(dialogue.Errors,
                ElementsAre("TUNE: Warning: Unable to load midi file \"quest\\tune.mid\"",
                            "SILENT: Warning: Unable to load wav file \"sequel\\\""));
    // Each warning carries the resource it is about, and that must be the freshly loaded one now
    // in the database.
    EXPECT_THAT(dialogue.ErrorResources,
                ElementsAre(database.Find("TUNE"), database.Find("SILENT")));
    // Looked up again by name, because loading replaced the resources that the references above
    // stood for.
    EXPECT_NE(dynamic_cast<MediaResource&>(*database.Find("EARLY")).Media(), nullptr);
    EXPECT_NE(dynamic_cast<MediaResource&>(*database.Find("HIT")).Media(), nullptr);
    EXPECT_NE(dynamic_cast<MediaResource&>(*database.Find("LOGO")).Media(), nullptr);
    EXPECT_THAT(dialogue.Lines("message: "), ElementsAre(Loaded("GAME.DAT")));
}

TEST_F(DatabaseCommandsTest, NewResourceNamesAreUpperCasedAndMustDifferIgnoringCase) {
    // One answer for each command: "goblin" is accepted as GOBLIN, "Goblin" is taken and refused
    // without a second prompt, std::nullopt cancels silently, and the blank entry creates an
    // unnamed map. That makes four questions, one message and two new resources.
    Answer({"goblin", "Goblin", std::nullopt, ""});
    commands.NewResource(ResourceType::Npc);
    commands.NewResource(ResourceType::Object);
    commands.NewResource(ResourceType::Class);
    commands.NewResource(ResourceType::Map);
    EXPECT_THAT(
        dialogue.Lines("line: "),
        ElementsAre(
            "Enter a name for the new NPC resource:", "Enter a name for the new object resource:",
            "Enter a name for the new class resource:", "Enter a name for the new map resource:"));
    EXPECT_THAT(dialogue.Lines("message: "), ElementsAre(kNameInUse));
    EXPECT_THAT(Names(), ElementsAre("GAME_SCRIPTS", "GAME_OPTIONS", "GOBLIN", ""));
    EXPECT_EQ(database.Find("GOBLIN")->GetType(), ResourceType::Npc);
    EXPECT_THAT(editors.Calls, ElementsAre("new GOBLIN", "new "));
}

TEST_F(DatabaseCommandsTest, AnyNumberOfUnnamedNewResourcesIsAccepted) {
    // An empty name is no name: it never counts as taken, not even by another
    // unnamed resource.
    Answer({"", "", ""});
    commands.NewResource(ResourceType::Map);
    commands.NewResource(ResourceType::Map);
    commands.NewResource(ResourceType::Wav);
    EXPECT_TRUE(dialogue.Lines("message: ").empty());
    EXPECT_THAT(Names(), ElementsAre("GAME_SCRIPTS", "GAME_OPTIONS", "", "", ""));
    // Unnamed resources cannot be told apart by name, so they are checked by position, after the
    // two standard ones.
    EXPECT_EQ(database.At(2).GetType(), ResourceType::Map);
    EXPECT_EQ(database.At(3).GetType(), ResourceType::Map);
    EXPECT_EQ(database.At(4).GetType(), ResourceType::Wav);
    EXPECT_THAT(editors.Calls, ElementsAre("new ", "new ", "new "));
}

TEST_F(DatabaseCommandsTest, EveryNewResourceCommandMakesItsKind) {
    // A kind added to or dropped from the list must be noticed here, since the loop would simply
    // follow it.
    ASSERT_EQ(EditableResourceTypes().size(), 9u);
    int n = 0;
    for (const EditableResourceType& command : EditableResourceTypes()) {
        std::string name = "r" + std::to_string(n++);
        Answer({name});
        commands.NewResource(command.Type);
        // The search ignores case, so "r0" finds the resource stored as R0. The test stops here on
        // a null result, before the next line uses it.
        ASSERT_NE(database.Find(name), nullptr) << command.MenuCaption;
        EXPECT_EQ(database.Find(name)->GetType(), command.Type) << command.MenuCaption;
    }
}

TEST_F(DatabaseCommandsTest, EditResourceOpensOrSaysTheNameIsUnknown) {
    AddResource(ResourceType::Map, "TOWN");
    commands.EditResource("town");
    commands.EditResource("castle");
    // The editor is opened for the resource found, with its stored name, while the message for an
    // unknown one repeats the name as it was typed.
    EXPECT_THAT(editors.Calls, ElementsAre("open TOWN"));
    EXPECT_THAT(dialogue.Lines("message: "), ElementsAre("\"castle\" is not a valid resource!"));
}

TEST_F(DatabaseCommandsTest, RenameGoesThroughTheDatabaseAndRefusesTakenNames) {
    AddResource(ResourceType::Map, "TOWN");
    AddResource(ResourceType::Map, "CAVE");
    // The four answers serve the first four calls: renamed to VILLAGE, refused as its own name,
    // refused as CAVE's name, and cancelled.
    Answer({"village", "Village", "cave", std::nullopt});
    EXPECT_EQ(commands.RenameResource("TOWN"), "VILLAGE");
    EXPECT_EQ(database.Find("village")->ResourceName(), "VILLAGE");
    EXPECT_EQ(database.Find("TOWN"), nullptr);
    // Its own name in another case is found, so refused too.
    EXPECT_EQ(commands.RenameResource("VILLAGE"), std::nullopt);
    EXPECT_EQ(commands.RenameResource("VILLAGE"), std::nullopt);
    EXPECT_EQ(commands.RenameResource("VILLAGE"), std::nullopt);  // cancelled
    // An unknown name returns nothing without a question or a message. The two standard resources
    // below are refused before any prompt, so only four prompts appear in all.
    EXPECT_EQ(commands.RenameResource("NOTHING"), std::nullopt);
    EXPECT_EQ(commands.RenameResource("GAME_OPTIONS"), std::nullopt);
    EXPECT_EQ(commands.RenameResource("game_scripts"), std::nullopt);
    EXPECT_THAT(dialogue.Lines("line: "), ElementsAre(AskRename("TOWN"), AskRename("VILLAGE"),
                                                      AskRename("VILLAGE"), AskRename("VILLAGE")));
    EXPECT_THAT(dialogue.Lines("message: "),
                ElementsAre(kRenameInUse, kRenameInUse, kCannotRename, kCannotRename));
    EXPECT_EQ(database.Find("VILLAGE")->ResourceName(), "VILLAGE");
}

TEST_F(DatabaseCommandsTest, DeleteAsksAndAsksAgainForExportedResources) {
    Resource& town = AddResource(ResourceType::Map, "TOWN");
    // A resource with an index counts as exported and brings a second question; CAVE has none and
    // is asked about once.
    town.Index = 3;
    AddResource(ResourceType::Map, "CAVE");
    Options().Index = 4;

    Answer({"no"});
    EXPECT_FALSE(commands.DeleteResource("CAVE"));
    // Agreeing to the first question is not enough: "no" to the second keeps TOWN.
    Answer({"yes", "no"});
    EXPECT_FALSE(commands.DeleteResource("TOWN"));
    EXPECT_NE(database.Find("TOWN"), nullptr);
    Answer({"yes", "yes"});
    // The standard resources go through the usual questions and are refused only afterwards.
    // GAME_OPTIONS was given an index above and needs two answers, GAME_SCRIPTS just one.
    EXPECT_FALSE(commands.DeleteResource("GAME_OPTIONS"));
    Answer({"yes"});
    EXPECT_FALSE(commands.DeleteResource("GAME_SCRIPTS"));
    EXPECT_THAT(
        dialogue.Lines("ask: "),
        ElementsAre(AskDelete("CAVE"), AskDelete("TOWN"), kAskDeleteExported,
                    AskDelete("GAME_OPTIONS"), kAskDeleteExported, AskDelete("GAME_SCRIPTS")));
    EXPECT_THAT(dialogue.Lines("message: "), ElementsAre(kCannotDelete, kCannotDelete));
    // As long as nothing has been deleted, no editor may be closed.
    EXPECT_TRUE(editors.Calls.empty());

    // TOWN takes two of these answers, one for each question, and CAVE the third.
    Answer({"yes", "yes", "yes"});
    EXPECT_TRUE(commands.DeleteResource("town"));
    EXPECT_TRUE(commands.DeleteResource("CAVE"));
    EXPECT_THAT(editors.Calls, ElementsAre("close TOWN", "close CAVE"));
    EXPECT_THAT(Names(), ElementsAre("GAME_SCRIPTS", "GAME_OPTIONS"));
    EXPECT_FALSE(commands.DeleteResource("GHOST"));  // no answer left: No
}

}  // namespace
}  // namespace tarn
