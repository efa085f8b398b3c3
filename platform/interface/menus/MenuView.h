#pragma once

#include <MenuEntry.h>
#include <View.h>

#include <vector>

// Draws an open menu: its entries inside a bevelled edge, the selected one lit.
class MenuView : public BView {
public:
    explicit MenuView(BRect frame);

    void Draw(BRect update_rect) override;

    void SetEntries(std::vector<MenuEntry> entries, int32 selected);
    void SetSelected(int32 index);
    const std::vector<MenuEntry>& Entries() const { return entries; }
    int32 Selected() const { return selected; }

private:
    void InvalidateEntry(int32 index);

    std::vector<MenuEntry> entries;
    int32 selected = -1;
};
