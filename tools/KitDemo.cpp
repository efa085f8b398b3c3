// Windows of the interface kit with text, shapes, a bitmap, a box, an alert, every control, a
// menu bar, a pop-up menu and the two file panels: what the kit draws, on a real display or, with
// VEXO_DISPLAY=headless, on none. "--seconds N" quits after N seconds.
#include <Alert.h>
#include <Application.h>
#include <Bitmap.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <ColorControl.h>
#include <DisplayServer.h>
#include <FilePanel.h>
#include <ListView.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <MessageRunner.h>
#include <OutlineListView.h>
#include <Path.h>
#include <Picture.h>
#include <PictureButton.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <ScrollView.h>
#include <StatusBar.h>
#include <StringItem.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32 kQuitNow = 'quit';
// The File menu's items carry this code and the next to MenusWindow, which passes them on to the
// application, the owner of the panels.
constexpr uint32 kShowOpenPanel = 'opnP';
constexpr uint32 kShowSavePanel = 'savP';
// Replaces the save panel's standard message, so that MessageReceived can tell the answer by its
// code.
constexpr uint32 kSaveChosen = 'svCh';

// A 64 × 64 gradient, to show bitmaps.
std::unique_ptr<BBitmap> MakeGradient() {
    auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, 63, 63), B_RGB32);
    auto* row = static_cast<uint8*>(bitmap->Bits());
    // Steps by BytesPerRow rather than by 64 * 4, because a bitmap's rows may be padded.
    for (int32 y = 0; y < 64; y++, row += bitmap->BytesPerRow()) {
        for (int32 x = 0; x < 64; x++) {
            // B_RGB32 keeps its bytes in the order blue, green, red, alpha. Blue falls from 255 at
            // x = 0 to 3 at x = 63 while red climbs from 0 to 252, and green grows with y in the
            // same steps of 4, so no value overflows a byte.
            row[x * 4 + 0] = uint8(255 - x * 4);
            row[x * 4 + 1] = uint8(y * 4);
            row[x * 4 + 2] = uint8(x * 4);
            row[x * 4 + 3] = 255;
        }
    }
    return bitmap;
}

class ShapesView : public BView {
public:
    explicit ShapesView(BRect frame)
        : BView(frame, "shapes", B_FOLLOW_ALL, B_WILL_DRAW), gradient(MakeGradient()) {
        SetViewColor(255, 255, 255);
    }

    // Repaints everything whatever part is asked for. Each colour holds until the next
    // SetHighColor, so the outline, the diagonal and the text all come out black.
    void Draw(BRect) override {
        SetHighColor(220, 30, 30);
        FillRect(BRect(20, 20, 119, 79));
        SetHighColor(30, 60, 200);
        FillEllipse(BRect(140, 20, 219, 79));
        SetHighColor(30, 160, 60);
        FillTriangle(BPoint(20, 170), BPoint(70, 100), BPoint(120, 170));
        SetHighColor(0, 0, 0);
        StrokeRect(BRect(140, 100, 219, 169));
        StrokeLine(BPoint(140, 100), BPoint(219, 169));
        DrawBitmap(gradient.get(), BPoint(250, 20));
        DrawString("Vexo interface kit: text, shapes and a bitmap", BPoint(20, 200));
    }

private:
    // Made once and kept for the view's lifetime, because every Draw needs it again.
    std::unique_ptr<BBitmap> gradient;
};

class DemoWindow : public BWindow {
public:
    DemoWindow()
        : BWindow(BRect(100, 100, 499, 379), "Vexo kit demo", B_TITLED_WINDOW, B_NOT_ZOOMABLE) {
        AddChild(new ShapesView(BRect(0, 0, 399, 219)));
        auto* box = new BBox(BRect(10, 226, 389, 272), "box");
        box->SetLabel("A box");
        // The frame counts from the box's corner, not the window's.
        box->AddChild(new BStringView(BRect(10, 18, 360, 36), "line", "A string view inside it"));
        AddChild(box);
    }

    // Closing this window ends the whole demo: the application is asked to quit, and true lets the
    // window itself go.
    bool QuitRequested() override {
        be_app->PostMessage(B_QUIT_REQUESTED);
        return true;
    }
};

