// The options editor as a designer uses it: nine pages of fields behind a
// row of tabs, stored at "Ok" and dropped at "Cancel".
#include "editor/editors/options/options_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../../bitmap_file.h"
#include "database/bytes/byte_buffer.h"
#include "database/game_database.h"
#include "database/records/media_resource.h"
#include "database/records/options_resource.h"
#include "database/records/resource_factory.h"
#include "editor_gui_fixture.h"
#include "gui/controls/button.h"
#include "gui/controls/check_box.h"
#include "gui/controls/control_state.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/label.h"
#include "gui/controls/panel.h"
#include "gui/controls/screen.h"
#include "labelled_fields.h"
#include "media_bridge/toolkit_media_loader.h"
#include "records/record_editor_fixture.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::EditorGuiTest;
using test::FieldBeside;
using testing::ElementsAreArray;

using O = OptionsResource;
using Field = std::function<std::string&(O&)>;

// What a designer expects on each page: the labels top to bottom and the
// field each one edits.
struct ExpectedRow {
    std::string Label;
    // Yields a reference into the resource it is given, so the same function serves to read a
    // stored value and to overwrite it.
    Field Edits;
};
// The position of a page in Pages() doubles as its page number: it is matched against the order of
// the tabs and goes into the text made by Typed().
struct ExpectedPage {
    std::string Tab;
    std::vector<ExpectedRow> Rows;
};

