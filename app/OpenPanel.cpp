#include "app/OpenPanel.h"

#include "app/PanelLayout.h"
#include "lang/ZuLanguageClass.h"

#include <Autolock.h>
#include <Button.h>
#include <Entry.h>
#include <FileGameSound.h>
#include <MediaFile.h>
#include <MediaTrack.h>
#include <MessageRunner.h>
#include <StorageDefs.h>
#include <StringView.h>
#include <Window.h>

#include <cstdio>

namespace {

constexpr float kMinimumWidth = 480;
constexpr float kPlayButtonLeft = 10;
constexpr float kInfoGap = 8;
constexpr float kInfoLineHeight = 14;
constexpr bigtime_t kLabelInterval = 500000;

// One number in its words; a number too long for them is cut short.
template <typename Value> std::string Formatted(const char* format, Value value) {
    char text[48];
    snprintf(text, sizeof(text), format, value);
    return text;
}

bool IsAudio(const media_format& format) {
    return format.type == B_MEDIA_ENCODED_AUDIO || format.type == B_MEDIA_RAW_AUDIO;
}

} // namespace

OpenPanel::OpenPanel(BHandler* target)
    : BFilePanel(B_OPEN_PANEL, nullptr, nullptr, B_FILE_NODE, false, nullptr, nullptr, true, true),
      window_messenger(Window()) {
    if (target != nullptr)
        SetTarget(BMessenger(target));
    SetRefFilter(&audio_filter);
    BWindow* window = Window();
    BAutolock lock(window);
    window->AddHandler(this);
    PanelLayout::SetMinimumWidth(window, kMinimumWidth);
    AddPreviewViews();
    SetButtonLabel(B_DEFAULT_BUTTON, Language.get("LOAD"));
    SetButtonLabel(B_CANCEL_BUTTON, Language.get("CANCEL"));
    window->SetTitle(Language.get("PANEL_OPEN"));
}

// The window may be gone already (quit by whoever showed it), which only its messenger can tell
// without touching it; the sound and the timer are ours either way.
// The window may be handling a message for the panel: leave it under its lock, before any of
// the panel's members go.
OpenPanel::~OpenPanel() {
    const bool locked = window_messenger.LockTarget();
    delete label_timer;
    delete preview;
    if (locked) {
        Window()->RemoveHandler(this);
        Window()->Unlock();
    }
}

// The play button takes the place of the cancel button at the left edge, and the two lines
// stand between the two buttons.
void OpenPanel::AddPreviewViews() {
    BView* background = PanelLayout::Background(Window());
    BView* cancel_button = PanelLayout::Find(Window(), "cancel button");
    if (background == nullptr || cancel_button == nullptr)
        return;
    const BRect cancel_frame = cancel_button->Frame();
    BRect button_frame = cancel_frame;
    button_frame.OffsetTo(kPlayButtonLeft, cancel_frame.top);
    play_button = new BButton(button_frame, "PlayStop", Language.get("PLAY"),
                              new BMessage(kPlayStop), B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
    play_button->SetTarget(this);
    play_button->SetEnabled(false);
    background->AddChild(play_button);

    BRect line(button_frame.right + kInfoGap, button_frame.top - 1, cancel_frame.left - 1,
               button_frame.top - 1 + kInfoLineHeight - 1);
    info_codec = new BStringView(line, "info codec", "", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
    line.OffsetBy(0, kInfoLineHeight);
    info_format = new BStringView(line, "info format", "", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM);
    background->AddChild(info_codec);
    background->AddChild(info_format);
}

void OpenPanel::SelectionChanged() {
    if (play_button == nullptr)
        return;
    ClearPreview();
    entry_ref ref;
    Rewind();
    if (GetNextSelectedRef(&ref) != B_OK || BEntry(&ref, true).IsDirectory())
        return;
    preview = new BFileGameSound(&ref, false);
    const status_t status = preview->InitCheck();
    if (status == B_OK) {
        play_button->SetEnabled(true);
        DescribeAudioTrack(ref);
        return;
    }
    delete preview;
    preview = nullptr;
    // A good file whose preview finds the only sound output taken (by the editor's own player,
    // say) is described all the same; only the codec gives way to the reason it cannot play.
    if (status == B_BUSY) {
        DescribeAudioTrack(ref);
        info_codec->SetText(Language.get("PREVIEW_NO_OUTPUT"));
    } else {
        info_codec->SetText(Language.get("UNSUPPORTED"));
    }
}

void OpenPanel::ClearPreview() {
    delete preview;
    preview = nullptr;
    ShowStopped();
    play_button->SetEnabled(false);
    info_codec->SetText("");
    info_format->SetText("");
}

// The first audio track tells the codec and the format the preview decodes to.
void OpenPanel::DescribeAudioTrack(const entry_ref& ref) {
    BMediaFile file(&ref);
    if (file.InitCheck() != B_OK)
        return;
    for (int32 index = 0; index < file.CountTracks(); index++) {
        BMediaTrack* track = file.TrackAt(index);
        if (track == nullptr)
            continue;
        media_format encoded;
        const bool audio = track->EncodedFormat(&encoded) == B_OK && IsAudio(encoded);
        if (audio) {
            media_format decoded;
            decoded.type = B_MEDIA_RAW_AUDIO;
            decoded.u.raw_audio = media_raw_audio_format::wildcard;
            if (track->DecodedFormat(&decoded) == B_OK)
                info_format->SetText(FormatDescription(decoded.u.raw_audio).c_str());
            media_codec_info codec;
            if (track->GetCodecInfo(&codec) == B_OK)
                info_codec->SetText(codec.pretty_name);
        }
        file.ReleaseTrack(track);
        if (audio)
            return;
    }
}

std::string OpenPanel::FormatDescription(const media_raw_audio_format& format) {
    const uint32 bytes = format.format & media_raw_audio_format::B_AUDIO_SIZE_MASK;
    std::string text = bytes == 1 || bytes == 2 ? Formatted("%u bit ", unsigned(bytes * 8))
                                                : Formatted("%u byte ", unsigned(bytes));
    text += Formatted("%.3f kHz", double(format.frame_rate) / 1000);
    if (format.channel_count == 2)
        text += " stereo";
    else if (format.channel_count == 1)
        text += " mono";
    else
        text += Formatted(" %u channel", unsigned(format.channel_count));
    return text;
}

void OpenPanel::MessageReceived(BMessage* message) {
    switch (message->what) {
    case kPlayStop:
        PlayOrStop();
        break;
    case kUpdateButton:
        // The sound may have ended by itself since it was started.
        if (preview != nullptr && !preview->IsPlaying())
            ShowStopped();
        break;
    default:
        BHandler::MessageReceived(message);
        break;
    }
}

void OpenPanel::PlayOrStop() {
    if (preview == nullptr)
        return;
    if (preview->IsPlaying()) {
        preview->StopPlaying();
        ShowStopped();
        return;
    }
    preview->StartPlaying();
    play_button->SetLabel(Language.get("STOP"));
    if (label_timer == nullptr) {
        BMessage update(kUpdateButton);
        label_timer = new BMessageRunner(BMessenger(this), &update, kLabelInterval, -1);
    }
}

void OpenPanel::ShowStopped() {
    play_button->SetLabel(Language.get("PLAY"));
}

// Nobody hears a preview of a panel that is gone from the screen.
void OpenPanel::WasHidden() {
    delete label_timer;
    label_timer = nullptr;
    if (preview != nullptr) {
        preview->StopPlaying();
        ShowStopped();
    }
}
