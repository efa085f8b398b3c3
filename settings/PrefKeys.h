#pragma once

#include <View.h>

class BOutlineListView;

// The key-binding page of the preferences window: every binding listed under its group's
// heading, with its primary and alternate shortcuts. Invoking a line opens a set-key window,
// which calls Pulse() when it applies a change.
class PrefKeys : public BView {
public:
    // The name by which the set-key window and the preferences window find the page.
    static constexpr const char* kName = "Prefs keys";
    // The list's invocation message.
    static constexpr uint32 kSelectKey = 'selK';

    explicit PrefKeys(BRect frame);

    void AttachedToWindow() override;
    void MessageReceived(BMessage* message) override;
    // Brings the list up to date with the table: the line being edited, or all of it when no
    // line is; then tells the application to rebuild its menus.
    void Pulse() override;

private:
    void FillList();
    void EmptyList();
    void OpenSetKeyWindow();

    BOutlineListView* key_list = nullptr;
    int32 editing_row = -1;
};
