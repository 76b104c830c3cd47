/*
 * Shows a show resource as a timeline with one row per cast member and lets the designer add,
 * remove, reorder, edit and drag members and their actions. Presses set the selection, which the
 * buttons and the double click then work on. An edit takes a snapshot of the cast and selection,
 * changes the resource directly and passes the snapshot to Changed, which records an undo step and
 * repaints. A drag spans many mouse moves but becomes one step, in FinishDrag. The dialogs run
 * frames while they wait, so each use is followed by a check that the editor and the edited entry
 * still exist.
 */
#include "editor/editors/show/show_editor.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "database/designer_dialogue.h"
#include "database/game_database.h"
#include "editor/editors/show/cast_action_dialog.h"
#include "editor/editors/show/cast_member_dialog.h"
#include "editor/editors/show/show_timing.h"
#include "editor/framework/editor_context.h"
#include "editor/framework/editor_wait.h"
#include "editor/framework/forms/form_layout.h"
#include "editor/framework/undo/database_history.h"
#include "gui/controls/button.h"
#include "gui/controls/form.h"
#include "gui/controls/panel.h"
#include "gui/controls/scroll_bar.h"
#include "gui/core/display.h"

namespace tarn {

namespace {

using Timeline = ShowTimeline;

// The timeline, the ruler and the time scroll bar are stacked, each position derived from the one
// above it.
constexpr int kFormWidth = 751;
constexpr int kFormHeight = 271;
constexpr int kTimelineX = 5;
constexpr int kTimelineY = 58;
constexpr int kRulerY = kTimelineY + Timeline::kHeight;
constexpr int kTimeScrollY = kRulerY + Timeline::kRulerHeight + 2;
// Shows are at least this long on the horizontal scroll bar.
constexpr std::int64_t kShortestRange = 60000;
constexpr std::int64_t kNewActionLength = 500;

// One step of the history: the cast and selection before and after it.
class CastChange : public UndoStep {
public:
    // Holds whole copies of the cast, so undoing needs no knowledge of what the edit was. The
    // editor is held by reference and must outlive the step.
    CastChange(ShowEditor& editor, ShowEditor::Snapshot before, ShowEditor::Snapshot after)
        : editor_(editor), before_(std::move(before)), after_(std::move(after)) {}
    void Undo() override { editor_.Restore(before_); }
    void Redo() override { editor_.Restore(after_); }

private:
    ShowEditor& editor_;
    ShowEditor::Snapshot before_;
    ShowEditor::Snapshot after_;
};

// Leaves the actions out, because the member dialog does not edit them.
bool SameMemberDetails(const CastMember& a, const CastMember& b) {
    return a.Name == b.Name && a.CastKind == b.CastKind && a.Image == b.Image && a.Text == b.Text &&
           a.Intensity == b.Intensity && a.Falloff == b.Falloff;
}

bool SameAction(const CastAction& a, const CastAction& b) {
    return a.ActionType == b.ActionType && a.Time == b.Time && a.Length == b.Length;
}

}  // namespace

bool ShowEditor::Open() {
    // Any other kind of resource is refused before a control is made.
    if (dynamic_cast<ShowResource*>(EditedResource) == nullptr) return false;
    Form* form = CreateCentredForm(kFormWidth, kFormHeight,
                                   EditorCaption("Show", EditedResource->ResourceName()));
    if (form == nullptr) return false;
    SetForm(form);
    selectedRow_.reset();
    selectedAction_.reset();

    // A row with a method calls it on this editor; those without one are told apart by caption in
    // the loop. Seven buttons at steps of 105 from x 5 end at 730, inside the form's 751.
    const struct {
        const char* Caption;
        void (ShowEditor::*Action)();
    } buttons[] = {
        {"Add Cast", &ShowEditor::AddCast},
        {"Remove Cast", &ShowEditor::RemoveCast},
        {"Edit Cast", &ShowEditor::EditCast},
        {"Up", &ShowEditor::MoveCastUp},
        {"Down", &ShowEditor::MoveCastDown},
        {"Play", nullptr},
        {"Close", nullptr},
    };
    int x = kTimelineX;
    for (const auto& button : buttons) {
        const auto action = button.Action;
        ControlHandler handler;
        if (action != nullptr) {
            handler = [this, action](Control*) { (this->*action)(); };
        } else if (std::string_view(button.Caption) == "Close") {
            handler = [this](Control*) { Context().CloseResourceEditor(this); };
        }
        // "Play" has no behaviour yet.
        if (CreateCaptionedButton(form, x, 30, 95, 24, button.Caption, handler) == nullptr)
            return false;
        x += 105;
    }

    Panel* panel =
        CreatePanel(form, kTimelineX, kTimelineY, Timeline::kWidth, Timeline::kHeight, true);
    VScrollBar* rows = panel ? CreateVScrollBar(form, kTimelineX + Timeline::kWidth, kTimelineY, 16,
                                                Timeline::kHeight)
                             : nullptr;
    Panel* ruler = rows ? CreatePanel(form, kTimelineX, kRulerY, Timeline::kWidth,
                                      Timeline::kRulerHeight, true)
                        : nullptr;
    // Each control above is made only if the one before it was, so a null ruler stands for a
    // failure of any of the three.
    if (ruler == nullptr ||
        !CreateCaptionedButton(form, kTimelineX, kRulerY + 2, 40, 36, "+",
                               [this](Control*) { ZoomIn(); }) ||
        !CreateCaptionedButton(form, kTimelineX + 45, kRulerY + 2, 40, 36, "-",
                               [this](Control*) { ZoomOut(); }))
        return false;
    HScrollBar* times = CreateHScrollBar(form, kTimelineX + Timeline::kTimeLeft, kTimeScrollY,
                                         Timeline::kTimeWidth, 16);
    if (times == nullptr) return false;
    panel_ = panel;
    ruler_ = ruler;
    vScroll_ = rows;
    hScroll_ = times;

    panel->Background = form->Background;
    panel->FillColour = form->FillColour;
    panel->SetPaintHandler(
        [this](Control* control) { timeline_.PaintRows(*control, Show(), selectedRow_); });
    panel->MouseDownHandler = [this](Control*, const MouseEvent& press) {
        MouseDown(press.Button, press.X, press.Y);
    };
    panel->MouseMoveHandler = [this](Control*, const MouseEvent& move) { MouseMove(move); };
    panel->MouseUpHandler = [this](Control*, const MouseEvent&) { FinishDrag(); };
    panel->DoubleClickHandler = [this](Control*) { DoubleClick(); };

    ruler->SetTransparent(true);
    ruler->Clickable = false;
    ruler->SetPaintHandler([this](Control* control) { timeline_.PaintRuler(*control); });

    rows->SetPageStep(Timeline::kVisibleRows);
    rows->SetMin(0);
    // A placeholder until UpdateScrollRanges sets the maximum from the cast.
    rows->SetMax(0);
    rows->ChangeHandler = [this](Control* control) {
        timeline_.SetFirstRow(static_cast<std::size_t>(static_cast<ScrollBar*>(control)->Value));
        if (Panel* p = panel_.Get()) p->Invalidate();
    };
    times->SetMin(0);
    times->ChangeHandler = [this](Control* control) {
        // Widened before multiplying: at unit 2, a value of 1500000000 means time 3000000000,
        // which does not fit a 32-bit int.
        timeline_.SetScroll(std::int64_t{static_cast<ScrollBar*>(control)->Value} * scrollUnit_);
        if (Panel* p = panel_.Get()) p->Invalidate();
        if (Panel* r = ruler_.Get()) r->Invalidate();
    };
    // Works through the scroll bar references, so it has to follow their assignment above.
    UpdateScrollRanges();
    form->BringToFront();
    return true;
}

// Copies the whole cast, so later edits to the resource leave the snapshot as it was.
ShowEditor::Snapshot ShowEditor::Take() const {
    return {Show().Cast, selectedRow_, selectedAction_};
}

void ShowEditor::Restore(const Snapshot& snapshot) {
    // A drag in progress started from the cast that is being replaced. If it were kept, the next
    // FinishDrag could record a step from that outdated state.
    dragStart_.reset();
    dragMoved_ = false;
    Show().Cast = snapshot.Cast;
    selectedRow_ = snapshot.Row;
    selectedAction_ = snapshot.Action;
    // The stored selection is checked against the restored cast. An action index has meaning only
    // within a selected row, so it is dropped along with the row.
    if (selectedRow_ && *selectedRow_ >= Show().Cast.size()) selectedRow_.reset();
    if (!selectedRow_ ||
        (selectedAction_ && *selectedAction_ >= Show().Cast[*selectedRow_].Actions.size()))
        selectedAction_.reset();
    Refresh();
}

// Expects the resource to be changed already: before holds the old state and Take reads the new
// one. The step is closed at once, so one call stands for one edit.
void ShowEditor::Changed(Snapshot before) {
    history_.Push(std::make_unique<CastChange>(*this, std::move(before), Take()));
    history_.CloseStep();
    Refresh();
}

void ShowEditor::Refresh() {
    UpdateScrollRanges();
    if (Panel* panel = panel_.Get()) panel->Invalidate();
    if (Panel* ruler = ruler_.Get()) ruler->Invalidate();
}

void ShowEditor::UpdateScrollRanges() {
    const std::size_t count = Show().Cast.size();
    if (VScrollBar* rows = vScroll_.Get()) {
        // The largest first row that still fills the view: three members more than fit give a
        // maximum of 3. The test avoids an unsigned underflow for short casts.
        const std::size_t hidden =
            count > Timeline::kVisibleRows ? count - Timeline::kVisibleRows : 0;
        rows->SetMax(static_cast<int>(std::min<std::size_t>(hidden, 65535)));
    }
    // The horizontal range reaches the end of the latest action.
    std::int64_t latest = kShortestRange;
    for (const CastMember& member : Show().Cast) latest = std::max(latest, EndOfActions(member));
    if (HScrollBar* times = hScroll_.Get()) {
        // Read as a time before the unit and range change, so that the same position can be set
        // again in the new unit.
        const std::int64_t shown = timeline_.Scroll();
        // Scroll bar values are ints, so times beyond 2147483647 are counted in twos. An end at
        // 4294967295 then gives a maximum of 2147483647.
        scrollUnit_ = latest > std::numeric_limits<std::int32_t>::max() ? 2 : 1;
        times->SetMax(static_cast<int>(latest / scrollUnit_));
        times->SetValue(static_cast<int>(std::min<std::int64_t>(shown / scrollUnit_, times->Max)));
        // With a zoom of 100 this is 100, so the small step moves 100 and the page step 6200 in
        // time; at unit 2 the values are 50 and 3100. The lower limit of 1 keeps a step from
        // becoming zero.
        const int perTenPixels = 10000 / timeline_.Zoom();
        times->SetSmallStep(
            static_cast<int>(std::max<std::int64_t>(perTenPixels / scrollUnit_, 1)));
        times->SetPageStep(static_cast<int>(
            std::max<std::int64_t>(62 * std::int64_t{perTenPixels} / scrollUnit_, 1)));
    }
}

// Refresh is needed for the scroll steps as well as the painting, since both depend on the zoom.
void ShowEditor::ZoomIn() {
    if (timeline_.ZoomIn()) Refresh();
}

void ShowEditor::ZoomOut() {
    if (timeline_.ZoomOut()) Refresh();
}

void ShowEditor::MouseDown(int button, int x, int y) {
    // A drag whose release went elsewhere ends here.
    FinishDrag();
    ShowResource& show = Show();
    // Kept for DoubleClick, whose handler is given no position.
    pressX_ = x;
    selectedRow_ = timeline_.RowAt(y, show.Cast.size());
    selectedAction_.reset();
    // The time part begins at kTimeLeft itself. Further left a press selects just the row and
    // leaves pressTime_ alone.
    if (selectedRow_ && x > Timeline::kTimeLeft - 1) {
        pressTime_ = timeline_.TimeAtX(x);
        CastMember& member = show.Cast[*selectedRow_];
        if (const std::optional<std::size_t> hit = ActionAt(member, pressTime_)) {
            // A right press deletes the action under it. selectedAction_ stays empty in this
            // branch, so no drag can start from it.
            if (button == kMouseRight) {
                Snapshot before = Take();
                member.Actions.erase(member.Actions.begin() + static_cast<std::ptrdiff_t>(*hit));
                Changed(std::move(before));
            } else {
                selectedAction_ = hit;
            }
        }
    }
    if (button == kMouseLeft && selectedAction_) {
        // Taken before the first move, so that undo returns to where the action stood when it was
        // pressed.
        dragStart_ = Take();
        dragMoved_ = false;
    }
    Refresh();
}

void ShowEditor::MouseMove(const MouseEvent& move) {
    const int x = move.X;
    if (!move.LeftHeld || !selectedRow_ || !selectedAction_) return;
    ShowResource& show = Show();
    if (*selectedRow_ >= show.Cast.size()) return;
    CastMember& member = show.Cast[*selectedRow_];
    const std::size_t index = *selectedAction_;
    if (index >= member.Actions.size()) return;
    CastAction moving = member.Actions[index];
    // Taken out while a place is sought, or the action would collide with its own old position.
    member.Actions.erase(member.Actions.begin() + static_cast<std::ptrdiff_t>(index));

    // Beyond the edges of the time part the pointer counts as being on the edge.
    const std::int64_t clamped = std::clamp(x, Timeline::kTimeLeft, Timeline::kWidth);
    const std::int64_t at = timeline_.TimeAtX(clamped);
    // The action moves by the pointer's distance from pressTime_. With an old time of 1000, a
    // press at 1200 and the pointer at 1500, it goes to 1300; with the pointer at 100 the sum is
    // -100, which needs the signed 64-bit type and is raised to 0.
    const std::uint32_t old = moving.Time;
    // Not before 0, and ending by the last 32-bit time.
    const std::int64_t wanted = std::clamp<std::int64_t>(std::int64_t{old} + at - pressTime_, 0,
                                                         LatestStart(moving.Length));
    moving.Time = static_cast<std::uint32_t>(wanted);
    std::size_t putAt = index;
    if (const std::optional<std::size_t> slot = FindActionSlot(member, moving)) {
        // Advanced only when the move is taken. After a refusal the distance keeps growing, so the
        // action can jump past its neighbour once there is room.
        pressTime_ = at;
        putAt = *slot;
        selectedAction_ = *slot;
    } else {
        moving.Time = old;  // an overlap is silently refused
    }
    // Runs after a refusal too, putting the action back at its old index and time.
    member.Actions.insert(member.Actions.begin() + static_cast<std::ptrdiff_t>(putAt), moving);
    if (moving.Time != old) {
        dragMoved_ = true;
        // The show has changed already: a close before the release asks too.
        Context().History().Touch(EditedResource);
    }
    Refresh();
}

// Turns a drag that moved something into one undo step, and drops one that did not. The commands
// call it first, so that a pending drag is recorded ahead of their own change.
void ShowEditor::FinishDrag() {
    std::optional<Snapshot> start = std::move(dragStart_);
    // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
    dragStart_.reset();
    const bool moved = dragMoved_;
    dragMoved_ = false;
    if (start && moved) Changed(std::move(*start));
}

void ShowEditor::DoubleClick() {
    FinishDrag();
    if (!selectedRow_) return;
    // Uses the position and selection left by the last press. In the time part an action is
    // edited, or a new one is offered at that time; in the name part the member is edited.
    if (pressX_ > Timeline::kTimeLeft - 1) {
        if (selectedAction_) {
            EditAction(*selectedRow_, *selectedAction_);
        } else {
            AddActionAt(*selectedRow_, pressTime_);
        }
    } else if (pressX_ < Timeline::kNameWidth) {
        EditCast();
    }
}

void ShowEditor::AddActionAt(std::size_t row, std::int64_t time) {
    CastAction action;
    action.ActionType = 0;
    action.Length = static_cast<std::uint32_t>(kNewActionLength);
    // A press near the end of the time range is pulled back so that the new action of length 500
    // still fits.
    action.Time =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(time, 0, LatestStart(action.Length)));
    const std::uint8_t kind = Show().Cast[row].CastKind;
    CastActionDialog dialog;
    EditorWait guard(*this);
    guard.AlsoRequire([this, row] { return row < Show().Cast.size(); });
    const bool accepted = dialog.Run(action, kind);
    // Comes before any use of the editor, which may have been closed while the dialog was up. The
    // guard also fails if the row has gone.
    if (!guard.StillValid()) return;
    if (!accepted) return;
    // Looked up after the wait, because a reference taken earlier could dangle if the cast had
    // changed.
    CastMember& member = Show().Cast[row];
    const std::optional<std::size_t> slot = FindActionSlot(member, action);
    // On an overlap nothing has been altered yet, so there is a message but no undo step.
    if (!slot) {
        EditorWait message(*this);
        Context().Dialogue().ShowMessage(kAddOverlapMessage);
        if (!message.StillValid()) return;
        Refresh();
        return;
    }
    Snapshot before = Take();
    member.Actions.insert(member.Actions.begin() + static_cast<std::ptrdiff_t>(*slot), action);
    Changed(std::move(before));
}

