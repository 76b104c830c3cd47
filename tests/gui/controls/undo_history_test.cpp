// The undo model itself: steps pushed, merged into the open step, closed,
// undone and redone, limits, captions and the observer.
#include "gui/controls/undo_history.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gui/controls/text_edit_history.h"

namespace tarn {
namespace {

// Adds an amount to a counter; joins the step before it when both merge.
class AddStep : public UndoStep {
public:
    // The amount is not applied here; the caller changes the counter before pushing. The size
    // comes as a pointer so that a test can change what the step reports after the history has
    // taken it. The counter and the size must outlive the step.
    AddStep(int& counter, int amount, bool merges, const std::size_t* size = nullptr,
            std::string caption = {})
        : counter_(counter),
          amount_(amount),
          merges_(merges),
          size_(size),
          caption_(std::move(caption)) {}
    void Undo() override { counter_ -= amount_; }
    void Redo() override { counter_ += amount_; }
    // Both steps have to be willing, so a merging step still refuses one made with merges set to
    // false. On success this step absorbs the other's amount: 2 and then 3 become a single step of
    // 5, which one Undo takes back whole. A refusal changes neither step.
    bool MergeWith(UndoStep& next) override {
        auto* add = dynamic_cast<AddStep*>(&next);
        if (!merges_ || add == nullptr || !add->merges_) return false;
        amount_ += add->amount_;
        return true;
    }
    std::string Caption() const override { return caption_; }
    std::size_t Size() const override { return size_ ? *size_ : 0; }

private:
    int& counter_;
    int amount_;
    bool merges_;
    const std::size_t* size_;
    std::string caption_;
};

// Push makes a step that is willing to merge, PushApart one that is not, and PushNone hands over a
// null step.
enum class Op { Push, PushApart, PushNone, Close, Undo, Redo, Clear };

// Amount matters only to Push and PushApart; the other operations ignore it.
struct Action {
    Op What;
    int Amount = 0;
};

// Counter, Undos and Redos describe the state after the last action. LastResult stays true for a
// case that has no Undo or Redo at all.
struct HistoryCase {
    const char* Name;
    std::vector<Action> Actions;
    int Counter;
    std::size_t Undos;
    std::size_t Redos;
    bool LastResult = true;  // of the last Undo or Redo
};

void PrintTo(const HistoryCase& c, std::ostream* os) {
    *os << c.Name;
}

// What each case ends with; the counter is what the steps left behind.
const HistoryCase kCases[] = {
    {"a push joins the open step", {{Op::Push, 2}, {Op::Push, 3}}, 5, 1, 0},
    {"CloseStep starts a step of its own", {{Op::Push, 2}, {Op::Close}, {Op::Push, 3}}, 5, 2, 0},
    {"a step that refuses to merge stays apart", {{Op::Push, 2}, {Op::PushApart, 3}}, 5, 2, 0},
    {"an undo takes back the merged step whole",
     {{Op::Push, 2}, {Op::Push, 3}, {Op::Undo}},
     0,
     0,
     1},
    {"an undo closes the open step",
     {{Op::Push, 2}, {Op::Close}, {Op::Push, 3}, {Op::Undo}, {Op::Push, 4}},
     6,
     2,
     0},
    {"a redo closes the step it made again",
     {{Op::Push, 2}, {Op::Undo}, {Op::Redo}, {Op::Push, 3}},
     5,
     2,
     0},
    {"a new push drops every redo step",
     {{Op::Push, 2}, {Op::Close}, {Op::Push, 3}, {Op::Undo}, {Op::Undo}, {Op::Push, 1}},
     1,
     1,
     0},
    {"nothing to undo at the start", {{Op::Undo}}, 0, 0, 0, false},
    {"nothing to redo at the newest step", {{Op::Push, 2}, {Op::Redo}}, 2, 1, 0, false},
    {"the last undo reaches the start",
     {{Op::Push, 1}, {Op::Close}, {Op::Push, 2}, {Op::Undo}, {Op::Undo}},
     0,
     0,
     2},
    {"undo refused past the start",
     {{Op::Push, 1}, {Op::Close}, {Op::Push, 2}, {Op::Undo}, {Op::Undo}, {Op::Undo}},
     0,
     0,
     2,
     false},
    {"the last redo reaches the newest step",
     {{Op::Push, 1}, {Op::Close}, {Op::Push, 2}, {Op::Undo}, {Op::Undo}, {Op::Redo}, {Op::Redo}},
     3,
     2,
     0},
    {"redo refused past the newest step",
     {{Op::Push, 1},
      {Op::Close},
      {Op::Push, 2},
      {Op::Undo},
      {Op::Undo},
      {Op::Redo},
      {Op::Redo},
      {Op::Redo}},
     3,
     2,
     0,
     false},
    {"Clear forgets both sides",
     {{Op::Push, 1}, {Op::Close}, {Op::Push, 2}, {Op::Undo}, {Op::Clear}, {Op::Push, 4}},
     5,
     1,
     0},
    {"no step is no push", {{Op::Push, 1}, {Op::Close}, {Op::PushNone}, {Op::Undo}}, 0, 0, 1},
};

class UndoHistoryCases : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(UndoHistoryCases, EndsWithTheCounterAndTheCounts) {
    const HistoryCase& c = GetParam();
    UndoHistory history;
    int counter = 0;
    bool result = true;
    for (const Action& action : c.Actions) {
        switch (action.What) {
            case Op::Push:
            case Op::PushApart:
                // A push records a change that has already been made, so the counter moves first.
                // The history must not apply the step again: pushes of 2 and 3 end at 5.
                counter += action.Amount;
                history.Push(
                    std::make_unique<AddStep>(counter, action.Amount, action.What == Op::Push));
                break;
            case Op::PushNone:
                // A null step must leave both counts alone. In the last case the earlier step of 1
                // is still there to be undone, which gives counter 0 and one redo.
                history.Push(nullptr);
                break;
            case Op::Close:
                history.CloseStep();
                break;
            case Op::Undo:
                result = history.Undo();
                break;
            case Op::Redo:
                result = history.Redo();
                break;
            case Op::Clear:
                history.Clear();
                break;
        }
    }
    EXPECT_EQ(counter, c.Counter);
    EXPECT_EQ(history.UndoCount(), c.Undos);
    EXPECT_EQ(history.RedoCount(), c.Redos);
    EXPECT_EQ(history.CanUndo(), c.Undos > 0);
    EXPECT_EQ(history.CanRedo(), c.Redos > 0);
    EXPECT_EQ(result, c.LastResult);
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoHistoryCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HistoryCase>& info) {
                             // GoogleTest doesn't accept spaces in parameter names, so only
                             // letters and digits are kept: "no step is no push" becomes
                             // "nostepisnopush". Case names must still differ after this, because
                             // duplicate names are rejected too.
                             std::string name;
                             for (const char* p = info.param.Name; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// The counter reaches 111 over three steps that refuse to merge. With room for two, the step of 1
// is dropped, so undoing 100 and then 10 leaves 1, a change that can no longer be taken back.
TEST(UndoHistoryTest, TheStepLimitDropsTheOldestSteps) {
    UndoHistory history;
    history.SetLimits(2, UndoHistory::kUnlimited);
    int counter = 0;
    for (int amount : {1, 10, 100}) {
        counter += amount;
        history.Push(std::make_unique<AddStep>(counter, amount, false));
    }
    EXPECT_EQ(history.UndoCount(), 2u);
    // Ends when Undo returns false, which it does once no step is left on the undo side.
    while (history.Undo()) {
    }
    // Back to before the oldest step kept, not further.
    EXPECT_EQ(counter, 1);
}

TEST(UndoHistoryTest, TheSizeLimitDropsRedoStepsBeforeTheOldest) {
    UndoHistory history;
    history.SetLimits(UndoHistory::kUnlimited, 25);
    int counter = 0;
    // These are variables rather than constants because the steps read them through pointers, so a
    // later assignment changes the size a stored step reports.
    std::size_t first = 10, second = 10;
    history.Push(std::make_unique<AddStep>(counter, 1, false, &first));
    history.Push(std::make_unique<AddStep>(counter, 2, false, &second));
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.StoredSize(), 20u);
    // The second step holds more once undone: over the limit, it goes.
    second = 20;
    // The undo succeeds and only then is the limit applied, with sizes as they are now: 10 + 20 =
    // 30 is over 25. Dropping the step just undone brings the total to 10, so it can't be redone,
    // while the older step stays.
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(history.RedoCount(), 0u);
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.StoredSize(), 10u);
    // A step that passes the limit by itself pushes out the older one.
    std::size_t third = 20;
    // The total would again be 10 + 20 = 30. No redo step is left to drop, so the older undo step
    // goes and the newest stays, at 20.
    history.Push(std::make_unique<AddStep>(counter, 4, false, &third));
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.StoredSize(), 20u);
}

// A side with no step gives an empty caption. After one undo the same step's caption moves from
// the undo side to the redo side, and the step below it names the next undo.
TEST(UndoHistoryTest, CaptionsNameTheNextUndoAndRedo) {
    UndoHistory history;
    int counter = 0;
    EXPECT_EQ(history.UndoCaption(), "");
    history.Push(std::make_unique<AddStep>(counter, 1, false, nullptr, "Delete GUARD"));
    history.Push(std::make_unique<AddStep>(counter, 1, false, nullptr, "Rename A to B"));
    EXPECT_EQ(history.UndoCaption(), "Rename A to B");
    EXPECT_EQ(history.RedoCaption(), "");
    history.Undo();
    EXPECT_EQ(history.UndoCaption(), "Delete GUARD");
    EXPECT_EQ(history.RedoCaption(), "Rename A to B");
}

// Two pushes bring the count to 2, and one undo and one redo bring it to 4. The undo on an empty
// history and the second redo are refused and add nothing.
TEST(UndoHistoryTest, TheObserverHearsEveryChangeButNotARefusal) {
    UndoHistory history;
    int told = 0;
    history.SetObserver([&told] { ++told; });
    int counter = 0;
    history.Undo();
    EXPECT_EQ(told, 0);
    history.Push(std::make_unique<AddStep>(counter, 1, true));
    history.Push(std::make_unique<AddStep>(counter, 1, true));  // merged, still a change
    EXPECT_EQ(told, 2);
    history.Undo();
    history.Redo();
    history.Redo();
    EXPECT_EQ(told, 4);
}

// A step whose undo presses the keys again, as a modal wait running frames would.
class ReenteringStep : public UndoStep {
public:
    // Keeps references to the history that will own it and to the list of results, so both must
    // outlive the step.
    ReenteringStep(UndoHistory& history, std::vector<bool>& nested)
        : history_(history), nested_(nested) {}
    void Undo() override { nested_.push_back(history_.Undo()); }
    void Redo() override { nested_.push_back(history_.Redo()); }

private:
    UndoHistory& history_;
    std::vector<bool>& nested_;
};

// Two steps are pushed so that the nested undo has an older one it could take; its false therefore
// comes from the undo under way and not from an empty history. The final counts of 2 and 0 show
// that the nested calls moved nothing.
TEST(UndoHistoryTest, AnUndoOrRedoUnderWayRefusesAnother) {
    UndoHistory history;
    std::vector<bool> nested;
    history.Push(std::make_unique<ReenteringStep>(history, nested));
    // Keeps the two steps separate without relying on how this kind of step answers a merge.
    history.CloseStep();
    history.Push(std::make_unique<ReenteringStep>(history, nested));
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(nested, (std::vector<bool>{false, false}));
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.RedoCount(), 0u);
}

