#pragma once

#include <FilePanel.h>

#include <Window.h>

#include <string>
#include <vector>

class BButton;
class BStringView;
class BTextControl;
class FilePanelBackground;
class ParentFolderMenu;
struct FolderEntry;
class PoseView;

// The window of a BFilePanel. Its first child is the background, which holds every other view
// by name: the "folder menu" of the listed folder and those above it, "PoseView" with its
// "VScrollBar" and "HScrollBar", the item count "CountVw", the "default button" and "cancel
// button", and in save mode the name field "text view". It acts on what the user does and
// reports to the panel; closing it only hides it.
class FilePanelWindow : public BWindow {
public:
    FilePanelWindow(BFilePanel* panel, const char* start_folder, bool multiple_selection,
                    bool modal);

    // Lists another folder, from the top with nothing selected.
    status_t GoTo(const char* path);
    const std::string& Folder() const { return folder; }
    // Lists the folder again, keeping what is still there selected.
    void Refresh();
    PoseView* Poses() const { return pose_view; }
    BButton* Button(file_panel_button which) const;
    void SetSaveName(const char* name);

    // Showing reads the folder again; hiding tells the panel.
    void ShowPanel();
    void HidePanel();

    bool QuitRequested() override;
    void MessageReceived(BMessage* message) override;

private:
    void BuildViews(bool multiple_selection);
    void AddNameField(BRect frame);
    std::string SaveName() const;
    void UpdateDefaultButton();

    void SelectionChangedByUser();
    void ReportSelectionChange();
    void OpenSelection();
    void OpenParent();
    void Navigate(const std::string& path, const std::string& select_name = "");
    void Confirm();
    void Choose(const std::vector<const FolderEntry*>& selection);
    bool Accepts(const FolderEntry& entry) const;
    void Save();
    void AskToReplace(const std::string& name);
    void SendSave(const std::string& name);
    void Send(BMessage* message);
    void Cancel();

    BFilePanel* panel;
    std::string folder;
    FilePanelBackground* background = nullptr;
    PoseView* pose_view = nullptr;
    BStringView* count_view = nullptr;
    BButton* default_button = nullptr;
    BButton* cancel_button = nullptr;
    BTextControl* name_field = nullptr;
    ParentFolderMenu* folder_menu = nullptr;
};
