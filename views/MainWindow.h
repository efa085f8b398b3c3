#pragma once

#include <Window.h>

class BControl;
class BMenu;
class IndexView;
class MyMenuBar;
class PointersView;
class SampleView;
class ToolBarView;
class TransportView;
class VUView;

// The document window. It creates the application-wide objects that need a window, lays out the
// views of the document, owns the menu bar, and is the one place where commands are carried out:
// menu items, buttons, key bindings, the mouse wheel and drops all arrive here as four-character
// codes.
class MainWindow : public BWindow {
public:
    explicit MainWindow(BRect frame);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void AddMenu();
    void UpdateRecent();
    void MessageReceived(BMessage* message) override;
    // A click outside an open entry field of the pointers display cancels the field first.
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    // Asks about unsaved changes (MayQuit); when the window may go, PrepareToQuit.
    bool QuitRequested() override;
    // What every quit does once nothing stands in its way: the window's frame goes to the
    // preferences, playback stops, and the application is asked to quit. Called with the window
    // locked.
    void PrepareToQuit();

    ToolBarView* toolbar_view = nullptr;
    // Null while it is being rebuilt.
    MyMenuBar* menu_bar = nullptr;
    BMenu* recent_menu = nullptr;
    VUView* vu_view = nullptr;
    IndexView* index_view = nullptr;
    SampleView* sample_view = nullptr;
    PointersView* pointers_view = nullptr;
    TransportView* transport_view = nullptr;

private:
    // What a command table made of a message.
    enum Outcome {
        NOT_A_COMMAND,
        CARRIED_OUT,
        // Refused for lack of a document or selection; the keyboard focus stays where it is.
        REFUSED_KEEPING_FOCUS,
    };
    enum PlayMode { STOPPED, PLAYING_SELECTION, PLAYING_TO_END };

    bool MayQuit();
    void CreateCursors();
    void AddViews();
    void DeleteViews();
    void DeleteCursors();
    void ForgetMenus();
    void AddFileMenu();
    void AddEditMenu();
    void AddZeroCrossMenu(BMenu* edit_menu);
    void AddHelpMenu();

    Outcome FileCommand(BMessage* message);
    Outcome EditCommand(BMessage* message);
    Outcome FilterCommand(BMessage* message);
    Outcome ModeCommand(BMessage* message);
    Outcome TransportCommand(BMessage* message);
    Outcome ScrollCommand(BMessage* message);
    Outcome ZoomCommand(BMessage* message);
    Outcome InputEvent(BMessage* message);

    void ShowOpenPanel(BMessage* message);
    Outcome ShowSavePanel(BMessage* message, const char* title_key, bool selection_only);
    void ShowPreferences(BMessage* message);
    bool LockOrRetry(BWindow* other, BMessage* message);
    void RebuildMenus();
    void SetTimeDisplay(BMessage* message);
    void DropPaste(BMessage* message);
    void Clear();
    void SetChannels(int32 selection);
    void SetTool(int32 tool_mode);
    void Play(PlayMode mode);
    void Stop();
    void ShowPlayMode(PlayMode mode);
    void TogglePressed(BControl* button);
    void UpdatePosition();
    void RedrawAll();
    void ZoomIn();
    void ZoomOut();
    void ZoomAround(int64 frame);
    void TranslateWheel(BMessage* message);
    void TranslateKey(BMessage* message);
    bool IsCommandEnabled(uint32 code) const;
    void GiveUpFocus();

    float SampleViewWidth() const;
    BPoint Centre() const;
};