// Builds a typing edit with a single change that removes nothing and inserts the text at the
// position.
TextEdit Typed(int position, const std::string& text) {
    TextEdit edit;
    edit.Kind = TextEditKind::Typing;
    edit.Changes.push_back({position, "", text});
    return edit;
}

// Two text controls recording into one owner's history: each one's typing
// joins its own step, never the other's.
TEST(UndoHistoryTest, TextStepsJoinOnlyTheirOwnControlsSteps) {
    UndoHistory shared;
    std::vector<std::string> applied;
    // Makes an applier that logs its control's letter, '-' for undo or '+' for redo, and the
    // inserted text, so undoing "z" in b reads "b-z". The letter is copied because the returned
    // function outlives this call's parameter.
    auto applier = [&applied](char who) {
        return [&applied, who](const TextEdit& edit, bool undo) {
            applied.push_back(std::string(1, who) + (undo ? "-" : "+") +
                              edit.Changes.front().Inserted);
        };
    };
    TextUndoHistory first(shared, applier('a'));
    TextUndoHistory second(shared, applier('b'));
    int changed = 0;
    first.Changed = [&changed] { ++changed; };
    first.Record(Typed(0, "x"));
    first.Record(Typed(1, "y"));
    EXPECT_EQ(shared.UndoCount(), 1u);
    // Position 2 follows straight on from "xy", so by position alone this would look like the same
    // run of typing. It becomes a second step because it comes from the other control.
    second.Record(Typed(2, "z"));
    EXPECT_EQ(shared.UndoCount(), 2u);
    // Undone from either control, the steps come back in the order made.
    EXPECT_TRUE(first.Undo());
    // The undo before this one was asked of first but took back second's "z", the newest step in
    // the shared history. This one, asked of second, takes back first's "xy" in one go.
    EXPECT_TRUE(second.Undo());
    EXPECT_FALSE(first.Undo());
    // Makes first's "xy" again, although second is the one asked, because redo follows the shared
    // order too.
    EXPECT_TRUE(second.Redo());
    EXPECT_EQ(applied, (std::vector<std::string>{"b-z", "a-xy", "a+xy"}));
    EXPECT_EQ(changed, 3);  // its two records and its one undo
}

}  // namespace
}  // namespace tarn