// The explicit return type keeps the result a reference into o. A deduced one would be a copy,
// which cannot bind to the std::string& that Field returns.
Field Member(std::string O::*field) {
    return [field](O& o) -> std::string& { return o.*field; };
}
// Same as Member, for the scripts, which the resource hands out by enum value through Script()
// instead of as separate members.
Field ScriptOf(OptionsScript which) {
    return [which](O& o) -> std::string& { return o.Script(which); };
}
// Makes the six caption rows that several pages end with. The argument points to one of the label
// arrays of the resource, and each row captures its own index by value, since the loop variable is
// gone by the time the function is called.
std::vector<ExpectedRow> Captions(O::UserLabels O::*labels) {
    std::vector<ExpectedRow> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back({"User Label " + std::to_string(i) + ":",
                        [labels, i](O& o) -> std::string& { return (o.*labels)[i]; }});
    }
    return rows;
}
// Takes both lists by value, so a is a working copy to append to, and the rows of b follow those
// of a as they do on the page.
std::vector<ExpectedRow> Join(std::vector<ExpectedRow> a, std::vector<ExpectedRow> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The table the layout and round-trip tests are driven by. It is built at the first call and lives
// until the program ends, so steps may keep references to its pages. The order of pages and rows
// is part of what is tested.
const std::vector<ExpectedPage>& Pages() {
    using S = OptionsScript;
    static const std::vector<ExpectedPage> pages = {
        {"Server",
         {{"Game Name:", Member(&O::GameName)},
          {"Game ID:", Member(&O::GameId)},
          {"Server IP:", Member(&O::ServerIp)},
          {"Server Load Script:", ScriptOf(S::ServerLoad)},
          {"Server Save Script:", ScriptOf(S::ServerSave)},
          {"Server Timer Script:", ScriptOf(S::ServerTimer)}}},
        {"Client",
         {{"Screen Image:", Member(&O::ScreenImage)},
          {"Control Image:", Member(&O::ControlImage)},
          {"Form Image:", Member(&O::FormImage)},
          {"Tile Image:", Member(&O::TileImage)},
          {"Cursor Image:", Member(&O::CursorImage)},
          {"Object Image:", Member(&O::ObjectImage)},
          {"Skill Image:", Member(&O::SkillImage)},
          {"Intro Show:", Member(&O::IntroShow)},
          {"Credits Show:", Member(&O::CreditsShow)},
          {"Story Show:", Member(&O::StoryShow)},
          {"Click Wav:", Member(&O::ClickWav)}}},
        {"Class", Captions(&O::ClassUserLabels)},
        {"NPC", Join({{"NPC Spawn Script:", ScriptOf(S::NpcSpawn)},
                      {"NPC Destroy Script:", ScriptOf(S::NpcDestroy)},
                      {"NPC Die Script:", ScriptOf(S::NpcDie)},
                      {"NPC See Script:", ScriptOf(S::NpcSee)},
                      {"NPC Hear Script:", ScriptOf(S::NpcHear)},
                      {"NPC Look Script:", ScriptOf(S::NpcLook)},
                      {"NPC Attack Script:", ScriptOf(S::NpcAttack)},
                      {"NPC Receive Script:", ScriptOf(S::NpcReceive)}},
                     Captions(&O::NpcUserLabels))},
        {"Object", Join({{"Object Spawn Script:", ScriptOf(S::ObjectSpawn)},
                         {"Object Destroy Script:", ScriptOf(S::ObjectDestroy)},
                         {"Object Activate Script:", ScriptOf(S::ObjectActivate)},
                         {"Object Deactivate Script:", ScriptOf(S::ObjectDeactivate)},
                         {"Object Get Script:", ScriptOf(S::ObjectGet)},
                         {"Object Drop Script:", ScriptOf(S::ObjectDrop)},
                         {"Object Look Script:", ScriptOf(S::ObjectLook)}},
                        Captions(&O::ObjectUserLabels))},
        {"Player",
         {{"Player Spawn Script:", ScriptOf(S::PlayerSpawn)},
          {"Player Destroy Script:", ScriptOf(S::PlayerDestroy)},
          {"Player Die Script:", ScriptOf(S::PlayerDie)},
          {"Player Join Script:", ScriptOf(S::PlayerJoin)},
          {"Player Part Script:", ScriptOf(S::PlayerPart)},
          {"Player Look Script:", ScriptOf(S::PlayerLook)},
          {"Player Attack Script:", ScriptOf(S::PlayerAttack)},
          {"Player Command Sct:", ScriptOf(S::PlayerCommand)},
          {"Player Walk Script:", ScriptOf(S::PlayerWalk)},
          {"Player Whisper Script:", ScriptOf(S::PlayerWhisper)},
          {"Player Say Script:", ScriptOf(S::PlayerSay)},
          {"Player Yell Script:", ScriptOf(S::PlayerYell)},
          {"Player Tell Script:", ScriptOf(S::PlayerTell)},
          {"Player Emote Script:", ScriptOf(S::PlayerEmote)}}},
        {"Skill", Join({{"Skill Activate Script:", ScriptOf(S::SkillActivate)},
                        {"Skill Look Script:", ScriptOf(S::SkillLook)}},
                       Captions(&O::SkillUserLabels))},
        {"Map", Join({{"Map Join Script:", ScriptOf(S::MapJoin)},
                      {"Map Part Script:", ScriptOf(S::MapPart)}},
                     Captions(&O::MapUserLabels))},
        {"Sector", Join({{"Sector Join Script:", ScriptOf(S::SectorJoin)},
                         {"Sector Part Script:", ScriptOf(S::SectorPart)}},
                        Captions(&O::SectorUserLabels))},
    };
    return pages;
}

// The value a test types into row r of page p.
std::string Typed(std::size_t page, std::size_t row) {
    // Page and row count from zero, so "NPC Hear Script:" on the fourth page gets "P3R4". The R
    // between the numbers keeps page 1 row 11 apart from page 11 row 1.
    return "P" + std::to_string(page) + "R" + std::to_string(row);
}

// Turns the resource into bytes so that two states can be compared in one check, including
// whatever Serialize writes that has no row in Pages().
std::vector<std::uint8_t> Stored(const Resource& resource) {
    ByteBuffer buffer;
    resource.Serialize(buffer);
    return buffer.Bytes();
}

// Drives the options editor through clicks and keys. A test calls Start(), adds its steps with the
// Then helpers, calls Play(), and reads the final resource after that. A step returns false when
// what it needs is not there, such as a closed form.
class OptionsEditorTest : public EditorGuiTest {
protected:
    // The form is found by this exact title, so a change to the caption in the editor makes
    // EditorForm() return null in each test here.
    static constexpr const char* kCaption = "Editing Options Resource \"GAME_OPTIONS\"";

    // Looks the resource up anew at each call instead of keeping a pointer. GAME_OPTIONS must be
    // in the database, as the result of Find is dereferenced unchecked; a resource of another type
    // makes the cast throw.
    O& Options() { return dynamic_cast<O&>(*Database().Find("GAME_OPTIONS")); }
    // Null stands for "not open": the steps that wait for the editor to open or close compare the
    // result with nullptr.
    Form* EditorForm() { return designer.FormTitled(kCaption); }
    // Goes from the form to the editor that owns it, for the checks that need pages and not just
    // controls. Null when the editor found is not an OptionsEditor.
    OptionsEditor* Editor() {
        return dynamic_cast<OptionsEditor*>(editor->Editors().EditorOf(EditorForm()));
    }

    // Resource > Edit Resource, GAME_OPTIONS, Select.
    void ThenOpenOptions() {
        ThenChoose({"Resource", "Edit Resource"});
        Then("pick GAME_OPTIONS", [this] {
            // The browser form has to be there before its list can be asked for, hence the null
            // check ahead of ListOf.
            Form* browser = editor->Browser().BrowserForm();
            return browser != nullptr &&
                   designer.ClickRow(test::Designer::ListOf(browser), "GAME_OPTIONS", true);
        });
        Then("the options editor opens", [this] { return EditorForm() != nullptr; });
    }
    // The tabs are radio buttons placed directly on the form. The first one with the wanted text
    // is clicked; with no such tab, or no form, the step returns false.
    void ThenTab(const std::string& tab) {
        Then("click tab " + tab, [this, tab] {
            Form* form = EditorForm();
            if (form == nullptr) return false;
            for (const auto& child : form->Children()) {
                // The type is compared first because the cast to CheckBox, which gives access to
                // Text, is unchecked and would be wrong for the other children.
                if (child->TypeId() == kTypeRadioButton &&
                    static_cast<CheckBox*>(child.get())->Text == tab) {
                    designer.ClickOn(child.get());
                    return true;
                }
            }
            return false;
        });
    }
    void ThenPress(const std::string& caption) {
        Then("press " + caption, [this, caption] { return designer.Press(EditorForm(), caption); });
    }
    // Replaces the text of the field beside label on the shown page.
    void ThenEnter(const std::string& label, const std::string& text) {
        // Label and text are captured as copies, because callers pass temporaries such as Typed(p,
        // r) that may be gone when the step runs.
        Then("enter " + text + " as " + label, [this, label, text] {
            EditField* field = FieldBeside(EditorForm(), label);
            if (field == nullptr) return false;
            designer.ClickOn(field);
            // One backspace per character empties the field before the new text: "User0" takes
            // five. This relies on the click leaving the caret behind the last character.
            designer.Type(std::string(field->Text.size(), '\b') + text);
            return true;
        });
    }
    // Types a distinct value into every field of every page.
    void ThenFillEveryPage() {
        // The tab has to come before its rows, because ThenEnter looks for the field on the page
        // being shown. Afterwards the last page, "Sector", is the one in front.
        for (std::size_t p = 0; p < Pages().size(); ++p) {
            ThenTab(Pages()[p].Tab);
            for (std::size_t r = 0; r < Pages()[p].Rows.size(); ++r)
                ThenEnter(Pages()[p].Rows[r].Label, Typed(p, r));
        }
    }
};

TEST_F(OptionsEditorTest, TabsPagesAndRowsAreLaidOutInOrder) {
    Start();
    ThenOpenOptions();
    Then("look at the form", [&] {
        Form* form = EditorForm();
        EXPECT_EQ(form->Width, 450);
        EXPECT_EQ(form->Height, 575);
        // Centred across a screen 800 wide, which puts the left edge at 175.
        EXPECT_EQ(form->X, (800 - 450) / 2);
        EXPECT_FALSE(form->Modal);
        std::vector<const CheckBox*> tabs;
        // The tabs are gathered in the order of the form's children, and that order is then held
        // against Pages().
        for (const auto& child : form->Children()) {
            if (child->TypeId() == kTypeRadioButton)
                tabs.push_back(static_cast<const CheckBox*>(child.get()));
        }
        EXPECT_EQ(tabs.size(), 9u);
        // Both sizes bound the loop, because EXPECT_EQ above reports a wrong count and carries on.
        // ASSERT_EQ is no choice in a step, as it needs a function returning void.
        for (std::size_t k = 0; k < tabs.size() && k < Pages().size(); ++k) {
            EXPECT_EQ(tabs[k]->Text, Pages()[k].Tab);
            EXPECT_EQ(tabs[k]->Width, 80);
            EXPECT_EQ(tabs[k]->Height, 25);
            // A freshly opened editor has its first tab, "Server", chosen and the other tabs off.
            EXPECT_EQ(tabs[k]->Checked, k == 0);
            // Five in the first row, four in the second, left to right.
            EXPECT_EQ(tabs[k]->Y, k < 5 ? tabs[0]->Y : tabs[5]->Y);
            // Tabs 0 and 5 begin a row, so they have no left neighbour to be compared with.
            if (k != 0 && k != 5) {
                EXPECT_GT(tabs[k]->X, tabs[k - 1]->X);
            }
        }
        EXPECT_GT(tabs[5]->Y, tabs[0]->Y);
        EXPECT_EQ(tabs[5]->X, tabs[0]->X);
        // The focus starts in the third field of the first page, not in the topmost one.
        EXPECT_EQ(GetFocus(), FieldBeside(form, "Server IP:"));
        const Button* ok = test::ButtonNamed(form, "Ok");
        const Button* cancel = test::ButtonNamed(form, "Cancel");
        EXPECT_LT(ok->X, cancel->X);
        // With Ok right of the middle, at more than 225, and Cancel right of Ok, both buttons sit
        // in the right half.
        EXPECT_GT(ok->X, form->Width / 2);
        return true;
    });
    for (const ExpectedPage& page : Pages()) {
        ThenTab(page.Tab);
        // The page is captured by reference, which works because the table behind Pages() outlives
        // the test.
        Then("page " + page.Tab + " shows its rows", [this, &page] {
            Form* form = EditorForm();
            std::vector<std::string> labels;
            for (const ExpectedRow& row : page.Rows) labels.push_back(row.Label);
            // Compares the full list in order, so a missing row, a swapped pair and a label left
            // visible from another page are each reported.
            EXPECT_THAT(test::VisibleLabels(form), ElementsAreArray(labels)) << page.Tab;
            int lastY = -1;
            for (const ExpectedRow& row : page.Rows) {
                const Label* label = test::LabelNamed(form, row.Label);
                const EditField* field = FieldBeside(form, row.Label);
                // A missing control is recorded as a failure and the loop goes on, so one run
                // names each row that is broken instead of stopping at a null pointer.
                if (label == nullptr || field == nullptr) {
                    ADD_FAILURE() << row.Label;
                    continue;
                }
                EXPECT_EQ(field->Limit, 255);
                // The first row has no predecessor, which -1 marks. From the second on, the labels
                // must be exactly 30 apart.
                if (lastY >= 0) {
                    EXPECT_EQ(label->Y - lastY, 30) << row.Label;
                }
                lastY = label->Y;
                // Names of resources and scripts have a picker, captions and
                // the three server texts none.
                const bool picker = row.Label.rfind("User Label", 0) != 0 &&
                                    row.Label != "Game Name:" && row.Label != "Game ID:" &&
                                    row.Label != "Server IP:";
                // Checked in both directions: "Screen Image:" must have a button beside it, while
                // "User Label 0:" and "Game Name:" must have none.
                const Button* select = test::ButtonBeside(form, row.Label);
                EXPECT_EQ(select != nullptr, picker) << row.Label;
                if (select != nullptr) {
                    EXPECT_EQ(select->Text, "Select");
                }
            }
            const OptionsEditor* options = Editor();
            int shown = 0;
            // Visible counts as 0 or 1, so the sum is the number of pages shown. It must be 1
            // after each tab click, meaning the previous page was hidden.
            for (int k = 0; k < OptionsEditor::kPageCount; ++k) shown += options->Page(k)->Visible;
            EXPECT_EQ(shown, 1);
            return true;
        });
    }
    ThenPress("Cancel");
    Play();
}

TEST_F(OptionsEditorTest, FieldsShowTheResourceWhenOpened) {
    Start();
    // Set directly in the resource before the editor opens, since the values must come from there
    // and not from typing. The three lie on different pages and cover a plain member, a script and
    // a caption.
    Options().GameName = "Quest";
    Options().Script(OptionsScript::NpcHear) = "ON_HEAR";
    Options().SectorUserLabels[5] = "Depth";
    ThenOpenOptions();
    Then("the fields show the options", [this] {
        Form* form = EditorForm();
        EXPECT_EQ(FieldBeside(form, "Game Name:")->Text, "Quest");
        // This field is on the NPC page while "Server" is in front. Passing false lets the search
        // find it all the same.
        EXPECT_EQ(FieldBeside(form, "NPC Hear Script:", false)->Text, "ON_HEAR");
        return true;
    });
    ThenTab("Sector");
    // Six pages have a row called "User Label 5:", so the Sector tab has to be chosen first for
    // the label to mean the right field.
    Then("captions show too", [this] {
        Form* form = EditorForm();
        EXPECT_EQ(FieldBeside(form, "User Label 5:")->Text, "Depth");
        // A caption the test did not touch shows its default, "User0".
        EXPECT_EQ(FieldBeside(form, "User Label 0:")->Text, "User0");
        return true;
    });
    ThenPress("Cancel");
    Play();
}

// Every field typed on its page comes back in the resource, whichever page
// is shown when "Ok" is pressed.
class OptionsRoundTrip : public OptionsEditorTest, public testing::WithParamInterface<int> {};

// The parameter is the number of the page in front when Ok is pressed. The expected result is the
// same for each, which shows that storing does not depend on the current page.
TEST_P(OptionsRoundTrip, EveryFieldIsStoredByOk) {
    Start();
    ThenOpenOptions();
    Then("nothing unsaved yet", [this] {
        // Clears the unsaved mark once the editor is open, so that the check at the end can be met
        // only by what happens afterwards.
        Database().MarkSaved();
        return true;
    });
    ThenFillEveryPage();
    // Filling ends on the last page, so the page under test has to be brought back to the front
    // before Ok.
    ThenTab(Pages()[GetParam()].Tab);
    ThenPress("Ok");
    Then("the editor closed", [this] { return EditorForm() == nullptr; });
    Play();
    // Each row's accessor reads the stored value back, and the text shows where it was typed: a
    // failure saying "P1R3" points to the fourth field of "Client". Crossed fields are therefore
    // found as well as lost ones.
    std::size_t fields = 0;
    for (std::size_t p = 0; p < Pages().size(); ++p) {
        for (std::size_t r = 0; r < Pages()[p].Rows.size(); ++r, ++fields)
            EXPECT_EQ(Pages()[p].Rows[r].Edits(Options()), Typed(p, r)) << Pages()[p].Rows[r].Label;
    }
    // 52 names, scripts and server texts plus six captions on each of six pages. The count fails
    // when a row is dropped from Pages(), which the loop alone would not notice.
    EXPECT_EQ(fields, 52u + 36u);
    EXPECT_TRUE(Database().HasUnsavedChanges());
}

// The end of Range is exclusive: 0 to 8, one run for each of the nine pages. The bound has to
// follow the number of entries in Pages(), which the parameter indexes.
INSTANTIATE_TEST_SUITE_P(FromEveryPage, OptionsRoundTrip, testing::Range(0, 9));

TEST_F(OptionsEditorTest, OkStoresPagesThatWereNeverShown) {
    Start();
    ThenOpenOptions();
    // Something else changes the options while the form is open: "Ok" writes
    // every field back, the never-shown pages included.
    std::vector<std::uint8_t> opened;
    // Runs with the form already open and takes the snapshot before overwriting anything. The
    // local is captured by reference and outlives the step, as Play() is called in the same
    // function.
    Then("change the resource behind the form", [this, &opened] {
        opened = Stored(Options());
        for (const ExpectedPage& page : Pages()) {
            // Writes past the editor, straight into the resource, so the form still holds the
            // values from when it was opened.
            for (const ExpectedRow& row : page.Rows) row.Edits(Options()) = "CHANGED";
        }
        return true;
    });
    ThenPress("Ok");
    Then("the editor closed", [this] { return EditorForm() == nullptr; });
    Play();
    // No field was typed into and no tab clicked, yet the bytes match the snapshot again: each
    // "CHANGED" has been replaced from the form.
    EXPECT_EQ(Stored(Options()), opened);
}

TEST_F(OptionsEditorTest, CancelAfterSwitchingPagesChangesNothing) {
    Start();
    // Taken before the editor opens, so that a change made by merely opening it would show up too.
    const std::vector<std::uint8_t> before = Stored(Options());
    ThenOpenOptions();
    // Edits on three pages, covering a text, a caption and a script, so that leaving a page is
    // also shown not to store it early.
    ThenEnter("Game Name:", "Changed");
    ThenTab("Object");
    ThenEnter("User Label 0:", "Weight");
    ThenTab("Player");
    ThenEnter("Player Emote Script:", "EMOTE");
    ThenPress("Cancel");
    Then("the editor closed", [this] { return EditorForm() == nullptr; });
    Play();
    EXPECT_EQ(Stored(Options()), before);
    // The editor must be gone from the list of open editors, not just have lost its form.
    EXPECT_EQ(editor->Editors().Count(), 0u);
}

TEST_F(OptionsEditorTest, SelectButtonsReplaceOnlyTheirOwnField) {
    Start();
    // The browser can offer the image only if the database has it, so it is added before the
    // picker is opened. The database takes over ownership.
    auto image = CreateResource(ResourceType::Image);
    image->SetResourceName("TILES");
    Database().Add(std::move(image));
    ThenOpenOptions();
    ThenTab("Client");
    // A neighbour of the same kind is filled first, to show that the pick does not spill into it.
    // The test adds no image called SCREEN, and Ok still stores the name as typed.
    ThenEnter("Screen Image:", "SCREEN");
    Then("press Select beside Tile Image:", [this] {
        // The picker buttons all read "Select", so the one wanted is found by the label of its
        // row.
        Button* select = test::ButtonBeside(EditorForm(), "Tile Image:");
        if (select == nullptr) return false;
        designer.ClickOn(select);
        return true;
    });
    Then("the picker asks for a tile image", [this] {
        Form* browser = editor->Browser().BrowserForm();
        if (browser == nullptr) return false;
        EXPECT_EQ(browser->TitleLabel->Text, "Select a Tile Image");
        return designer.ClickRow(test::Designer::ListOf(browser), "TILES", true);
    });
    Then("the field shows the pick", [this] {
        // The pick counts once the browser has closed; until then the step returns false without
        // looking at the fields.
        if (editor->Browser().BrowserForm() != nullptr) return false;
        EXPECT_EQ(FieldBeside(EditorForm(), "Tile Image:")->Text, "TILES");
        EXPECT_EQ(FieldBeside(EditorForm(), "Screen Image:")->Text, "SCREEN");
        return true;
    });
    ThenTab("Server");
    Then("press Select beside Server Timer Script:", [this] {
        Button* select = test::ButtonBeside(EditorForm(), "Server Timer Script:");
        if (select == nullptr) return false;
        designer.ClickOn(select);
        return true;
    });
    Then("the script picker asks for the timer script", [this] {
        // Scripts are chosen in a picker form of their own, reached through Scripts() and not
        // through the resource browser.
        Form* picker = editor->Scripts().PickerForm();
        if (picker == nullptr) return false;
        EXPECT_EQ(picker->TitleLabel->Text, "Select a Server Timer Script");
        return designer.Press(picker, "Cancel");
    });
    Then("a cancelled pick leaves the field", [this] {
        if (editor->Scripts().PickerForm() != nullptr) return false;
        // The field was empty before the picker opened and has to be empty after Cancel.
        EXPECT_EQ(FieldBeside(EditorForm(), "Server Timer Script:")->Text, "");
        return true;
    });
    ThenPress("Ok");
    Play();
    EXPECT_EQ(Options().TileImage, "TILES");
    EXPECT_EQ(Options().ScreenImage, "SCREEN");
}

struct BadGameId {
    // Becomes the last part of the test's name. GoogleTest allows only letters, digits and
    // underscores there, so an id such as "C:quest" cannot serve as its own name.
    const char* Name;
    const char* Id;
};

class OptionsGameId : public OptionsEditorTest, public testing::WithParamInterface<BadGameId> {};

// A refused Ok must store nothing and keep the form open, and a corrected id must then go through
// with the rest of what was typed.
TEST_P(OptionsGameId, OkRefusesAnIdThatIsNoPlainDirectoryName) {
    const std::string bad = GetParam().Id;
    Start();
    ThenOpenOptions();
    ThenEnter("Game ID:", bad);
    // A valid entry next to the bad one. It must not reach the resource while the id is refused,
    // which shows that the check comes before any storing.
    ThenEnter("Game Name:", "Quest");
    // Leaves the Server page before Ok, so the editor itself has to turn back to the page with the
    // faulty field.
    ThenTab("Map");
    ThenPress("Ok");
    ThenAnswer("Error: Game ID \"" + bad + "\" is not a valid directory name!", "OK");
    Then("the form stays open on the Game ID", [this] {
        // The message must be gone and the form still there before page, focus and resource are
        // looked at.
        if (designer.Dialogue() != nullptr || EditorForm() == nullptr) return false;
        EXPECT_EQ(Editor()->ShownPage(), 0);
        EXPECT_EQ(GetFocus(), FieldBeside(EditorForm(), "Game ID:"));
        EXPECT_EQ(Options().GameId, "");
        EXPECT_EQ(Options().GameName, "");
        return true;
    });
    // Works without another ThenTab because the refusal has brought the Server page back.
    // ThenEnter deletes the bad id first.
    ThenEnter("Game ID:", "quest");
    ThenPress("Ok");
    Then("the editor closed", [this] { return EditorForm() == nullptr; });
    Play();
    EXPECT_EQ(Options().GameId, "quest");
    EXPECT_EQ(Options().GameName, "Quest");
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsGameId,
                         testing::Values(BadGameId{"slash", "games/quest"},
                                         BadGameId{"backslash", "games\\quest"},
                                         BadGameId{"drive", "C:quest"}, BadGameId{"parent", ".."}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Tests the rule behind the refusal without a form. An empty id passes, separators and a drive
// colon do not, and dots are a matter of the whole name: ".." fails while "my.game" and "..."
// pass.
TEST(PlainGameId, OnlyPlainNamesPass) {
    const struct {
        const char* Id;
        bool Plain;
    } cases[] = {
        {"", true},       {"QUEST", true},     {"my.game", true}, {"..", false},
        {"a/b", false},   {"/quest", false},   {"a\\b", false},   {"C:", false},
        {"C:\\q", false}, {"quest/..", false}, {"...", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainGameId(c.Id), c.Plain) << c.Id;
}

// A 24-bit bitmap file of width x height in one grey.
void WriteBitmap(const fs::path& path, int width, int height) {
    // The folder has to exist first, as creating a file does not create the directories above it.
    fs::create_directories(path.parent_path());
    test::WriteFile(path, test::BitmapFile(width, height, 0x404040u));
}

// The editors that read the options, as their own rules say, for as long as
// the application has none of its own for these types.
class TileImageMapEditor : public ResourceEditor {
public:
    using ResourceEditor::ResourceEditor;
    // Reads the options at the moment of opening, so a tile image chosen later counts for the next
    // attempt.
    bool Open() override {
        const auto* options =
            Context().Find<OptionsResource>("GAME_OPTIONS", ResourceType::Options);
        const auto* tiles =
            options ? Context().Find<ImageResource>(options->TileImage, ResourceType::Image)
                    : nullptr;
        // One message covers three cases: no options resource, no image of the chosen name, and an
        // image whose media is not loaded. Returning false leaves the editor without a form.
        if (tiles == nullptr || tiles->Media() == nullptr) {
            Context().Dialogue().ShowMessage("The resource \"" + EditedResource->ResourceName() +
                                             "\" cannot be editted until a valid tile image is "
                                             "selected in the options resource!");
            return false;
        }
        Form* form = CreateForm(GetScreen(), 10, 40, 300, 200);
        if (form == nullptr) return false;
        SetForm(form);
        return true;
    }
};

class CaptionedObjectEditor : public ResourceEditor {
public:
    using ResourceEditor::ResourceEditor;
    bool Open() override {
        const auto* options =
            Context().Find<OptionsResource>("GAME_OPTIONS", ResourceType::Options);
        Form* form = options ? CreateForm(GetScreen(), 10, 40, 300, 200) : nullptr;
        if (form == nullptr) return false;
        // The form is handed to the editor before the label is made, so the editor already knows
        // it if creating the label fails.
        SetForm(form);
        Label* label = CreateLabel(form, 10, 30, 120, 24);
        if (label == nullptr) return false;
        // The caption is joined into a new string here, once. Later changes to the options do not
        // reach the label of an editor that is already open.
        label->SetText(options->ObjectUserLabels[0] + ":");
        return true;
    }
};

// Adds editors that depend on the options, to test what a stored change means for them, with
// helpers to create resources and open them from the browser.
class OptionsReaders : public OptionsEditorTest {
protected:
    void SetUp() override {
        OptionsEditorTest::SetUp();
        if (!editor->Table().FactoryFor(ResourceType::Map)) {
            editor->Table().Register(ResourceType::Map, [](EditorContext& c) {
                return std::unique_ptr<ResourceEditor>(new TileImageMapEditor(c));
            });
        }
        if (!editor->Table().FactoryFor(ResourceType::Object)) {
            editor->Table().Register(ResourceType::Object, [](EditorContext& c) {
                return std::unique_ptr<ResourceEditor>(new CaptionedObjectEditor(c));
            });
        }
    }
    Resource& Add(ResourceType type, const std::string& name) {
        auto resource = CreateResource(type);
        resource->SetResourceName(name);
        // The pointer is taken before the move, which leaves resource empty. The returned
        // reference is good for as long as the database keeps the resource.
        Resource* raw = resource.get();
        EXPECT_TRUE(Database().Add(std::move(resource)));
        return *raw;
    }
    // Resource > Edit Resource, the group opened, the name double-clicked.
    void ThenEdit(Resource& resource, const std::string& group) {
        ThenChoose({"Resource", "Edit Resource"});
        Then("open " + group, [this, group] {
            Form* browser = editor->Browser().BrowserForm();
            return browser != nullptr && designer.OpenGroup(test::Designer::ListOf(browser), group);
        });
        // The name is copied now, so the step holds no reference to the resource. The group has to
        // be opened first for the row to be clickable.
        const std::string name = resource.ResourceName();
        Then("edit " + name, [this, name] {
            Form* browser = editor->Browser().BrowserForm();
            return browser != nullptr &&
                   designer.ClickRow(test::Designer::ListOf(browser), name, true);
        });
    }
};

TEST_F(OptionsReaders, AChangedTileImageLetsAMapEditorOpen) {
    Start();
    Resource& town = Add(ResourceType::Map, "TOWN");
    // The image exists and is loaded before the first attempt, so the refusal can only come from
    // the options not naming it yet.
    auto& tiles = dynamic_cast<ImageResource&>(Add(ResourceType::Image, "TILES"));
    tiles.FileName = "tiles.bmp";
    WriteBitmap(dir.Path() / "media" / "tiles.bmp", 150, 100);
    ToolkitMediaLoader loader;
    ASSERT_TRUE(tiles.LoadMedia(loader, "media"));
    ThenEdit(town, "*MAPS*");
    ThenAnswer(
        "The resource \"TOWN\" cannot be editted until a valid tile image is selected in the "
        "options resource!",
        "OK");
    Then("no map editor", [this, &town] {
        // No editor may be left over from the refused attempt: neither one without a form nor one
        // in the list that edits TOWN.
        EXPECT_FALSE(editor->Editors().EditorOf(nullptr));
        for (const auto& open : editor->Editors().Editors()) EXPECT_NE(open->EditedResource, &town);
        return true;
    });
    ThenOpenOptions();
    ThenTab("Client");
    ThenEnter("Tile Image:", "TILES");
    ThenPress("Ok");
    // The second attempt must come after Ok has stored the name, and the closed form is the sign
    // of that.
    Then("the options editor closed", [this] { return EditorForm() == nullptr; });
    ThenEdit(town, "*MAPS*");
    Then("the map editor is open", [this, &town] {
        // Finds the editor by the resource it edits, because the options do not tell what its form
        // is titled. An editor in the list without a form does not count as open.
        for (const auto& open : editor->Editors().Editors()) {
            if (open->EditedResource == &town) return open->EditorForm() != nullptr;
        }
        return false;
    });
    Then("close it", [this] {
        editor->Editors().CloseAll();
        return true;
    });
    Play();
}

TEST_F(OptionsReaders, AChangedObjectCaptionShowsInObjectEditorsOpenedAfterwards) {
    Start();
    // Object editors open only with a loaded object image.
    auto& options = dynamic_cast<OptionsResource&>(*Database().Find("GAME_OPTIONS"));
    // The id, the folder the bitmap is written to and the directory given to LoadMedia are the
    // same name, "GAME", and have to stay alike.
    options.GameId = "GAME";
    test::WriteBitmapFile(dir.Path() / "GAME" / "ITEMS.BMP", 50, 100,
                          [](int, int) -> std::uint32_t { return 0x808080; });
    auto& items = dynamic_cast<ImageResource&>(Add(ResourceType::Image, "ITEMS"));
    items.FileName = "ITEMS.BMP";
    ASSERT_TRUE(items.LoadMedia(ToolkitMediaLoader{}, "GAME"));
    options.ObjectImage = "ITEMS";
    Resource& sword = Add(ResourceType::Object, "SWORD");
    Resource& shield = Add(ResourceType::Object, "SHIELD");
    // Opened while the caption is still the default, so this editor is the one that must keep the
    // old text.
    ThenEdit(sword, "*OBJECTS*");
    ThenOpenOptions();
    ThenTab("Object");
    ThenEnter("User Label 0:", "Weight");
    ThenPress("Ok");
    Then("the options editor closed", [this] { return EditorForm() == nullptr; });
    // Opened after Ok, so it must pick up the new caption from the stored options.
    ThenEdit(shield, "*OBJECTS*");
    Then("only the new object editor says Weight:", [this, &sword, &shield] {
        Form* swordForm = nullptr;
        Form* shieldForm = nullptr;
        for (const auto& open : editor->Editors().Editors()) {
            if (open->EditedResource == &sword) swordForm = open->EditorForm();
            if (open->EditedResource == &shield) shieldForm = open->EditorForm();
        }
        // Both forms have to be open at once for the comparison: the shield's must read "Weight:"
        // and the sword's still "User0:".
        if (swordForm == nullptr || shieldForm == nullptr) return false;
        EXPECT_NE(test::LabelNamed(shieldForm, "Weight:"), nullptr);
        EXPECT_EQ(test::LabelNamed(swordForm, "Weight:"), nullptr);
        EXPECT_NE(test::LabelNamed(swordForm, "User0:"), nullptr);
        editor->Editors().CloseAll();
        return true;
    });
    Play();
}

}  // namespace
}  // namespace tarn
