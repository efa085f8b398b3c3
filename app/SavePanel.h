#pragma once

#include <FilePanel.h>
#include <Handler.h>
#include <MediaFormats.h>
#include <Messenger.h>

class BMenuField;

// The save panel: the platform's panel in save mode with two menus below the name field, the
// file format and the codec, filled from what the media services write. Its "sveA" (folder
// "directory", name "name") goes to the target, with what was chosen added: the string "format"
// (the format's short name), the string "codec" (the codec's short name, missing when none is
// available) and the bool "selection" (whether only the selection is to be saved). Cancelling
// sends the target B_CANCEL with "old_what" "sveA", and drops the action that was to follow
// the save.
class SavePanel : public BFilePanel, public BHandler {
public:
    static constexpr uint32 kSaveRequested = 'sveA';
    static constexpr uint32 kFormatChosen = 'sfpf';
    static constexpr uint32 kCodecChosen = 'sfps';

    explicit SavePanel(BHandler* target);
    ~SavePanel() override;

    void BuildFormatMenu();
    void BuildAudioMenu();
    // Starts the panel where the document came from: in the folder of its file, on its file
    // format and the codec that keeps its samples, and with its name unless only the selection
    // is to be saved (so that a part never replaces the whole by a slip). A new document leaves
    // the folder, name and format as the panel was last left. Called with the window locked.
    void PrepareFor(bool selection_only);
    void MessageReceived(BMessage* message) override;
    // The copies held by the marked items; null where the marked item is not of that kind or
    // nothing is marked. They stay valid until the menus are built again.
    void GetSelectedFormatInfo(media_file_format** format, media_codec_info** codec);

    BMenuField* format_field = nullptr;
    BMenuField* codec_field = nullptr;

private:
    bool MakeRoomForMenus();
    BMenuField* AddMenuField(BRect frame, const char* name);
    bool MarkFormat(bool (*matches)(const media_file_format&, const char*), const char* text);
    void MarkFormatOfName(const char* name);
    void SendSaveRequest(BMessage* message);
    void SendCancel(BMessage* message);

    // The panel sends to itself, so that it can add its choices; this is where it passes on.
    BMessenger destination;
    // The panel's window, reached without touching it once it may be gone.
    const BMessenger window_messenger;
};
