// The File menu's database commands as a designer uses them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "editor/framework/resource_editor.h"
#include "editor_gui_fixture.h"
#include "gui/controls/control_state.h"
#include "gui/controls/form.h"
#include "gui/controls/screen.h"
#include "gui/core/font.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::EditorGuiTest;
using testing::ElementsAre;

// Adds a check of the database label to the fixture. As with the other Then helpers, the call only
// queues steps; they run in order once Play pumps frames.
class DatabaseMenuTest : public EditorGuiTest {
protected:
    void ThenLabelReads(const std::string& label) {
        // Two steps are needed: the label text can change before the picture does, so the pixels
        // are read in a later step than the one that sees the new text.
        Then("wait for the label " + label,
             [this, label] { return editor->DatabaseLabel() == label; });
        // The frame drawn since shows it.
        Then("read the label " + label, [this, label] {
            // The label is right-aligned to end at x 795, so its left edge follows from its width:
            // a text 60 wide should start at 735. Two pixels of slack allow for a first letter
            // whose bright part does not begin exactly at the edge.
            const int expected = 795 - GetScreen()->Font->MeasureText(label.c_str());
            EXPECT_NEAR(LabelLeftEdge(), expected, 2) << label;
            return true;
        });
    }
};

TEST_F(DatabaseMenuTest, SaveANewDatabaseAfterAnEmptyName) {
    Start();
    ThenChoose({"File", "Save Database"});
    // Accepting the empty name must bring the same prompt back, which is why the next step answers
    // an identical question.
    ThenAnswer("Please enter a filename:", "Ok");
    ThenAnswer("Please enter a filename:", "Ok", "new.dat");
    ThenAnswer("Game database \"NEW.DAT\" saved.", "OK");
    ThenLabelReads("[NEW.DAT]");
    Play();
    // Play has returned, so the save is done and the file can be examined. It is opened by the
    // upper-cased name, although the name was typed in lower case.
    std::vector<unsigned char> file = test::ReadFile("NEW.DAT");
    // More than 20 bytes must be there before the first six and the one at offset 8 are read; a
    // shorter file ends the test here.
    ASSERT_GT(file.size(), 6u + 2 * 7);
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 6),
              std::vector<unsigned char>(6, 0));
    EXPECT_EQ(file[6 + 2], 4);  // GAME_SCRIPTS first
    // A second database object loads the file, so the checks below speak for what was written and
    // not for what the editor holds in memory. A new database has two records of its own, which
    // other tests count too.
    GameDatabase reread;
    ASSERT_TRUE(reread.Load("NEW.DAT"));
    ASSERT_EQ(reread.Count(), 2u);
    EXPECT_EQ(reread.At(0).ResourceName(), "GAME_SCRIPTS");
    EXPECT_EQ(reread.At(1).ResourceName(), "GAME_OPTIONS");
    EXPECT_EQ(reread.At(1).Index, 0xFFFF);
}

