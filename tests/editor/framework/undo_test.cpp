// Undo: the history of one editor, its keys in the editor's form, and the
// history dying with its editor.
#include <gtest/gtest.h>

#include <memory>

#include "database/records/npc_resource.h"
#include "database/records/skill_resource.h"
#include "editor_gui_fixture.h"
#include "gui/controls/edit_field.h"
#include "gui/controls/form.h"
#include "gui/controls/list_box.h"
#include "gui/controls/undo_history.h"
#include "stand_in_editors.h"

namespace tarn {
namespace {

using test::AddCommand;
using test::CountingStandIn;
using test::EditorGuiTest;

// AddCommand acts only in Undo and Redo, so the test changes the counter itself and then pushes a
// step that describes the change. Three pushes leave 111, two undos take off 100 and 10 and leave
// 1, and one redo brings it to 11.
TEST(EditorHistoryTest, UndoAndRedoWalkTheStepsBackAndForth) {
    int counter = 0;
    UndoHistory stack;
    // An empty history answers false instead of failing, in both directions.
    EXPECT_FALSE(stack.Undo());
    EXPECT_FALSE(stack.Redo());
    for (int amount : {1, 10, 100}) {
        counter += amount;
        // The false turns merging off. Consecutive AddCommands would otherwise join, and the count
        // of three below would not hold.
        stack.Push(std::make_unique<AddCommand>(counter, amount, false));
    }
    EXPECT_EQ(stack.UndoCount(), 3u);
    EXPECT_TRUE(stack.Undo());
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(stack.CanRedo());
    EXPECT_TRUE(stack.Redo());
    EXPECT_EQ(counter, 11);
    // A new change drops what was undone.
    counter += 5;
    // The counter is 16 here and the undone 100 is still waiting to be redone. The push has to
    // discard it, since redoing it on top of the 5 would give a value that never existed.
    stack.Push(std::make_unique<AddCommand>(counter, 5, false));
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_FALSE(stack.Redo());
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(counter, 11);
    stack.Clear();
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    stack.Push(nullptr);  // ignored
    EXPECT_FALSE(stack.CanUndo());
}

// Four pushes of 2 form one step of 8, and the 3 after CloseStep forms a second. The undos
// therefore go from 11 to 8 and then to 0, not down by twos.
TEST(EditorHistoryTest, AStrokeMergesIntoOneStepUntilItIsClosed) {
    int counter = 0;
    UndoHistory stack;
    for (int i = 0; i < 4; ++i) {
        counter += 2;
        stack.Push(std::make_unique<AddCommand>(counter, 2));
    }
    // Without this call the 3 would merge into the stroke before it, and the first undo would go
    // straight to 0.
    stack.CloseStep();
    counter += 3;
    stack.Push(std::make_unique<AddCommand>(counter, 3));
    stack.CloseStep();
    EXPECT_EQ(stack.UndoCount(), 2u);
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(counter, 8);
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(stack.Redo());
    EXPECT_EQ(counter, 8);
    // After an undo or redo the next change starts a step of its own.
    counter += 1;
    // The count stays at 2 because the undone step of 3 is dropped and the 1 takes its place. Had
    // the 1 merged into the step of 8, there would be one step and the undo below would reach 0.
    stack.Push(std::make_unique<AddCommand>(counter, 1));
    EXPECT_EQ(stack.UndoCount(), 2u);
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(counter, 8);
}

// The counter goes 2, 5, back to 2, then 6. The last undo must return to 2: if the 4 had joined
// the closed step of 2, that undo would take off 6 and leave -4.
TEST(EditorHistoryTest, UndoEndsTheOpenStepSoTheNextChangeStartsItsOwn) {
    int counter = 0;
    UndoHistory stack;
    counter += 2;
    stack.Push(std::make_unique<AddCommand>(counter, 2));
    stack.CloseStep();
    counter += 3;
    stack.Push(std::make_unique<AddCommand>(counter, 3));
    // The stroke is still open when it is undone.
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(counter, 2);
    counter += 4;
    stack.Push(std::make_unique<AddCommand>(counter, 4));
    EXPECT_EQ(stack.UndoCount(), 2u);
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(counter, 2);
}

class UndoKeysTest : public EditorGuiTest {
protected:
    // Opens a CountingStandIn on an NPC named GUARD, so each test starts with one editor whose
    // count is 0 and whose history is empty.
    void SetUp() override {
        EditorGuiTest::SetUp();
        editor->Table().Register(ResourceType::Npc, [](EditorContext& context) {
            return std::make_unique<CountingStandIn>(context);
        });
        Start();
        auto npc = std::make_unique<NpcResource>();
        npc->SetResourceName("GUARD");
        // The plain pointer is taken before the move, as the unique_ptr is empty afterwards. It is
        // good only while the database holds the NPC.
        this->npc = npc.get();
        ASSERT_TRUE(Database().Add(std::move(npc)));
        // Adding the NPC is itself a change; marking it saved leaves the tests with only the
        // changes they make.
        Database().MarkSaved();
        editor->Context().OpenResourceEditor(*this->npc);
        ASSERT_EQ(editor->Editors().Count(), 1u);
        counting = dynamic_cast<CountingStandIn*>(editor->Editors().Editors().front().get());
        ASSERT_NE(counting, nullptr);
        // A weak pointer does not keep the token alive, so it can be asked about after the editor
        // is gone, when counting must no longer be used.
        token = counting->Token;
    }
    // A key pressed while modifiers are held, over two frames, so that the
    // modifiers are down when the key is routed.
    void ThenChord(std::vector<uint32_t> modifiers, uint32_t key) {
        // The lambda copies its arguments because it runs after ThenChord has returned.
        Then("hold the modifiers and press a key", [this, modifiers, key] {
            for (uint32_t m : modifiers) window.PressKey(m);
            window.PressKey(key);
            return true;
        });
        Then("let go", [this, modifiers, key] {
            window.ReleaseKey(key);
            for (uint32_t m : modifiers) window.ReleaseKey(m);
            return true;
        });
    }
    void ThenPress(const std::string& caption) {
        Then("press " + caption, [this, caption] {
            return designer.Press(designer.FormTitled("Counting GUARD"), caption);
        });
    }
    NpcResource* npc = nullptr;
    CountingStandIn* counting = nullptr;
    std::weak_ptr<const int> token;
};

// Two Steps and a Drag bring the count to 1, 2 and 5. The keys then take it to 2, 1, 2 and 5
// again, so the drag's three additions go and come back as one.
TEST_F(UndoKeysTest, CtrlZUndoesAndCtrlYOrCtrlShiftZRedoInTheFocusedEditor) {
    ThenPress("Step");
    ThenPress("Step");
    ThenPress("Drag");
    Then("counted", [this] { return counting->count == 5; });
    ThenChord({platform::kKeyCtrl}, 'Z');
    Then("the drag undone as one step", [this] { return counting->count == 2; });
    ThenChord({platform::kKeyCtrl}, 'Z');
    Then("a step undone", [this] { return counting->count == 1; });
    ThenChord({platform::kKeyCtrl}, 'Y');
    Then("redone", [this] { return counting->count == 2; });
    ThenChord({platform::kKeyCtrl, platform::kKeyShift}, 'Z');
    Then("the drag redone", [this] { return counting->count == 5; });
    // Z alone is no undo.
    ThenChord({}, 'Z');
    Play();
    EXPECT_EQ(counting->count, 5);
    // Two undos and two redos each report HistoryChanged once. Neither the pushes nor the lone Z
    // add to it.
    EXPECT_EQ(counting->redraws, 4);
}

// The counting editor stays open behind the skill with a step that could be undone, so a key that
// reached the wrong editor would show as a count of 0.
TEST_F(UndoKeysTest, TheKeysDoNothingWithoutAHistory) {
    std::string notes;
    editor->Table().Register(ResourceType::Skill, [&notes](EditorContext& context) {
        return std::make_unique<test::SkillRecordStandIn>(context, notes);
    });
    auto skill = std::make_unique<SkillResource>();
    skill->SetResourceName("FIREBALL");
    skill->Name = "Fire";
    SkillResource* raw = skill.get();
    ASSERT_TRUE(Database().Add(std::move(skill)));
    ThenPress("Step");
    // Answers false until the click has been counted, so the skill is not opened before there is a
    // step to protect.
    Then("open the skill over it", [this, raw] {
        if (counting->count != 1) return false;
        editor->Context().OpenResourceEditor(*raw);
        return true;
    });
    // Takes the first edit field among the form's direct children, so that the next Ctrl+Z is
    // typed while a text field has the focus.
    Then("focus the skill's name", [this] {
        Form* form = designer.FormTitled("Skill FIREBALL");
        if (form == nullptr) return false;
        for (const auto& child : form->Children()) {
            if (child->TypeId() == kTypeEditField) {
                designer.ClickOn(child.get());
                return true;
            }
        }
        return false;
    });
    ThenChord({platform::kKeyCtrl}, 'Z');
    Then("focus nothing", [this] {
        designer.ClickAt(400, 590);
        return true;
    });
    ThenChord({platform::kKeyCtrl}, 'Z');
    Play();
    // Neither the record editor nor the screen undid the counting editor's step.
    EXPECT_EQ(counting->count, 1);
    EXPECT_EQ(raw->Name, "Fire");
    EXPECT_EQ(editor->Editors().Count(), 2u);
}

TEST_F(UndoKeysTest, TheHistoryDiesWithItsEditorWhenTheResourceIsDeleted) {
    ThenPress("Step");
    ThenChoose({"Resource", "Edit Resource"});
    Then("open the NPC group",
         [this] { return designer.ClickRow(editor->Browser().List(), "*NPCS*", true); });
    Then("select GUARD", [this] { return designer.ClickRow(editor->Browser().List(), "GUARD"); });
    Then("press Delete",
         [this] { return designer.Press(editor->Browser().BrowserForm(), "Delete"); });
    ThenAnswer("Are you sure you want to delete resource \"GUARD\"?", "Yes");
    // The browser is still open after the deletion, so it is closed before the results are
    // checked.
    Then("cancel the browser",
         [this] { return designer.Press(editor->Browser().BrowserForm(), "Cancel"); });
    Play();
    EXPECT_EQ(Database().Find("GUARD"), nullptr);
    EXPECT_EQ(editor->Editors().Count(), 0u);
    // The token is held by the editor and by its commands, so this fails if either outlives the
    // deleted NPC.
    EXPECT_TRUE(token.expired());
}

TEST_F(UndoKeysTest, TheHistoryDiesWithItsEditorWhenAnotherDatabaseIsOpened) {
    ThenPress("Step");
    // The Step left the database changed. Marking it saved makes New Database ask its own
    // question, the one answered below, in place of the one about saving.
    Then("the step is a change the designer drops", [this] {
        Database().MarkSaved();
        return true;
    });
    ThenChoose({"File", "New Database"});
    ThenAnswer(
        "All unsaved data will be lost-- are you sure you want to create a new game database?",
        "Yes");
    ThenAnswer("A new game database has been created!", "OK");
    Play();
    EXPECT_EQ(Database().Find("GUARD"), nullptr);
    EXPECT_EQ(editor->Editors().Count(), 0u);
    EXPECT_TRUE(token.expired());
}

}  // namespace
}  // namespace tarn
