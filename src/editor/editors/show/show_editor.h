#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "database/records/show_resource.h"
#include "editor/editors/show/show_timeline.h"
#include "editor/framework/resource_editor.h"
#include "gui/controls/control_ref.h"
#include "gui/controls/undo_history.h"
#include "gui/core/input_event.h"

namespace tarn {

class HScrollBar;
class Panel;
class VScrollBar;

// The editor of a show: its cast as the rows of a timeline, their actions as
// bars placed, moved, edited and deleted with the mouse. Every change goes
// straight into the show and is one step of the editor's undo history.
class ShowEditor : public ResourceEditor {
public:
    static constexpr const char* kAddOverlapMessage =
        "Error adding action - action would overlap existing actions!";
    static constexpr const char* kEditOverlapMessage =
        "That action would cause actions to overlap!  The time and length have been reset to "
        "their previous values.";

    using ResourceEditor::ResourceEditor;
    bool Open() override;
    UndoHistory* History() override { return &history_; }
    void HistoryChanged() override { Refresh(); }

    // The cast buttons.
    void AddCast();
    void RemoveCast();
    void EditCast();
    void MoveCastUp();
    void MoveCastDown();
    void ZoomIn();
    void ZoomOut();

    const ShowTimeline& Timeline() const { return timeline_; }
    std::optional<std::size_t> SelectedRow() const { return selectedRow_; }
    std::optional<std::size_t> SelectedAction() const { return selectedAction_; }
    Panel* TimelinePanel() const { return panel_.Get(); }
    Panel* Ruler() const { return ruler_.Get(); }
    HScrollBar* TimeScroll() const { return hScroll_.Get(); }
    VScrollBar* RowScroll() const { return vScroll_.Get(); }

    // What an undo step puts back: the cast and the selection.
    struct Snapshot {
        std::vector<CastMember> Cast;
        std::optional<std::size_t> Row;
        std::optional<std::size_t> Action;
    };
    void Restore(const Snapshot& snapshot);

private:
    ShowResource& Show() const { return *static_cast<ShowResource*>(EditedResource); }
    Snapshot Take() const;
    // Records a change already made, from before, as one undo step, and
    // marks the database changed.
    void Changed(Snapshot before);
    // Ends a drag: one undo step for the whole move.
    void FinishDrag();
    // Scroll ranges after the cast or the actions changed, then a redraw.
    void Refresh();
    void UpdateScrollRanges();

    void MouseDown(int button, int x, int y);
    // A drag moves the pressed action while the move holds the left button.
    void MouseMove(const MouseEvent& move);
    void DoubleClick();
    void AddActionAt(std::size_t row, std::int64_t time);
    void EditAction(std::size_t row, std::size_t action);

    ShowTimeline timeline_;
    UndoHistory history_;
    std::optional<std::size_t> selectedRow_;
    std::optional<std::size_t> selectedAction_;
    int pressX_ = 0;
    std::int64_t pressTime_ = 0;
    // Milliseconds per step of the horizontal scroll bar: 2 once the actions
    // reach past what its 32-bit value can hold.
    std::int64_t scrollUnit_ = 1;
    std::optional<Snapshot> dragStart_;
    bool dragMoved_ = false;
    ControlRef<Panel> panel_;
    ControlRef<Panel> ruler_;
    ControlRef<HScrollBar> hScroll_;
    ControlRef<VScrollBar> vScroll_;
};

}  // namespace tarn