void ShowEditor::EditAction(std::size_t row, std::size_t index) {
    CastAction edited = Show().Cast[row].Actions[index];
    const std::uint8_t kind = Show().Cast[row].CastKind;
    CastActionDialog dialog;
    EditorWait guard(*this);
    guard.AlsoRequire([this, row, index] {
        return row < Show().Cast.size() && index < Show().Cast[row].Actions.size();
    });
    const bool accepted = dialog.Run(edited, kind);
    if (!guard.StillValid()) return;
    if (!accepted) return;
    // Taken before the action is lifted out below, so that undo brings it back.
    Snapshot before = Take();
    CastMember& member = Show().Cast[row];
    const CastAction old = member.Actions[index];
    member.Actions.erase(member.Actions.begin() + static_cast<std::ptrdiff_t>(index));
    const std::optional<std::size_t> slot = FindActionSlot(member, edited);
    if (!slot) {
        // The new times do not fit, but the chosen type is kept: changing type 0 to 2 along with
        // an overlapping time stores type 2 at the old time. The old place is still free, so the
        // old index stays right.
        edited.Time = old.Time;
        edited.Length = old.Length;
    }
    const std::size_t at = slot ? *slot : index;
    member.Actions.insert(member.Actions.begin() + static_cast<std::ptrdiff_t>(at), edited);
    // The selection follows the action to where it now stands.
    selectedRow_ = row;
    selectedAction_ = at;
    // Ok without a difference leaves no step in the history.
    if (SameAction(old, edited)) {
        Refresh();
    } else {
        Changed(std::move(before));
    }
    // The message waits as well, so it comes last, when the cast and history are already complete.
    if (!slot) {
        EditorWait message(*this);
        Context().Dialogue().ShowMessage(kEditOverlapMessage);
        if (!message.StillValid()) return;
        Refresh();
    }
}

