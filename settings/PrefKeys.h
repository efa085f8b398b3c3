#pragma once

#include "settings/KeyItem.h"

#include <View.h>

class BOutlineListView;
class BStringView;

// The key-binding page of the preferences window: every binding listed under its group's
// heading, with its primary and alternate shortcuts. Invoking a line opens a set-key window,
// which calls Pulse() when it applies a change.
class PrefKeys : public BView {
public:
    // The name by which the set-key window and the preferences window find the page.
    static constexpr const char* kName = "Prefs keys";
    // The list's invocation message.
    static constexpr uint32 kSelectKey = 'selK';
    // Sent to the application so that the main window rebuilds its menus.
    static constexpr uint32 kMenusChanged = 'chgL';

    explicit PrefKeys(BRect frame);
    ~PrefKeys() override;

    void AttachedToWindow() override;
    void MessageReceived(BMessage* message) override;
    // Brings the list up to date with the table, then tells the application to rebuild its
    // menus. With no line being edited the list is built anew, every group collapsed; otherwise
    // the lines keep their places and take their shortcuts from the table.
    void Pulse() override;
    // The page's width at which every label shows whole beside both shortcut columns.
    float WidthForWholeLabels() const;

private:
    void FillList();
    void EmptyList();
    void RefreshLines();
    // Sizes the shortcut columns to the widest shortcut in each and to their headings, from the
    // right edge of the list, and puts the headings above them.
    void LayOutColumns();
    void OpenSetKeyWindow();

    BOutlineListView* key_list = nullptr;
    BStringView* primary_heading = nullptr;
    BStringView* alternate_heading = nullptr;
    int32 editing_row = -1;
    KeyItem::Columns columns;
};
