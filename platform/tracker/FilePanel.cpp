/*
 * Gives a program the outer handle of a file panel, while the window does the work. The
 * constructor stores the settings, then builds the window and starts its thread; the window reads
 * those settings back from this object. The window's lock therefore guards them, and setters that
 * affect the list or the buttons pass the change on under it. The lock can be taken again by the
 * thread that holds it, so the hooks may call these methods too.
 */
#include <FilePanel.h>

#include <FilePanelWindow.h>
#include <LastFolder.h>
#include <PoseView.h>

#include <AppDefs.h>
#include <Application.h>
#include <Autolock.h>
#include <Button.h>
#include <Path.h>

// The settings must be in place before the window is built, because its constructor already asks
// for the mode, the filter and the flavours while listing the first folder.
BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
                       uint32 node_flavors, bool allow_multiple_selection, BMessage* message,
                       BRefFilter* filter, bool modal, bool hide_when_done)
    : mode(mode), target(target != nullptr ? *target : be_app_messenger),
      message(message != nullptr ? std::make_unique<BMessage>(*message) : nullptr), filter(filter),
      node_flavors(node_flavors), hide_when_done(hide_when_done) {
    std::string start = LastFolder::StartFolder();
    BPath given;
    // A directory that cannot be turned into a path is passed over, and the remembered start
    // folder stays.
    if (directory != nullptr && given.SetTo(directory) == B_OK)
        start = given.Path();
    window = new FilePanelWindow(this, start.c_str(), allow_multiple_selection, modal);
    window_messenger = BMessenger(window);
    // Starts the message loop but does not bring the window up; that waits for Show.
    window->Run();
}

// Through the messenger, which knows whether someone else has quit the window already.
BFilePanel::~BFilePanel() {
    // Quit needs the lock held, and it ends the window together with the lock.
    if (window_messenger.LockTarget())
        window->Quit();
}

void BFilePanel::Show() {
    BAutolock lock(window);
    window->ShowPanel();
}

void BFilePanel::Hide() {
    BAutolock lock(window);
    window->HidePanel();
}

bool BFilePanel::IsShowing() const {
    BAutolock lock(window);
    return !window->IsHidden();
}

BWindow* BFilePanel::Window() const {
    return window;
}

BMessenger BFilePanel::Messenger() const {
    BAutolock lock(window);
    return target;
}

void BFilePanel::SetTarget(BMessenger new_target) {
    BAutolock lock(window);
    target = new_target;
}

void BFilePanel::SetMessage(BMessage* new_message) {
    BAutolock lock(window);
    message = new_message != nullptr ? std::make_unique<BMessage>(*new_message) : nullptr;
}

BMessage BFilePanel::PanelMessage() const {
    // Returns a copy, so refs and names added for one sending do not pile up in the stored
    // message. It takes no lock itself, as the window's message handlers call it with the window
    // locked.
    if (message != nullptr)
        return *message;
    return BMessage(mode == B_OPEN_PANEL ? B_REFS_RECEIVED : B_SAVE_REQUESTED);
}

uint32 BFilePanel::ChoosableFlavors() const {
    return node_flavors != 0 ? node_flavors : uint32(B_FILE_NODE);
}

void BFilePanel::SetRefFilter(BRefFilter* new_filter) {
    BAutolock lock(window);
    // The window uses this pointer at every later reading of the folder, so the filter must live
    // as long as it is set.
    filter = new_filter;
    window->Refresh();
}

BRefFilter* BFilePanel::RefFilter() const {
    BAutolock lock(window);
    return filter;
}

void BFilePanel::SetButtonLabel(file_panel_button button, const char* label) {
    BAutolock lock(window);
    window->Button(button)->SetLabel(label);
}

void BFilePanel::SetSaveText(const char* text) {
    BAutolock lock(window);
    window->SetSaveName(text);
}

void BFilePanel::SetHideWhenDone(bool hide) {
    BAutolock lock(window);
    hide_when_done = hide;
}

bool BFilePanel::HidesWhenDone() const {
    BAutolock lock(window);
    return hide_when_done;
}

status_t BFilePanel::SetPanelDirectory(const entry_ref* directory) {
    BPath path;
    if (directory == nullptr || path.SetTo(directory) != B_OK)
        return B_BAD_VALUE;
    return SetPanelDirectory(path.Path());
}

status_t BFilePanel::SetPanelDirectory(const BEntry* directory) {
    BPath path;
    if (directory == nullptr || path.SetTo(directory) != B_OK)
        return B_BAD_VALUE;
    return SetPanelDirectory(path.Path());
}

status_t BFilePanel::SetPanelDirectory(const char* path) {
    BAutolock lock(window);
    return window->GoTo(path);
}

status_t BFilePanel::GetPanelDirectory(entry_ref* directory) const {
    if (directory == nullptr)
        return B_BAD_VALUE;
    BAutolock lock(window);
    return get_ref_for_path(window->Folder().c_str(), directory);
}

void BFilePanel::Refresh() {
    BAutolock lock(window);
    window->Refresh();
}

void BFilePanel::Rewind() {
    BAutolock lock(window);
    next_selected = 0;
}

status_t BFilePanel::GetNextSelectedRef(entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    BAutolock lock(window);
    std::vector<const FolderEntry*> selection = window->Poses()->Selection();
    // The selection is fetched anew at each call and only the position is remembered: with two
    // entries selected, calls give positions 0 and 1, then B_ENTRY_NOT_FOUND until a rewind.
    if (next_selected < 0 || next_selected >= int32(selection.size()))
        return B_ENTRY_NOT_FOUND;
    *ref = selection[size_t(next_selected++)]->ref;
    return B_OK;
}

void BFilePanel::SelectionChanged() {}

void BFilePanel::WasHidden() {}