// The controls of the kit so far: buttons, a check box, radio buttons, a list and a status bar.
class ControlsWindow : public BWindow {
public:
    ControlsWindow()
        : BWindow(BRect(100, 420, 499, 619), "Vexo kit controls", B_TITLED_WINDOW, B_NOT_ZOOMABLE) {
        // A window has no panel colour of its own, so one view fills it and carries the controls.
        auto* base = new BView(Bounds(), "base", B_FOLLOW_ALL, B_WILL_DRAW);
        base->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
        AddChild(base);
        auto* ok = new BButton(BRect(300, 160, 389, 187), "ok", "OK", new BMessage('okay'));
        base->AddChild(ok);
        // Comes after AddChild because the default button is a property of the window, which the
        // button must already belong to.
        ok->MakeDefault(true);
        base->AddChild(
            new BButton(BRect(200, 160, 289, 187), "cancel", "Cancel", new BMessage('cncl')));
        auto* check =
            new BCheckBox(BRect(10, 10, 180, 30), "check", "A check box", new BMessage('chck'));
        check->SetValue(B_CONTROL_ON);
        base->AddChild(check);
        auto* first =
            new BRadioButton(BRect(10, 36, 180, 56), "first", "First choice", new BMessage('frst'));
        // Radio buttons with the same parent form a group, so choosing the second one turns this
        // one off.
        first->SetValue(B_CONTROL_ON);
        base->AddChild(first);
        base->AddChild(new BRadioButton(BRect(10, 60, 180, 80), "second", "Second choice",
                                        new BMessage('scnd')));
        list = new BListView(BRect(200, 10, 389, 100), "list");
        for (const char* rate : {"48000", "44100", "32000", "22050"})
            list->AddItem(new BStringItem(rate));
        // Indexes start at 0, so this selects "44100".
        list->Select(1);
        base->AddChild(list);
        auto* progress = new BStatusBar(BRect(10, 110, 389, 150), "progress", "Working");
        progress->SetMaxValue(100);
        // Update adds to the current value, which starts at 0, so the bar stands at 60 of 100.
        progress->Update(60);
        base->AddChild(progress);
    }

    // A BListView does not delete its items, so they are freed here. The list itself still exists,
    // since the BWindow destructor deletes the views only after this body. Going from the end
    // keeps the remaining indexes valid.
    ~ControlsWindow() override {
        for (int32 index = list->CountItems() - 1; index >= 0; index--)
            delete list->RemoveItem(index);
    }

    bool QuitRequested() override {
        be_app->PostMessage(B_QUIT_REQUESTED);
        return true;
    }

private:
    BListView* list;
};

// A face of a picture button: a bevelled square with a coloured mark, recorded as a picture.
BPicture* RecordFace(BView* parent, rgb_color mark, bool pressed) {
    // From here to EndPicture the view's drawing calls are recorded instead of shown, which works
    // only while the view is attached to a window.
    parent->BeginPicture(new BPicture);
    BRect face(0, 0, 24, 22);
    parent->SetHighColor(pressed ? make_color(160, 160, 160) : make_color(232, 232, 232));
    parent->FillRect(face);
    // The left and top edges are light and the others dark; a pressed face swaps the two, so that
    // it looks sunk.
    parent->SetHighColor(pressed ? make_color(96, 96, 96) : make_color(255, 255, 255));
    parent->StrokeLine(face.LeftBottom(), face.LeftTop());
    parent->StrokeLine(face.LeftTop(), face.RightTop());
    parent->SetHighColor(pressed ? make_color(255, 255, 255) : make_color(96, 96, 96));
    parent->StrokeLine(face.RightTop(), face.RightBottom());
    parent->StrokeLine(face.RightBottom(), face.LeftBottom());
    parent->SetHighColor(mark);
    parent->FillRect(BRect(8, 7, 16, 15));
    // The caller owns the returned picture.
    return parent->EndPicture();
}

// The background of the menus window: it records the picture buttons' faces once it is in the
// window, and offers a pop-up menu on a secondary click.
class MenusBackground : public BView {
public:
    explicit MenusBackground(BRect frame) : BView(frame, "background", B_FOLLOW_ALL, B_WILL_DRAW) {
        SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    }

