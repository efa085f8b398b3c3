#include <Alert.h>

#include <AlertView.h>
#include <CallingWindow.h>
#include <Screen.h>

#include <Application.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kWidth = 340;
constexpr float kTextLeft = 55;
constexpr float kMargin = 10;
constexpr float kButtonHeight = 24;
constexpr float kButtonMinWidth = 75;
constexpr float kButtonGap = 10;
constexpr float kButtonPadding = 20;

// Alerts are made without a title, which a window manager would show as a nameless window's:
// the title bar names the program instead.
std::string TitleOrName(const char* title) {
    return title != nullptr && title[0] != '\0' ? title : BApplication::NameForUser();
}

} // namespace

BAlert::BAlert(const char* title, const char* alert_text, const char* button0, const char* button1,
               const char* button2, button_width, alert_type type)
    : BWindow(BRect(0, 0, kWidth - 1, 99), TitleOrName(title).c_str(), B_MODAL_WINDOW_LOOK,
              B_MODAL_APP_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_CLOSABLE | B_ASYNCHRONOUS_CONTROLS),
      text(alert_text != nullptr ? alert_text : ""), type(type) {
    for (const char* label : {button0, button1, button2}) {
        if (label != nullptr)
            labels.push_back(label);
    }
    shortcuts.assign(labels.size(), 0);
    Layout();
}

BAlert::~BAlert() {
    // Closed without a choice: a waiting Go() gets -1.
    if (!chosen && choice_made >= 0) {
        *choice_target = -1;
        release_sem(choice_made);
    }
    delete invoker;
}

// The text decides the height; the buttons stand in a row at the bottom right.
void BAlert::Layout() {
    view = new AlertView(BRect(0, 0, kWidth - 1, 99), this);
    AddChild(view);
    view->MakeFocus(true);
    font_height height;
    view->GetFontHeight(&height);
    float line_height = std::ceil(height.ascent + height.descent + height.leading) + 2;
    size_t lines = AlertView::WrapText(view, text, kWidth - kTextLeft - kMargin).size();
    float text_bottom = kMargin + float(std::max<size_t>(lines, 1)) * line_height;
    float window_height = std::max(text_bottom + kMargin + kButtonHeight + kMargin, 70.0f);

    float right = kWidth - 1 - kMargin;
    button_frames.assign(labels.size(), BRect());
    for (size_t index = labels.size(); index-- > 0;) {
        float width = std::max(
            kButtonMinWidth, std::ceil(view->StringWidth(labels[index].c_str())) + kButtonPadding);
        float bottom = window_height - 1 - kMargin;
        button_frames[index] = BRect(right - width, bottom - kButtonHeight + 1, right, bottom);
        right -= width + kButtonGap;
    }
    ResizeTo(kWidth - 1, window_height - 1);
    view->ResizeTo(kWidth - 1, window_height - 1);

    BRect screen = BScreen().Frame();
    MoveTo(std::floor(screen.left + (screen.Width() - kWidth) / 2),
           std::floor(screen.top + (screen.Height() - window_height) / 3));
}

void BAlert::SetShortcut(int32 index, char key) {
    if (index >= 0 && index < CountButtons())
        shortcuts[size_t(index)] = key;
}

char BAlert::Shortcut(int32 index) const {
    return index >= 0 && index < CountButtons() ? shortcuts[size_t(index)] : 0;
}

// The button a key presses: its own shortcut first, then Return for the default button and
// Escape for the first of several; -1 for none.
int32 BAlert::ButtonForKey(char key) const {
    for (int32 index = 0; index < CountButtons(); index++) {
        if (shortcuts[size_t(index)] == key)
            return index;
    }
    if (key == B_RETURN)
        return CountButtons() - 1;
    if (key == B_ESCAPE && CountButtons() > 1)
        return 0;
    return -1;
}

const char* BAlert::ButtonLabel(int32 index) const {
    return index >= 0 && index < CountButtons() ? labels[size_t(index)].c_str() : nullptr;
}

BRect BAlert::ButtonFrame(int32 index) const {
    return index >= 0 && index < CountButtons() ? button_frames[size_t(index)] : BRect();
}

int32 BAlert::Go() {
    int32 result = -1;
    choice_target = &result;
    choice_made = create_sem(0, "alert choice");
    sem_id waiting = choice_made;
    BWindow* caller = CallingWindow::Find();
    Show();
    CallingWindow::WaitKeepingDrawn(waiting, caller);
    delete_sem(waiting);
    return result;
}

status_t BAlert::Go(BInvoker* new_invoker) {
    invoker = new_invoker;
    Show();
    return B_OK;
}

// The alert is hidden before its caller learns the choice: once Go has returned, nobody finds
// the answered alert among the shown windows while its thread is still ending it.
void BAlert::Choose(int32 index) {
    if (chosen)
        return;
    chosen = true;
    Hide();
    if (invoker != nullptr && invoker->Message() != nullptr) {
        BMessage message(*invoker->Message());
        message.AddInt32("which", index);
        invoker->Invoke(&message);
    }
    if (choice_made >= 0) {
        *choice_target = index;
        release_sem(choice_made);
    }
    Quit();
}

bool BAlert::QuitRequested() {
    if (!chosen && invoker != nullptr && invoker->Message() != nullptr) {
        BMessage message(*invoker->Message());
        message.AddInt32("which", -1);
        invoker->Invoke(&message);
        chosen = true;
    }
    return true;
}
