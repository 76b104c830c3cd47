#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/control.h"

namespace tarn {

class ListBox;
class VScrollBar;

// An entry of a list box; entries with children are folders that a double
// click expands or collapses.
class ListItem {
public:
    virtual ~ListItem() = default;
    virtual int TypeId() const { return kTypeListItem; }

    void SetText(const char* text);
    bool HasChildren() const { return !Children.empty(); }
    // 1, plus the rows of the children when expanded.
    int RowCount() const;

    uintptr_t Tag = 0;
    bool Expanded = false;
    std::string Text;
    std::vector<std::unique_ptr<ListItem>> Children;
    ListItem* ParentItem = nullptr;
    ListBox* Owner = nullptr;
};

// One visible row: the item and its nesting depth.
struct ListRow {
    ListItem* Item = nullptr;
    int Depth = 0;
};

// A scrolling list of items, nested as a tree, with one selected item.
class ListBox : public Control {
public:
    ListBox();
    int TypeId() const override { return kTypeListBox; }
    bool Paint() override;
    void OnMouseDown(const MouseEvent& press) override;
    void OnDoubleClick() override;
    void OnResize() override;
    void SetBackground(Surface* background) override;
    void SetFillColour(uint32_t pixel) override;
    virtual bool Create(Control* parent, int x, int y, int width, int height);

    // Appends an item under parentItem (none: at the top level).
    ListItem* AddItem(ListItem* parentItem, const char* text, uintptr_t tag);
    void RemoveSelected();
    void UpdateScrollRange();

    // The rows shown, depth first, children only under expanded items.
    std::vector<ListRow> VisibleRows() const;
    int TotalRows() const;
    int LineHeight() const;

    ListItem* SelectedItem = nullptr;
    std::vector<std::unique_ptr<ListItem>> Items;
    VScrollBar* VScroll = nullptr;
    uint32_t FolderColour = 0;

protected:
    // Called before an item and its descendants are deleted.
    virtual void ItemRemoving(const ListItem&) {}
};

ListBox* CreateListBox(Control* parent, int x, int y, int width, int height);

}  // namespace tarn
