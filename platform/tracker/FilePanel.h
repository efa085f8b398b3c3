#pragma once

#include <Entry.h>
#include <Message.h>
#include <Messenger.h>

#include <memory>

class BRefFilter;
class BWindow;
class FilePanelWindow;

enum file_panel_mode {
    B_OPEN_PANEL,
    B_SAVE_PANEL,
};

enum file_panel_button {
    B_CANCEL_BUTTON,
    B_DEFAULT_BUTTON,
};

// A window in which the user picks files to open, or a folder and a name to save under. The
// panel lists one folder at a time (the one it was given, else the last one any panel of the
// process showed, else the user's home folder); the user opens folders by double-clicking them
// and goes up with Backspace or through the menu of parent folders.
//
// Open mode: choosing sends the panel's message (B_REFS_RECEIVED unless another was set) with
// every chosen entry as "refs" to the target (be_app_messenger unless another was set). Which
// entries may be chosen follows the node flavours (0 means files); with B_DIRECTORY_NODE the
// default button chooses a selected folder, or the listed one when nothing is selected.
// Save mode: the default button, or Return in the name field, sends the panel's message
// (B_SAVE_REQUESTED unless another was set) with the folder as entry_ref "directory" and the
// name as string "name"; an existing file is replaced only once the user agreed.
// Cancelling, by the button or the close box, sends B_CANCEL with the panel's message code as
// int32 "old_what" instead. The panel hides itself after sending, unless told not to.
//
// Every method may be called from any thread: each locks the panel's window. The hooks are
// called in the window's thread with the window locked.
class BFilePanel {
public:
    BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
               const entry_ref* directory = nullptr, uint32 node_flavors = 0,
               bool allow_multiple_selection = true, BMessage* message = nullptr,
               BRefFilter* filter = nullptr, bool modal = false, bool hide_when_done = true);
    virtual ~BFilePanel();
    BFilePanel(const BFilePanel&) = delete;
    BFilePanel& operator=(const BFilePanel&) = delete;

    // Showing reads the folder again, as it may have changed while the panel was hidden.
    void Show();
    void Hide();
    bool IsShowing() const;
    BWindow* Window() const;

    file_panel_mode PanelMode() const { return mode; }
    BMessenger Messenger() const;
    void SetTarget(BMessenger new_target);
    // The message is copied; null brings back the default one.
    void SetMessage(BMessage* new_message);
    // The panel does not own the filter. The list is read again with it.
    void SetRefFilter(BRefFilter* new_filter);
    BRefFilter* RefFilter() const;
    void SetButtonLabel(file_panel_button button, const char* label);
    // The name offered in the save panel's name field.
    void SetSaveText(const char* text);
    void SetHideWhenDone(bool hide);
    bool HidesWhenDone() const;

    // B_ENTRY_NOT_FOUND or B_NOT_A_DIRECTORY, and the panel stays where it is, unless the
    // entry is a folder (or a link to one).
    status_t SetPanelDirectory(const entry_ref* directory);
    status_t SetPanelDirectory(const BEntry* directory);
    status_t SetPanelDirectory(const char* path);
    status_t GetPanelDirectory(entry_ref* directory) const;
    // Reads the folder again, keeping the selection of the entries still there.
    void Refresh();

    // The selected entries, one by one in the order shown; B_ENTRY_NOT_FOUND after the last.
    // Each change of the selection by the user rewinds.
    void Rewind();
    status_t GetNextSelectedRef(entry_ref* ref);

    // Called when the user changed the selection in the list.
    virtual void SelectionChanged();
    // Called whenever the panel was hidden: by Hide, after choosing, or on cancelling.
    virtual void WasHidden();

private:
    friend class FilePanelWindow;

    BMessage PanelMessage() const;
    // Nodes the user may choose: the flavours given, or files when none were.
    uint32 ChoosableFlavors() const;

    file_panel_mode mode;
    BMessenger target;
    std::unique_ptr<BMessage> message;
    BRefFilter* filter;
    uint32 node_flavors;
    bool hide_when_done;
    int32 next_selected = 0;
    FilePanelWindow* window = nullptr;
    BMessenger window_messenger;
};
