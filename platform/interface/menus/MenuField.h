#pragma once

#include <View.h>

#include <memory>
#include <string>

class BMenu;
class BMenuItem;

// A label and, right of the divider, a bevelled button that shows the menu's marked item (when
// the menu takes its label from it) or the menu's name, and opens the menu below itself when
// clicked, or with Space, Return or the down arrow while it has the focus.
class BMenuField : public BView {
public:
    // The field owns the menu; without one it gets an empty menu.
    BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
               uint32 resizing_mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
               uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    ~BMenuField() override;

    void AttachedToWindow() override;
    void DetachedFromWindow() override;
    void Draw(BRect update_rect) override;
    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 count) override;
    void MakeFocus(bool focus = true) override;
    void GetPreferredSize(float* width, float* height) override;

    virtual void SetLabel(const char* label);
    const char* Label() const { return label.c_str(); }
    // A disabled field does not open its menu.
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }
    void SetDivider(float divider);
    float Divider() const { return divider; }

    BMenu* Menu() const { return menu; }
    // The item that holds the menu; its label is what the button shows.
    BMenuItem* MenuItem() const { return menu_item.get(); }

private:
    BRect ButtonFrame() const;
    void Open();

    std::string label;
    float divider;
    bool enabled = true;
    BMenu* menu;
    std::unique_ptr<BMenuItem> menu_item;
};
