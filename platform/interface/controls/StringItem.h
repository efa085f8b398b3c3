#pragma once

#include <ListItem.h>

#include <string>

// A list line of text. Its width is that of its text with a margin on both sides; the list
// places it by its outline level.
class BStringItem : public BListItem {
public:
    explicit BStringItem(const char* text, uint32 outline_level = 0, bool expanded = true);

    void DrawItem(BView* owner, BRect frame, bool complete = false) override;
    void Update(BView* owner, const BFont* font) override;

    void SetText(const char* text);
    const char* Text() const { return text.c_str(); }

private:
    std::string text;
};