    // Runs inside the window's AddChild(background), so the picture buttons become children before
    // the menu bar and the other controls.
    void AttachedToWindow() override {
        // Frames include their last pixel: 10 to 34 and 240 to 262 give 25 by 23 pixels, the size
        // of the recorded face.
        AddPictureButton(BRect(10, 240, 34, 262), "one state", B_ONE_STATE_BUTTON);
        AddPictureButton(BRect(40, 240, 64, 262), "two states", B_TWO_STATE_BUTTON);
    }

    void MouseDown(BPoint where) override {
        uint32 buttons = 0;
        // The buttons are read from the mouse message being handled. The cast is needed because
        // FindInt32 fills a signed integer; without the field, buttons stays 0 and no menu opens.
        Window()->CurrentMessage()->FindInt32("buttons", reinterpret_cast<int32*>(&buttons));
        if (buttons & B_SECONDARY_MOUSE_BUTTON)
            ShowContextMenu(ConvertToScreen(where));
    }

    // Static and in screen coordinates, so that the application can also open the menu at startup,
    // without a click or a view.
    static void ShowContextMenu(BPoint screen_point) {
        // The two false flags turn off radio mode and the label taken from the marked item, which
        // suit a menu field but not a context menu.
        auto* menu = new BPopUpMenu("context", false, false);
        menu->AddItem(new BMenuItem("Play", new BMessage('play'), 'P'));
        menu->AddItem(new BMenuItem("Stop", new BMessage('stop')));
        menu->AddSeparatorItem();
        auto* zoom = new BMenu("Zoom");
        zoom->AddItem(new BMenuItem("In", new BMessage('zmIn')));
        zoom->AddItem(new BMenuItem("Out", new BMessage('zmOt')));
        menu->AddItem(zoom);
        // Nobody keeps a pointer to the menu, so it deletes itself after closing. This has to be
        // set before Go.
        menu->SetAsyncAutoDestruct(true);
        // The last argument makes the call asynchronous: it returns at once and the calling thread
        // goes on handling messages. The first flag has the chosen item send its message.
        menu->Go(screen_point, true, false, true);
    }

private:
    void AddPictureButton(BRect frame, const char* name, uint32 behavior) {
        // Both pictures belong to this method and are freed when it returns, after the button has
        // been built from them.
        std::unique_ptr<BPicture> off(RecordFace(this, make_color(0, 120, 0), false));
        std::unique_ptr<BPicture> on(RecordFace(this, make_color(200, 0, 0), true));
        AddChild(
            new BPictureButton(frame, name, off.get(), on.get(), new BMessage('pict'), behavior));
    }
};

// A menu bar, a pop-up menu field, text fields, a colour control, picture buttons and an
// outline list; File opens the two file panels.
class MenusWindow : public BWindow {
public:
    MenusWindow()
        : BWindow(BRect(560, 300, 1099, 579), "Vexo kit menus and text", B_TITLED_WINDOW,
                  B_NOT_ZOOMABLE) {
        auto* background = new MenusBackground(Bounds());
        AddChild(background);
        background->AddChild(MakeMenuBar());
        background->AddChild(new BTextControl(BRect(10, 30, 260, 50), "name",
                                              "Name:", "A one-line field", new BMessage('name')));
        auto* format_menu = new BPopUpMenu("Format");
        for (const char* format : {"WAV", "AIFF", "FLAC"})
            format_menu->AddItem(new BMenuItem(format, new BMessage('frmt')));
        // A pop-up menu is in radio mode by default and shows its marked item, so the field starts
        // with "WAV".
        format_menu->ItemAt(0)->SetMarked(true);
        auto* format = new BMenuField(BRect(10, 58, 260, 78), "format", "Format:", format_menu);
        format->SetDivider(50);
        background->AddChild(format);
        auto* text = new BTextView(BRect(0, 0, 230, 60), "text", BRect(2, 2, 228, 58), B_FOLLOW_ALL,
                                   B_WILL_DRAW | B_NAVIGABLE);
        text->SetText("A text view that wraps its lines, with selection, copy and paste.");
        auto* text_scroll =
            new BScrollView("scroll", text, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false, true);
        // A scroll view takes its place from the view it wraps, which was built at (0, 0), so the
        // pair is moved afterwards.
        text_scroll->MoveTo(10, 90);
        background->AddChild(text_scroll);
        auto* colors = new BColorControl(BPoint(10, 166), B_CELLS_32x8, 1, "colorControl",
                                         new BMessage('colC'));
        colors->SetValue(make_color(40, 120, 220));
        background->AddChild(colors);
        keys = new BOutlineListView(BRect(0, 0, 240, 225), "key list");
        FillKeys();
        background->AddChild(
            new BScrollView("scroll", keys, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false, true));
        // The list's parent is now the scroll view; moving that takes the list and its scroll bar
        // along.
        keys->Parent()->MoveTo(285, 30);
    }

