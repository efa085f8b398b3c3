#pragma once

#include <ListItem.h>

// A one-line label on white, or on light blue when selected.
class StringItem : public BListItem {
public:
    StringItem(const char* label, uint32 outline_level = 0, bool expanded = true);
    ~StringItem() override;
    StringItem(const StringItem&) = delete;
    StringItem& operator=(const StringItem&) = delete;

    const char* Label() const { return label; }
    void DrawItem(BView* owner, BRect frame, bool complete = false) override;

private:
    char* label = nullptr;
};
