/*
 * Runs the panel's window: lays out its views, moves between folders and turns the user's choice
 * into a message for the target. The views report through messages, which MessageReceived hands
 * on; Navigate handles moves by the user, and GoTo does the actual change of folder for it and for
 * the program. Confirm leads either to Save or to Choose, and both end in Send. The listed
 * folder's path is kept here, while the target, filter and other settings are read from the panel
 * at each use, so all of this must run with the window locked.
 */
#include <FilePanelWindow.h>

#include <FilePanelBackground.h>
#include <LastFolder.h>
#include <ParentFolderMenu.h>
#include <PoseText.h>
#include <PoseView.h>

#include <Alert.h>
#include <Button.h>
#include <MenuField.h>
#include <Path.h>
#include <Screen.h>
#include <ScrollBar.h>
#include <StringView.h>
#include <TextControl.h>

#include <cmath>

namespace {

constexpr uint32 kConfirm = 'FPok';
constexpr uint32 kCancel = 'FPcn';
constexpr uint32 kReplaceAnswer = 'FPrp';
constexpr uint32 kNameCommitted = 'FPnm';
constexpr uint32 kNameEdited = 'FPne';
// An alert numbers its buttons from 0 at the left, so "Cancel" answers 0 and "Replace" 1.
constexpr int32 kReplaceButton = 1;

constexpr float kWidth = 520;
constexpr float kHeight = 380;
constexpr float kMinWidth = 300;
constexpr float kMinHeight = 250;
constexpr float kMargin = 10;
constexpr float kButtonGap = 10;
constexpr float kMenuTop = 8;
constexpr float kMenuWidth = 240;
constexpr float kCountWidth = 70;
constexpr float kCountFontSize = 10;

// Centred across and a third of the free height down. A 1024 by 768 screen has Width() 1023 and
// Height() 767, giving left 251 and top 129. Edges are inclusive, hence the -1: the frame ends at
// 770 and 508.
BRect CentredFrame() {
    BRect screen = BScreen().Frame();
    float left = std::floor(screen.left + (screen.Width() - kWidth) / 2);
    float top = std::floor(screen.top + (screen.Height() - kHeight) / 3);
    return BRect(left, top, left + kWidth - 1, top + kHeight - 1);
}

std::string PathOf(const std::string& folder, const std::string& name) {
    BPath path(folder.c_str(), name.c_str());
    return path.Path() != nullptr ? path.Path() : "";
}

} // namespace

FilePanelWindow::FilePanelWindow(BFilePanel* panel, const char* start_folder,
                                 bool multiple_selection, bool modal)
    : BWindow(CentredFrame(), panel->PanelMode() == B_OPEN_PANEL ? "Open" : "Save",
              B_TITLED_WINDOW_LOOK, modal ? B_MODAL_APP_WINDOW_FEEL : B_NORMAL_WINDOW_FEEL,
              B_ASYNCHRONOUS_CONTROLS),
      panel(panel) {
    SetSizeLimits(kMinWidth, 10000, kMinHeight, 10000);
    BuildViews(multiple_selection);
    // If the given folder cannot be listed, the remembered start folder is tried instead.
    if (GoTo(start_folder) != B_OK)
        GoTo(LastFolder::StartFolder().c_str());
}

