/*
 * Shows a tree of items as a flat list of rows with one selection. Items own their children, and
 * the rows are worked out afresh from the Expanded flags for each paint and press, so a row number
 * holds only until the tree changes. The scroll bar's Value is the first row drawn, and painting
 * and hit testing both count from it. A change to the tree, its expansion or the list's height has
 * to be followed by UpdateScrollRange, which also invalidates the list.
 */
#include "gui/controls/list_box.h"

#include <algorithm>

#include "gui/controls/scroll_bar.h"
#include "gui/core/display.h"
#include "gui/core/font.h"

namespace tarn {

namespace {

// Puts a parent before its children and skips what lies under a collapsed item; an expanded folder
// with two leaves gives depths 0, 1, 1. RowCount must count by the same rule, or the scroll range
// no longer fits the rows.
void CollectRows(const std::vector<std::unique_ptr<ListItem>>& items, int depth,
                 std::vector<ListRow>& rows) {
    for (const auto& item : items) {
        rows.push_back({item.get(), depth});
        if (item->Expanded) CollectRows(item->Children, depth + 1, rows);
    }
}

}  // namespace

void ListItem::SetText(const char* text) {
    Text = text ? text : "";
    if (Owner) Owner->Invalidate();
}

int ListItem::RowCount() const {
    int rows = 1;
    if (Expanded) {
        for (const auto& child : Children) rows += child->RowCount();
    }
    return rows;
}

ListBox::ListBox() {
    TextColour = ConvertColour(0x00FFFFFF);
    FolderColour = ConvertColour(0x00FF0000);
}

bool ListBox::Create(Control* parent, int x, int y, int width, int height) {
    if (!CreateBase(parent, x, y, width, height, false, kControlTabStop | kControlMarker)) {
        return false;
    }
    VScroll = CreateVScrollBar(this, Width - 16, 0, 16, Height);
    if (!VScroll) return false;
    VScroll->Value = 0;
    VScroll->Min = 0;
    VScroll->Max = 0;
    VScroll->SetPageStep(Height / LineHeight());
    return true;
}

// At least 1 even without a font, because the scrolling, painting and hit testing code divides by
// it.
int ListBox::LineHeight() const {
    return Font && Font->Height > 0 ? Font->Height : 1;
}

std::vector<ListRow> ListBox::VisibleRows() const {
    std::vector<ListRow> rows;
    CollectRows(Items, 0, rows);
    return rows;
}

int ListBox::TotalRows() const {
    int rows = 0;
    for (const auto& item : Items) rows += item->RowCount();
    return rows;
}

void ListBox::UpdateScrollRange() {
    // The range ends where the last whole page begins: 20 rows of 16 pixels in a height of 100
    // show 6 whole rows, so Max is 14. With fewer rows than fit it is 0.
    if (VScroll) VScroll->SetMax(std::max(0, TotalRows() - Height / LineHeight()));
    Invalidate();
}

ListItem* ListBox::AddItem(ListItem* parentItem, const char* text, uintptr_t tag) {
    auto item = std::make_unique<ListItem>();
    item->Text = text ? text : "";
    item->Tag = tag;
    item->Owner = this;
    item->ParentItem = parentItem;
    // Taken before the move empties item. The address stays good when the vector grows, since only
    // the owning pointers are moved.
    ListItem* added = item.get();
    (parentItem ? parentItem->Children : Items).push_back(std::move(item));
    UpdateScrollRange();
    return added;
}

void ListBox::RemoveSelected() {
    if (!SelectedItem) return;
    auto& siblings = SelectedItem->ParentItem ? SelectedItem->ParentItem->Children : Items;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const auto& item) { return item.get() == SelectedItem; });
    // Cleared before the hook and the erase, so that SelectedItem is not left pointing at a
    // deleted item.
    SelectedItem = nullptr;
    if (it != siblings.end()) {
        ItemRemoving(**it);
        siblings.erase(it);
    }
    UpdateScrollRange();
}

bool ListBox::Paint() {
    if (!PaintBackground()) return false;
    if (!DrawFrame(0, 0, Width - 16, Height, 4)) return false;
    if (!Font || !VScroll) return true;

    const int lineHeight = LineHeight();
    const std::vector<ListRow> rows = VisibleRows();
    const int first = VScroll->Value;
    // The last row may be a partial one: a height of 110 with 16-pixel rows gives first + 6, which
    // starts at y 98 and is cut off by the clip.
    const int last = first + (Height - 4) / lineHeight;
    const uint32_t savedColour = TextColour;
    const uint32_t savedTransparent = TransparentText;
    const uint32_t savedBack = TextBackColour;
    TransparentText = 1;
    TextBackColour = ConvertColour(0);
    SetClip(2, 2, Width - 4, Height - 4);
    bool ok = true;
    // A failed draw ends the loop instead of returning, so that the text settings and the clip are
    // still restored below.
    for (int r = std::max(0, first); ok && r <= last && r < static_cast<int>(rows.size()); ++r) {
        const ListRow& row = rows[static_cast<std::size_t>(r)];
        const int y = (r - first) * lineHeight + 2;
        const int indent = 10 * row.Depth;
        if (row.Item == SelectedItem) ok = ShadeRect(2, y, Width - 20, lineHeight, 96);
        TextColour = row.Item->HasChildren() ? FolderColour : savedColour;
        // The width shrinks as the indent grows, which keeps the right edge at Width - 20, clear
        // of the bar; at depth 2 the text starts at 22.
        ok = ok && DrawText(row.Item->Text.c_str(), static_cast<int>(row.Item->Text.size()),
                            indent + 2, y, Width - indent - 22, lineHeight, kAlignLeft);
    }
    TextColour = savedColour;
    TransparentText = savedTransparent;
    TextBackColour = savedBack;
    SetClip(0, 0, Width, Height);
    return ok;
}

void ListBox::OnMouseDown(const MouseEvent& press) {
    if (press.Button != kMouseLeft || !VScroll) return;
    // Reverses Paint's row position: with Value 5, 16-pixel rows and a press at Y 40, 38 / 16 is
    // 2, so row 7 is chosen. A press below the last row clears the selection.
    const int row = VScroll->Value + (press.Y - 2) / LineHeight();
    const std::vector<ListRow> rows = VisibleRows();
    SelectedItem = row >= 0 && row < static_cast<int>(rows.size())
                       ? rows[static_cast<std::size_t>(row)].Item
                       : nullptr;
    Invalidate();
}

void ListBox::OnDoubleClick() {
    // Acts on the selection, not on a position, so it relies on an earlier press having chosen the
    // row.
    if (!SelectedItem || !SelectedItem->HasChildren()) return;
    SelectedItem->Expanded = !SelectedItem->Expanded;
    UpdateScrollRange();
}

void ListBox::OnResize() {
    if (!VScroll) return;
    VScroll->Resize(16, Height);
    VScroll->Move(Width - 16, 0);
    VScroll->SetPageStep(Height / LineHeight());
    UpdateScrollRange();
}

void ListBox::SetBackground(Surface* background) {
    Control::SetBackground(background);
    if (VScroll) VScroll->SetBackground(background);
}

void ListBox::SetFillColour(uint32_t pixel) {
    Control::SetFillColour(pixel);
    if (VScroll) VScroll->SetFillColour(pixel);
}

ListBox* CreateListBox(Control* parent, int x, int y, int width, int height) {
    return BuildControl<ListBox>(
        [&](ListBox* list) { return list->Create(parent, x, y, width, height); });
}

}  // namespace tarn