TEST_F(DatabaseMenuTest, SaveAsWithAnEmptyNameAsksAgainAndCancelSavesNothing) {
    Start();
    ThenChoose({"File", "Save Database As"});
    ThenAnswer("Please enter a filename:", "Ok");
    // A name is typed before Cancel, so the empty directory checked at the end shows that
    // cancelling discards it.
    ThenAnswer("Please enter a filename:", "Cancel", "ignored.dat");
    ThenLabelReads("<New Database>");
    Play();
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(DatabaseMenuTest, OpenAFileTypedInLowerCase) {
    {
        // The file is prepared by a database that is gone when the block ends, before the editor
        // starts. The editor can know TOWN only by loading it.
        GameDatabase made;
        ASSERT_TRUE(NewDatabase(made));
        auto map = CreateResource(ResourceType::Map);
        map->SetResourceName("TOWN");
        made.Add(std::move(map));
        ASSERT_TRUE(made.Save("quest.dat"));
    }
    Start();
    ThenChoose({"File", "Open Database"});
    ThenAnswer("Please enter a filename:", "Ok", "quest.dat");
    ThenAnswer("Game database \"QUEST.DAT\" loaded.", "OK");
    ThenLabelReads("[QUEST.DAT]");
    // The reference capture is sound because the step runs inside Play, while this test body is
    // still active.
    Then("the map is there", [&] { return Database().Find("TOWN") != nullptr; });
    // Saving writes the same file, not a second one in upper case.
    ThenChoose({"File", "Save Database"});
    ThenAnswer("Game database \"QUEST.DAT\" saved.", "OK");
    Play();
    // The capitals appear in messages and in the label; the file must keep the spelling quest.dat
    // that it already had on disk.
    EXPECT_FALSE(fs::exists(dir.Path() / "QUEST.DAT"));
}

TEST_F(DatabaseMenuTest, OpenAMissingFileGivesANewDatabase) {
    Start();
    ThenChoose({"Resource", "New Resource", "Skill"});
    // FIREBALL is there to be lost: it makes the database unsaved, which brings up the question
    // below, and its absence at the end shows that the old contents were dropped.
    ThenAnswer("Enter a name for the new skill resource:", "Ok", "fireball");
    // A skill's editor needs the skill image, which a new database lacks.
    ThenAnswer(
        "The resource \"FIREBALL\" cannot be editted until a valid skill image is selected in "
        "the options resource!",
        "OK");
    ThenChoose({"File", "Open Database"});
    // No skips the save but goes on with the open, so the prompt for a filename follows.
    ThenAnswer("The game database has unsaved changes.  Save them first?", "No");
    ThenAnswer("Please enter a filename:", "Ok", "missing.dat");
    ThenAnswer("Error loading game database \"MISSING.DAT\"!", "OK");
    ThenLabelReads("<New Database>");
    Play();
    // The failed load leaves neither the old contents nor an empty list, but a new database with
    // its two starting records.
    EXPECT_EQ(Database().Count(), 2u);
    EXPECT_EQ(Database().Find("FIREBALL"), nullptr);
}

TEST_F(DatabaseMenuTest, NewDatabaseAsksFirst) {
    Start();
    ThenChoose({"Resource", "New Resource", "Wav"});
    ThenAnswer("Enter a name for the new wav resource:", "Ok", "hit");
    Then("its editor opens",
         [&] { return designer.FormTitled("Editing Wav Resource \"HIT\"") != nullptr; });
    // Saved, so that New Database asks only its own question.
    ThenChoose({"File", "Save Database"});
    ThenAnswer("Please enter a filename:", "Ok", "sounds.dat");
    ThenAnswer("Game database \"SOUNDS.DAT\" saved.", "OK");
    ThenChoose({"File", "New Database"});
    ThenAnswer(
        "All unsaved data will be lost-- are you sure you want to create a new game database?",
        "No");
    // After No the resource must still be found. The same command is then given again and
    // confirmed, so both answers are tried on one database.
    Then("still there", [&] { return Database().Find("HIT") != nullptr; });
    ThenChoose({"File", "New Database"});
    ThenAnswer(
        "All unsaved data will be lost-- are you sure you want to create a new game database?",
        "Yes");
    ThenAnswer("A new game database has been created!", "OK");
    Play();
    EXPECT_EQ(Database().Find("HIT"), nullptr);
    EXPECT_EQ(Database().Count(), 2u);
}

TEST_F(DatabaseMenuTest, NewResourcesAreUpperCasedAndNamesDifferingInCaseRefused) {
    Start();
    ThenChoose({"Resource", "New Resource", "NPC"});
    ThenAnswer("Enter a name for the new NPC resource:", "Ok", "goblin");
    Then("its editor opens",
         [&] { return designer.FormTitled("Editing NPC Resource \"GOBLIN\"") != nullptr; });
    ThenChoose({"Resource", "New Resource", "Object"});
    // Goblin becomes GOBLIN and meets the NPC of that name. The different resource type does not
    // help: names are shared across types.
    ThenAnswer("Enter a name for the new object resource:", "Ok", "Goblin");
    ThenAnswer("Unable to create new resource:  Name in use, or no free memory.", "OK");
    ThenChoose({"Resource", "New Resource", "Class"});
    ThenAnswer("Enter a name for the new class resource:", "Cancel", "warrior");
    Play();
    // Two starting records and GOBLIN make three; neither the refused object nor the cancelled
    // class may add a fourth. The assertion also guards the reads at index 2.
    ASSERT_EQ(Database().Count(), 3u);
    EXPECT_EQ(Database().At(2).ResourceName(), "GOBLIN");
    EXPECT_EQ(Database().At(2).GetType(), ResourceType::Npc);
}

// A map editor that only shows a form.
class MapStandIn : public ResourceEditor {
public:
    using ResourceEditor::ResourceEditor;
    // Builds the form, titles it and hands it over with SetForm. Without a form it reports failure
    // and sets nothing. A map without a name gets the title "Editing []".
    bool Open() override {
        Form* form = CreateForm(GetScreen(), 30, 60, 200, 80);
        if (form == nullptr) return false;
        form->SetTitle(("Editing [" + EditedResource->ResourceName() + "]").c_str());
        SetForm(form);
        return true;
    }
};

TEST_F(DatabaseMenuTest, EveryNewResourceGetsItsOwnEditorEvenWithoutAName) {
    editor->Table().Register(ResourceType::Map, [](EditorContext& context) {
        return std::unique_ptr<ResourceEditor>(new MapStandIn(context));
    });
    Start();
    // The same empty name is given twice. Unlike GOBLIN above, it must not be refused as already
    // in use.
    for (int i = 0; i < 2; ++i) {
        ThenChoose({"Resource", "New Resource", "Map"});
        ThenAnswer("Enter a name for the new map resource:", "Ok", "");
        // Also holds the script, after the second round, until the name box has closed, so Play
        // does not end too early.
        Then("no dialogue left", [this] { return designer.Dialogue() == nullptr; });
    }
    Play();
    ASSERT_EQ(Database().Count(), 4u);
    ASSERT_EQ(editor->Editors().Count(), 2u);
    // Both maps have the same name, so the editors are matched by the address of their record: the
    // first to index 2, the second to index 3.
    EXPECT_EQ(editor->Editors().Editors().front()->EditedResource, &Database().At(2));
    EXPECT_EQ(editor->Editors().Editors().back()->EditedResource, &Database().At(3));
}

TEST_F(DatabaseMenuTest, DatabaseInfoShowsPathFreeIndexesAndCount) {
    Start();
    // Set directly once Start has returned, with no file behind it; the form has to show the
    // values as they are when it opens. An index counter of 35 should leave 65535 - 35 = 65500
    // free.
    Database().Path = "GAME.DAT";
    Database().IndexCounter = 35;
    ThenChoose({"File", "Database Info"});
    Then("read the info", [&] {
        Form* info = designer.FormTitled("Database Info");
        // Until the form is shown the step returns false and is tried again, so the expectations
        // below do not run too soon.
        if (info == nullptr) return false;
        EXPECT_TRUE(info->Modal);
        EXPECT_EQ(info->Width, 300);
        EXPECT_EQ(info->Height, 155);
        // Captions and values alternate in the order of the form's children, so moving a label
        // there changes this list.
        EXPECT_THAT(test::Designer::Labels(info), ElementsAre("Name", "GAME.DAT", "Free Indexes",
                                                              "65500", "Resource Count", "2"));
        return designer.Press(info, "Close");
    });
    Then("closed", [&] { return designer.FormTitled("Database Info") == nullptr; });
    Play();
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

TEST_F(DatabaseMenuTest, OpeningWithAMissingMediaFileListsAWarningThatLeadsToTheResource) {
    {
        GameDatabase made;
        ASSERT_TRUE(NewDatabase(made));
        // The cast to a reference throws if the record is of another type, so a wrong setup fails
        // at once. The id quest reappears as the folder in the warning's path.
        dynamic_cast<OptionsResource&>(*made.Find("GAME_OPTIONS")).GameId = "quest";
        auto hit = CreateResource(ResourceType::Wav);
        hit->SetResourceName("HIT");
        // No such file is created, yet the load must still report success; the missing sound is
        // only a warning.
        dynamic_cast<WavResource&>(*hit).FileName = "hit.wav";
        made.Add(std::move(hit));
        ASSERT_TRUE(made.Save("game.dat"));
    }
    Start();
    ThenChoose({"File", "Open Database"});
    ThenAnswer("Please enter a filename:", "Ok", "game.dat");
    ThenAnswer("Game database \"GAME.DAT\" loaded.", "OK");
    Then("read the warning", [&] {
        if (!editor->Errors().IsShown()) return false;
        EXPECT_THAT(editor->Errors().Lines(),
                    ElementsAre("HIT: Warning: Unable to load wav file \"quest\\hit.wav\""));
        // A double click on the line must open the resource it concerns, here HIT.
        return designer.ClickRow(editor->Errors().List(), editor->Errors().Lines().front(), true);
    });
    Then("the wav's editor opens",
         [&] { return designer.FormTitled("Editing Wav Resource \"HIT\"") != nullptr; });
    Play();
    EXPECT_NE(Database().Find("HIT"), nullptr);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// A new image resource has no file; saved and opened again its empty name
// names the media directory itself, which is no picture: the open lists the
// warning and the editor goes on.
TEST_F(DatabaseMenuTest, ANewImageSavedAndReopenedGivesItsWarningAndTheEditorGoesOn) {
    Start();
    ThenChoose({"Resource", "New Resource", "Image"});
    ThenAnswer("Enter a name for the new image resource:", "Ok", "picture");
    Then("close its editor without storing", [&] {
        // Press returns false for a null form, so this step repeats until the editor has opened.
        return designer.Press(designer.FormTitled("Editing Image Resource \"PICTURE\""), "Cancel");
    });
    ThenChoose({"File", "Save Database"});
    ThenAnswer("Please enter a filename:", "Ok", "game.dat");
    ThenAnswer("Game database \"GAME.DAT\" saved.", "OK");
    ThenChoose({"File", "Open Database"});
    ThenAnswer("Please enter a filename:", "Ok", "game.dat");
    ThenAnswer("Game database \"GAME.DAT\" loaded.", "OK");
    Then("read the warning", [&] {
        if (!editor->Errors().IsShown()) return false;
        // The path shown is the separator alone, where the wav warning above has a name on either
        // side of it.
        EXPECT_THAT(editor->Errors().Lines(),
                    ElementsAre("PICTURE: Warning: Unable to load image file \"\\\""));
        return true;
    });
    // Still running: the menu answers and the database is the one opened.
    ThenChoose({"File", "Database Info"});
    Then("read the info", [&] {
        Form* info = designer.FormTitled("Database Info");
        if (info == nullptr) return false;
        // Two starting records and PICTURE make three, so the record survived although its picture
        // could not be loaded.
        EXPECT_THAT(test::Designer::Labels(info), ElementsAre("Name", "GAME.DAT", "Free Indexes",
                                                              "65535", "Resource Count", "3"));
        return designer.Press(info, "Close");
    });
    Then("closed", [&] { return designer.FormTitled("Database Info") == nullptr; });
    Play();
    // The cast gives null both for a missing record and for one of another type; the assertion
    // catches either before the fields are read.
    auto* picture = dynamic_cast<ImageResource*>(Database().Find("PICTURE"));
    ASSERT_NE(picture, nullptr);
    // The optional must hold a string after the reload; an unset one would not compare equal.
    EXPECT_EQ(picture->FileName, std::optional<std::string>(""));
    EXPECT_EQ(picture->Media(), nullptr);
}

}  // namespace
}  // namespace tarn