// Every view hangs from the background and keeps its distance to the edges it follows. The
// menu of folders sits at the top left, the buttons at the bottom right with the name field
// left of them, and the list fills the rest, with its count left of the horizontal bar.
void FilePanelWindow::BuildViews(bool multiple_selection) {
    background = new FilePanelBackground(Bounds());
    AddChild(background);
    BRect bounds = background->Bounds();
    bool opening = panel->PanelMode() == B_OPEN_PANEL;

    folder_menu = new ParentFolderMenu;
    auto* folder_field =
        new BMenuField(BRect(kMargin, kMenuTop, kMargin + kMenuWidth - 1, kMenuTop), "folder menu",
                       "", folder_menu);
    float menu_height = 0;
    folder_field->GetPreferredSize(nullptr, &menu_height);
    folder_field->ResizeTo(kMenuWidth - 1, menu_height);
    background->AddChild(folder_field);
    float list_top = folder_field->Frame().bottom + kMargin;

    default_button = new BButton(BRect(0, 0, 1, 1), "default button", opening ? "Open" : "Save",
                                 new BMessage(kConfirm), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
    float width = 0;
    float height = 0;
    default_button->GetPreferredSize(&width, &height);
    // Placed from the right edge inwards: with bounds.right 519 and a width of 75 the button
    // covers 435 to 509.
    BRect button_frame(bounds.right - kMargin - width + 1, bounds.bottom - kMargin - height + 1,
                       bounds.right - kMargin, bounds.bottom - kMargin);
    default_button->MoveTo(button_frame.LeftTop());
    default_button->ResizeTo(button_frame.Width(), button_frame.Height());
    // The same frame moved left serves Cancel: in that example 350 to 424, with ten pixels free
    // between the two.
    button_frame.OffsetBy(-(width + kButtonGap), 0);
    cancel_button = new BButton(button_frame, "cancel button", "Cancel", new BMessage(kCancel),
                                B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);

    // From here the layout goes upwards from the buttons. Each frame starts one pixel after its
    // neighbour ends, so list, bars and count fill one rectangle without gaps, and the background
    // can draw a single frame around them.
    float bar_bottom = button_frame.top - kMargin;
    BRect count_frame(kMargin, bar_bottom - B_H_SCROLL_BAR_HEIGHT + 1, kMargin + kCountWidth - 1,
                      bar_bottom);
    BRect horizontal_frame(count_frame.right + 1, count_frame.top,
                           bounds.right - kMargin - B_V_SCROLL_BAR_WIDTH, bar_bottom);
    BRect vertical_frame(horizontal_frame.right + 1, list_top, bounds.right - kMargin,
                         horizontal_frame.top - 1);
    BRect list_frame(kMargin, list_top, vertical_frame.left - 1, horizontal_frame.top - 1);

    pose_view = new PoseView(list_frame, multiple_selection);
    // The background finds the bars and the count by these names; renaming one here alone would
    // leave it out of the frame.
    auto* vertical_bar = new BScrollBar(vertical_frame, "VScrollBar", pose_view, 0, 0, B_VERTICAL);
    auto* horizontal_bar =
        new BScrollBar(horizontal_frame, "HScrollBar", pose_view, 0, 0, B_HORIZONTAL);
    count_view = new BStringView(count_frame, "CountVw", "", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
    count_view->SetFontSize(kCountFontSize);
    pose_view->SetScrollBars(horizontal_bar, vertical_bar);

    for (BView* view : {static_cast<BView*>(pose_view), static_cast<BView*>(vertical_bar),
                        static_cast<BView*>(horizontal_bar), static_cast<BView*>(count_view),
                        static_cast<BView*>(cancel_button), static_cast<BView*>(default_button)})
        background->AddChild(view);
    default_button->MakeDefault(true);
    // By now button_frame is Cancel's, so the name field ends one margin to the left of that
    // button.
    if (!opening)
        AddNameField(
            BRect(kMargin, button_frame.top, button_frame.left - kMargin, button_frame.bottom));
}

// The name field stands in the row of the buttons, centred on them.
void FilePanelWindow::AddNameField(BRect row) {
    name_field = new BTextControl(row, "text view", "", "", new BMessage(kNameCommitted),
                                  B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
    // Two messages: this one follows the typing and keeps the default button up to date, while the
    // one given to the constructor reports a finished name.
    name_field->SetModificationMessage(new BMessage(kNameEdited));
    float height = 0;
    name_field->GetPreferredSize(nullptr, &height);
    name_field->MoveBy(0, std::floor((row.Height() - height) / 2));
    name_field->ResizeTo(row.Width(), height);
    background->AddChild(name_field);
}

BButton* FilePanelWindow::Button(file_panel_button which) const {
    return which == B_DEFAULT_BUTTON ? default_button : cancel_button;
}

std::string FilePanelWindow::SaveName() const {
    // Only the save panel has a name field; an open panel gives an empty name.
    return name_field != nullptr ? name_field->Text() : "";
}

void FilePanelWindow::SetSaveName(const char* name) {
    if (name_field != nullptr)
        name_field->SetText(name != nullptr ? name : "");
    // Done here directly, so the button is right at once and does not wait for kNameEdited.
    UpdateDefaultButton();
}

// The default button works when it has something to act on: a name to save under, a selection
// to open, or, for folders, the listed folder itself.
void FilePanelWindow::UpdateDefaultButton() {
    // In an open panel any selection will do, even a folder in a panel for files, since Confirm
    // then opens that folder.
    bool usable =
        panel->PanelMode() == B_SAVE_PANEL
            ? !SaveName().empty()
            : !pose_view->Selection().empty() || (panel->ChoosableFlavors() & B_DIRECTORY_NODE);
    default_button->SetEnabled(usable);
}

// All checks come before the first change, so a failure leaves the folder, the list and the
// remembered folder as they were. It does not tell the panel about the selection; Navigate does
// that for the user's moves.
status_t FilePanelWindow::GoTo(const char* path) {
    if (path == nullptr)
        return B_BAD_VALUE;
    // Links are followed, so a link to a folder passes the test below.
    BEntry entry(path, true);
    if (entry.InitCheck() != B_OK || !entry.Exists())
        return B_ENTRY_NOT_FOUND;
    if (!entry.IsDirectory())
        return B_NOT_A_DIRECTORY;
    // The path is kept as given, not resolved: after entering a folder through a link, going up
    // leads to the folder that holds the link.
    folder = BPath(path).Path();
    LastFolder::Remember(folder);
    folder_menu->SetFolder(folder.c_str());
    // Emptied first, so that nothing of the old folder's list is carried over into the new one.
    pose_view->Clear();
    Refresh();
    return B_OK;
}

void FilePanelWindow::Refresh() {
    pose_view->ShowFolder(folder.c_str(), panel->filter);
    count_view->SetText(PoseText::Count(pose_view->Model().CountEntries()).c_str());
    // The selection may have shrunk with the list, so the button is judged again.
    UpdateDefaultButton();
}

void FilePanelWindow::ShowPanel() {
    // Read before the window appears, so the user does not first see an outdated list.
    Refresh();
    if (IsHidden())
        Show();
    else
        Activate();
    if (name_field != nullptr) {
        name_field->MakeFocus(true);
        // With the whole name selected, typing replaces the offered one.
        name_field->TextView()->SelectAll();
    } else {
        pose_view->MakeFocus(true);
    }
}

void FilePanelWindow::HidePanel() {
    // Hide calls add up in a window, so a second one would need a second Show. Leaving here also
    // keeps WasHidden to one call for each hiding.
    if (IsHidden())
        return;
    Hide();
    panel->WasHidden();
}

// The close box cancels; the window lives on until the panel goes.
bool FilePanelWindow::QuitRequested() {
    Cancel();
    return false;
}

void FilePanelWindow::MessageReceived(BMessage* message) {
    switch (message->what) {
    case PoseView::kSelectionChanged:
        SelectionChangedByUser();
        break;
    case PoseView::kOpenSelection:
        OpenSelection();
        break;
    case PoseView::kOpenParent:
        OpenParent();
        break;
    case ParentFolderMenu::kGoToFolder: {
        const char* path = nullptr;
        if (message->FindString("path", &path) == B_OK)
            Navigate(path);
        break;
    }
    case kConfirm:
        Confirm();
        break;
    case kCancel:
        Cancel();
        break;
    case kNameEdited:
        UpdateDefaultButton();
        break;
    case kNameCommitted:
        // The field also commits when it loses the focus; only Return, after which the field
        // keeps it, saves.
        if (name_field->TextView()->IsFocus())
            Save();
        break;
    case kReplaceAnswer: {
        // Stays -1, which is no button, if the answer carries no number.
        int32 which = -1;
        const char* name = nullptr;
        if (message->FindInt32("which", &which) == B_OK && which == kReplaceButton &&
            message->FindString("name", &name) == B_OK)
            SendSave(name);
        break;
    }
    case B_KEY_DOWN: {
        // raw_char is the key without modifiers, so Escape also cancels while one is held.
        int32 raw_char = 0;
        if (message->FindInt32("raw_char", &raw_char) == B_OK && raw_char == B_ESCAPE)
            Cancel();
        break;
    }
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

// In the save panel a file the user selects gives its name to the name field.
void FilePanelWindow::SelectionChangedByUser() {
    std::vector<const FolderEntry*> selection = pose_view->Selection();
    // Folders and multiple selections leave a typed name alone.
    if (panel->PanelMode() == B_SAVE_PANEL && selection.size() == 1 && !selection[0]->is_folder)
        SetSaveName(selection[0]->name.c_str());
    ReportSelectionChange();
}

// The walk through the selected entries starts again with every new selection.
void FilePanelWindow::ReportSelectionChange() {
    UpdateDefaultButton();
    // Rewound before the hook runs, so that a hook calling GetNextSelectedRef starts at the first
    // entry.
    panel->Rewind();
    panel->SelectionChanged();
}

// A double click or Return: one folder opens; anything else is what the default button does.
void FilePanelWindow::OpenSelection() {
    std::vector<const FolderEntry*> selection = pose_view->Selection();
    // A single folder opens here even in a panel for folders, where the default button would
    // choose it instead.
    if (selection.size() == 1 && selection[0]->is_folder)
        Navigate(PathOf(folder, selection[0]->name));
    else
        Confirm();
}

// Up one folder, with the one we came from selected.
void FilePanelWindow::OpenParent() {
    BPath parent;
    // At the root there is no parent, and nothing happens. From /boot/home this goes to /boot and
    // selects "home".
    if (BPath(folder.c_str()).GetParent(&parent) == B_OK)
        Navigate(parent.Path(), BPath(folder.c_str()).Leaf());
}

// Going somewhere else changes the selection, which the panel hears of as the user's doing.
void FilePanelWindow::Navigate(const std::string& path, const std::string& select_name) {
    // Asked before GoTo, which empties the selection.
    bool had_selection = !pose_view->Selection().empty();
    if (GoTo(path.c_str()) != B_OK)
        return;
    int32 index = pose_view->Model().IndexOf(select_name);
    if (index >= 0)
        pose_view->Select(index);
    // With nothing selected before or after, the selection did not change and the panel is not
    // told.
    if (had_selection || index >= 0)
        ReportSelectionChange();
}

void FilePanelWindow::Confirm() {
    if (panel->PanelMode() == B_SAVE_PANEL) {
        Save();
        return;
    }
    std::vector<const FolderEntry*> selection = pose_view->Selection();
    // A lone folder that may not be chosen is opened instead. Among several selected entries such
    // a folder is simply left out by Choose.
    if (selection.size() == 1 && selection[0]->is_folder && !Accepts(*selection[0]))
        Navigate(PathOf(folder, selection[0]->name));
    else
        Choose(selection);
}

// Sends what of the selection may be chosen; with nothing selected, a panel for folders
// chooses the one it lists.
void FilePanelWindow::Choose(const std::vector<const FolderEntry*>& selection) {
    BMessage message = panel->PanelMessage();
    for (const FolderEntry* entry : selection) {
        if (Accepts(*entry))
            message.AddRef("refs", &entry->ref);
    }
    entry_ref listed;
    if (selection.empty() && (panel->ChoosableFlavors() & B_DIRECTORY_NODE) &&
        get_ref_for_path(folder.c_str(), &listed) == B_OK)
        message.AddRef("refs", &listed);
    // If no ref was added and the panel's own message brought none, nothing is sent and the panel
    // stays open.
    if (message.HasRef("refs"))
        Send(&message);
}

bool FilePanelWindow::Accepts(const FolderEntry& entry) const {
    uint32 flavors = panel->ChoosableFlavors();
    // Tested before is_link because is_folder follows links: a link to a folder needs
    // B_DIRECTORY_NODE, while a link to a file, or to nothing, passes with either of the two flags
    // below.
    if (entry.is_folder)
        return flavors & B_DIRECTORY_NODE;
    if (entry.is_link)
        return flavors & (B_FILE_NODE | B_SYMLINK_NODE);
    return flavors & B_FILE_NODE;
}

// A name that is a folder's opens it; one that is taken asks first.
void FilePanelWindow::Save() {
    std::string name = SaveName();
    // A slash would lead out of the listed folder, so such a name does nothing, like an empty one.
    if (name.empty() || name.find('/') != std::string::npos)
        return;
    std::string path = PathOf(folder, name);
    BEntry entry(path.c_str(), true);
    if (entry.IsDirectory()) {
        // The text served to open a folder, so it does not stay behind as a name to save under.
        SetSaveName("");
        Navigate(path);
    } else if (BEntry(path.c_str()).Exists()) {
        AskToReplace(name);
    } else {
        SendSave(name);
    }
}

void FilePanelWindow::AskToReplace(const std::string& name) {
    std::string text = "The file \"" + name + "\" already exists. Replace it?";
    auto* alert = new BAlert("", text.c_str(), "Cancel", "Replace", nullptr, B_WIDTH_AS_USUAL,
                             B_WARNING_ALERT);
    auto* answer = new BMessage(kReplaceAnswer);
    answer->AddString("name", name.c_str());
    // Go returns at once with an invoker; the answer arrives later as kReplaceAnswer, and this
    // window keeps handling messages meanwhile.
    alert->Go(new BInvoker(answer, this));
}

void FilePanelWindow::SendSave(const std::string& name) {
    entry_ref directory;
    // When the folder has vanished no ref can be made, so nothing is sent and the panel stays
    // open.
    if (get_ref_for_path(folder.c_str(), &directory) != B_OK)
        return;
    BMessage message = panel->PanelMessage();
    message.AddRef("directory", &directory);
    message.AddString("name", name.c_str());
    Send(&message);
}

void FilePanelWindow::Send(BMessage* message) {
    // Sent before hiding, so the message is on its way when WasHidden runs. Cancel does it the
    // other way round.
    panel->target.SendMessage(message);
    if (panel->hide_when_done)
        HidePanel();
}

void FilePanelWindow::Cancel() {
    // Hides whatever hide_when_done says, as that setting only concerns a completed choice. The
    // message below goes out even if the panel was hidden already.
    HidePanel();
    BMessage cancel(B_CANCEL);
    cancel.AddInt32("old_what", int32(panel->PanelMessage().what));
    panel->target.SendMessage(&cancel);
}