void ShowEditor::AddCast() {
    FinishDrag();
    CastMember member;
    member.CastKind = static_cast<std::uint8_t>(CastKind::Image);
    CastMemberDialog dialog(Context());
    EditorWait guard(*this);
    const bool accepted = dialog.Run(member, false);
    if (!guard.StillValid() || !accepted) return;
    Snapshot before = Take();
    // A new member goes to the end, so the rows and the selection before it keep their indices.
    Show().Cast.push_back(std::move(member));
    Changed(std::move(before));
}

void ShowEditor::RemoveCast() {
    FinishDrag();
    // Row 0 cannot be removed; EditCast and the two move commands leave it alone as well.
    if (!selectedRow_ || *selectedRow_ < 1 || *selectedRow_ >= Show().Cast.size()) return;
    Snapshot before = Take();
    Show().Cast.erase(Show().Cast.begin() + static_cast<std::ptrdiff_t>(*selectedRow_));
    selectedRow_.reset();
    selectedAction_.reset();
    Changed(std::move(before));
}

void ShowEditor::EditCast() {
    FinishDrag();
    if (!selectedRow_ || *selectedRow_ < 1 || *selectedRow_ >= Show().Cast.size()) return;
    const std::size_t row = *selectedRow_;
    CastMember edited = Show().Cast[row];
    CastMemberDialog dialog(Context());
    EditorWait guard(*this);
    guard.AlsoRequire([this, row] { return row < Show().Cast.size(); });
    const bool accepted = dialog.Run(edited, true);
    if (!guard.StillValid() || !accepted) return;
    CastMember& member = Show().Cast[row];
    if (SameMemberDetails(member, edited)) return;
    Snapshot before = Take();
    // The dialog's copy dates from before the wait, so the actions are taken from the live member.
    // The snapshot above must come first, since this empties them.
    edited.Actions = std::move(member.Actions);
    member = std::move(edited);
    Changed(std::move(before));
}

void ShowEditor::MoveCastUp() {
    FinishDrag();
    // Row 1 stays put too, because moving it up would displace row 0.
    if (!selectedRow_ || *selectedRow_ < 2 || *selectedRow_ >= Show().Cast.size()) return;
    Snapshot before = Take();
    const std::size_t row = *selectedRow_;
    std::swap(Show().Cast[row - 1], Show().Cast[row]);
    // The selection follows the member. Its actions move with it, so selectedAction_ stays valid.
    selectedRow_ = row - 1;
    Changed(std::move(before));
}

void ShowEditor::MoveCastDown() {
    FinishDrag();
    // The last row has nothing below it to change places with.
    if (!selectedRow_ || *selectedRow_ < 1 || *selectedRow_ + 1 >= Show().Cast.size()) return;
    Snapshot before = Take();
    const std::size_t row = *selectedRow_;
    std::swap(Show().Cast[row], Show().Cast[row + 1]);
    selectedRow_ = row + 1;
    Changed(std::move(before));
}

}  // namespace tarn