    // The outline list does not own its items either. The full list also counts those hidden under
    // the collapsed heading. Going from the end removes the entries under a heading before the
    // heading itself.
    ~MenusWindow() override {
        for (int32 index = keys->FullListCountItems() - 1; index >= 0; index--)
            delete keys->RemoveItem(index);
    }

    void MessageReceived(BMessage* message) override {
        switch (message->what) {
        case kShowOpenPanel:
        case kShowSavePanel:
            // PostMessage sends a copy, so the window's looper still disposes of the original.
            be_app->PostMessage(message);
            break;
        default:
            BWindow::MessageReceived(message);
        }
    }

    bool QuitRequested() override {
        be_app->PostMessage(B_QUIT_REQUESTED);
        return true;
    }

private:
    static BMenuBar* MakeMenuBar() {
        // Far wider than the window's 540 pixels, so the bar reaches across all of it.
        auto* bar = new BMenuBar(BRect(0, 0, 10000, 18), "MenuBar");
        auto* file = new BMenu("File");
        file->AddItem(new BMenuItem("Open" B_UTF8_ELLIPSIS, new BMessage(kShowOpenPanel), 'O'));
        file->AddItem(new BMenuItem("Save" B_UTF8_ELLIPSIS, new BMessage(kShowSavePanel), 'S'));
        file->AddSeparatorItem();
        // Goes to the window like the other items; its QuitRequested then passes the request to
        // the application.
        file->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
        bar->AddItem(file);
        auto* edit = new BMenu("Edit");
        edit->AddItem(new BMenuItem("Cut", new BMessage(B_CUT), 'X'));
        edit->AddItem(new BMenuItem("Copy", new BMessage(B_COPY), 'C'));
        edit->AddItem(new BMenuItem("Paste", new BMessage(B_PASTE), 'V'));
        edit->AddSeparatorItem();
        auto* zero = new BMenu("Zero crossings");
        zero->AddItem(new BMenuItem("Inwards", new BMessage('zrIn')));
        zero->AddItem(new BMenuItem("Outwards", new BMessage('zrOt')));
        edit->AddItem(zero);
        bar->AddItem(edit);
        auto* view = new BMenu("View");
        view->SetRadioMode(true);
        view->AddItem(new BMenuItem("Samples", new BMessage('smpl')));
        view->AddItem(new BMenuItem("Time", new BMessage('time')));
        // Marks "Time". In radio mode, marking one item clears the mark of the others.
        view->ItemAt(1)->SetMarked(true);
        bar->AddItem(view);
        return bar;
    }

    void FillKeys() {
        for (const char* group : {"File", "Edit", "Transport"}) {
            auto* heading = new BStringItem(group);
            keys->AddItem(heading);
            for (const char* command : {"First command", "Second command"})
                keys->AddUnder(new BStringItem(command), heading);
        }
        // Each group takes three places in the full list, a heading and two commands, so index 3
        // is the "Edit" heading.
        keys->Collapse(keys->FullListItemAt(3));
    }

    BOutlineListView* keys;
};

class DemoApplication : public BApplication {
public:
    // The lifetime is in microseconds; at zero or less the demo runs until someone quits it.
    explicit DemoApplication(bigtime_t lifetime)
        : BApplication("application/x-vnd.Vexo-KitDemo"), lifetime(lifetime) {}

