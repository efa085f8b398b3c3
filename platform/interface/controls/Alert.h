#pragma once

#include <Invoker.h>
#include <Window.h>

#include <OS.h>

#include <string>
#include <vector>

enum alert_type {
    B_EMPTY_ALERT = 0,
    B_INFO_ALERT,
    B_IDEA_ALERT,
    B_WARNING_ALERT,
    B_STOP_ALERT,
};

enum button_width {
    B_WIDTH_AS_USUAL,
    B_WIDTH_FROM_WIDEST,
    B_WIDTH_FROM_LABEL,
};

class AlertView;

// A modal message with up to three buttons, in the classic look: the text on the panel colour
// with a darker stripe at the left, the buttons in a row at the bottom right, the last one the
// default (Return presses it; Escape presses the first when there are several, unless a button
// was given Escape as its shortcut). Go() shows the
// alert and waits for the user's choice; Go(invoker) returns at once and the invoker's message
// later carries the choice in the int32 field "which". Either way the alert quits itself.
// An alert made without a title is titled with the program's name (BApplication::NameForUser),
// which a window manager shows.
class BAlert : public BWindow {
public:
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
           const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
           alert_type type = B_INFO_ALERT);
    ~BAlert() override;

    // The index of the chosen button, or -1 when the alert closed without a choice.
    int32 Go();
    status_t Go(BInvoker* invoker);

    int32 CountButtons() const { return int32(labels.size()); }
    const char* ButtonLabel(int32 index) const;
    // A button's frame in the alert's coordinates, for the keyboard's and a test's sake.
    BRect ButtonFrame(int32 index) const;
    const char* Text() const { return text.c_str(); }
    // A key that presses the button; 0 for none. It takes precedence over Return and Escape.
    void SetShortcut(int32 index, char key);
    char Shortcut(int32 index) const;
    alert_type Type() const { return type; }

    bool QuitRequested() override;

private:
    friend class AlertView;

    void Choose(int32 index);
    void Layout();
    int32 ButtonForKey(char key) const;

    std::string text;
    std::vector<std::string> labels;
    std::vector<BRect> button_frames;
    std::vector<char> shortcuts;
    alert_type type;
    AlertView* view = nullptr;
    sem_id choice_made = -1;
    int32* choice_target = nullptr;
    BInvoker* invoker = nullptr;
    bool chosen = false;
};
