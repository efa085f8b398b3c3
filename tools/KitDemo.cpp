// A window of the interface kit with text, shapes, a bitmap, a box and an alert: what the kit
// draws, on a real display or, with VEXO_DISPLAY=headless, on none. "--seconds N" quits after
// N seconds.
#include <Alert.h>
#include <Application.h>
#include <Bitmap.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <DisplayServer.h>
#include <ListView.h>
#include <MessageRunner.h>
#include <RadioButton.h>
#include <StatusBar.h>
#include <StringItem.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32 kQuitNow = 'quit';

// A 64 × 64 gradient, to show bitmaps.
std::unique_ptr<BBitmap> MakeGradient() {
    auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, 63, 63), B_RGB32);
    auto* row = static_cast<uint8*>(bitmap->Bits());
    for (int32 y = 0; y < 64; y++, row += bitmap->BytesPerRow()) {
        for (int32 x = 0; x < 64; x++) {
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
    std::unique_ptr<BBitmap> gradient;
};

class DemoWindow : public BWindow {
public:
    DemoWindow()
        : BWindow(BRect(100, 100, 499, 379), "Vexo kit demo", B_TITLED_WINDOW, B_NOT_ZOOMABLE) {
        AddChild(new ShapesView(BRect(0, 0, 399, 219)));
        auto* box = new BBox(BRect(10, 226, 389, 272), "box");
        box->SetLabel("A box");
        box->AddChild(new BStringView(BRect(10, 18, 360, 36), "line", "A string view inside it"));
        AddChild(box);
    }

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
        auto* base = new BView(Bounds(), "base", B_FOLLOW_ALL, B_WILL_DRAW);
        base->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
        AddChild(base);
        auto* ok = new BButton(BRect(300, 160, 389, 187), "ok", "OK", new BMessage('okay'));
        base->AddChild(ok);
        ok->MakeDefault(true);
        base->AddChild(
            new BButton(BRect(200, 160, 289, 187), "cancel", "Cancel", new BMessage('cncl')));
        auto* check =
            new BCheckBox(BRect(10, 10, 180, 30), "check", "A check box", new BMessage('chck'));
        check->SetValue(B_CONTROL_ON);
        base->AddChild(check);
        auto* first =
            new BRadioButton(BRect(10, 36, 180, 56), "first", "First choice", new BMessage('frst'));
        first->SetValue(B_CONTROL_ON);
        base->AddChild(first);
        base->AddChild(new BRadioButton(BRect(10, 60, 180, 80), "second", "Second choice",
                                        new BMessage('scnd')));
        list = new BListView(BRect(200, 10, 389, 100), "list");
        for (const char* rate : {"48000", "44100", "32000", "22050"})
            list->AddItem(new BStringItem(rate));
        list->Select(1);
        base->AddChild(list);
        auto* progress = new BStatusBar(BRect(10, 110, 389, 150), "progress", "Working");
        progress->SetMaxValue(100);
        progress->Update(60);
        base->AddChild(progress);
    }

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

class DemoApplication : public BApplication {
public:
    explicit DemoApplication(bigtime_t lifetime)
        : BApplication("application/x-vnd.Vexo-KitDemo"), lifetime(lifetime) {}

    void ReadyToRun() override {
        (new DemoWindow)->Show();
        (new ControlsWindow)->Show();
        auto* alert = new BAlert("", "This is an alert of the interface kit.", "OK");
        alert->MoveTo(560, 140);
        alert->Go(nullptr);
        if (lifetime > 0) {
            BMessage quit(kQuitNow);
            quit_timer = std::make_unique<BMessageRunner>(BMessenger(this), &quit, lifetime, 1);
        }
    }

    void MessageReceived(BMessage* message) override {
        if (message->what == kQuitNow)
            PostMessage(B_QUIT_REQUESTED);
        else
            BApplication::MessageReceived(message);
    }

private:
    bigtime_t lifetime;
    std::unique_ptr<BMessageRunner> quit_timer;
};

} // namespace

int main(int argc, char** argv) {
    bigtime_t lifetime = 0;
    for (int index = 1; index + 1 < argc; index++) {
        if (strcmp(argv[index], "--seconds") == 0)
            lifetime = bigtime_t(atof(argv[index + 1]) * 1000000);
    }
    DisplayServer* display = DisplayServer::Get();
    if (display->InitCheck() != B_OK) {
        fprintf(stderr, "kit-demo: %s\n", display->Problem());
        return 1;
    }
    auto* application = new DemoApplication(lifetime);
    application->Run();
    delete application;
    return 0;
}