    // The panels hide instead of quitting when asked, so they go before the windows are asked.
    bool QuitRequested() override {
        delete open_panel;
        delete save_panel;
        // With the pointers cleared, a second quit request deletes nothing.
        open_panel = save_panel = nullptr;
        return BApplication::QuitRequested();
    }

    void ReadyToRun() override {
        (new DemoWindow)->Show();
        (new ControlsWindow)->Show();
        (new MenusWindow)->Show();
        // Without a message of its own, this panel answers with the standard refs message, which
        // arrives in RefsReceived.
        open_panel = new BFilePanel(B_OPEN_PANEL);
        BMessage save_chosen(kSaveChosen);
        // A null target stands for the application, so the answer comes to MessageReceived below.
        save_panel = new BFilePanel(B_SAVE_PANEL, nullptr, nullptr, 0, false, &save_chosen);
        // The panel's window runs in its own thread, so it is moved only under its lock.
        if (open_panel->Window()->Lock()) {
            open_panel->Window()->MoveTo(560, 620);
            open_panel->Window()->Unlock();
        }
        open_panel->Show();
        MenusBackground::ShowContextMenu(BPoint(1120, 320));
        auto* alert = new BAlert("", "This is an alert of the interface kit.", "OK");
        alert->MoveTo(560, 140);
        // Go with an invoker, even a null one, returns at once; without an argument it would block
        // here until the alert is answered, and the quit timer below would not start.
        alert->Go(nullptr);
        if (lifetime > 0) {
            BMessage quit(kQuitNow);
            // The count of 1 sends the message once. The runner has to stay in a member, because
            // deleting it cancels the timer.
            quit_timer = std::make_unique<BMessageRunner>(BMessenger(this), &quit, lifetime, 1);
        }
    }

    void MessageReceived(BMessage* message) override {
        switch (message->what) {
        case kQuitNow:
            // Takes the same way out as a quit by hand, so the panels are deleted before the
            // windows are asked.
            PostMessage(B_QUIT_REQUESTED);
            break;
        case kShowOpenPanel:
            open_panel->Show();
            break;
        case kShowSavePanel:
            save_panel->Show();
            break;
        case kSaveChosen:
            PrintSaveChoice(message);
            break;
        default:
            BApplication::MessageReceived(message);
        }
    }

    void RefsReceived(BMessage* message) override {
        entry_ref ref;
        // A choice of several files holds one ref for each, so the index climbs until FindRef
        // fails.
        for (int32 index = 0; message->FindRef("refs", index, &ref) == B_OK; index++)
            printf("kit-demo: open %s\n", BPath(&ref).Path());
    }

private:
    // Prints only when both the folder and the name are present. The name points into the message
    // and is valid only as long as that lives.
    static void PrintSaveChoice(BMessage* message) {
        entry_ref directory;
        const char* name = nullptr;
        if (message->FindRef("directory", &directory) == B_OK &&
            message->FindString("name", &name) == B_OK)
            printf("kit-demo: save as %s/%s\n", BPath(&directory).Path(), name);
    }

    BFilePanel* open_panel = nullptr;
    BFilePanel* save_panel = nullptr;
    bigtime_t lifetime;
    std::unique_ptr<BMessageRunner> quit_timer;
};

} // namespace

int main(int argc, char** argv) {
    bigtime_t lifetime = 0;
    // Stops before the last argument, because the option needs a value after it. Other arguments
    // are ignored, and a repeated option overrides the earlier one.
    for (int index = 1; index + 1 < argc; index++) {
        if (strcmp(argv[index], "--seconds") == 0)
            lifetime = bigtime_t(atof(argv[index + 1]) * 1000000);
    }
    DisplayServer* display = DisplayServer::Get();
    // Checked before the application and its windows are built, since they need a working display;
    // a failure ends with status 1.
    if (display->InitCheck() != B_OK) {
        fprintf(stderr, "kit-demo: %s\n", display->Problem());
        return 1;
    }
    auto* application = new DemoApplication(lifetime);
    // Returns only after the application has agreed to quit.
    application->Run();
    delete application;
    return 0;
}
