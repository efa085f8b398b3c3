#pragma once

#include "app/AudioRefFilter.h"

#include <FilePanel.h>
#include <Handler.h>
#include <Messenger.h>

#include <string>

class BButton;
class BFileGameSound;
class BMessageRunner;
class BStringView;
struct media_raw_audio_format;

// The open panel: the platform's panel in open mode, listing folders and audio files, with a
// preview strip. Selecting a file prepares it for playing and shows its codec and decoded
// format; the play/stop button plays it. The preview stops when the selection changes and when
// the panel is hidden. Choosing a file sends the refs message to the target.
class OpenPanel : public BFilePanel, public BHandler {
public:
    static constexpr uint32 kPlayStop = 'plst';
    static constexpr uint32 kUpdateButton = 'btup';

    explicit OpenPanel(BHandler* target);
    ~OpenPanel() override;

    void SelectionChanged() override;
    void MessageReceived(BMessage* message) override;
    void WasHidden() override;

    // "16 bit 44.100 kHz stereo": the sample size, the rate and the channels of decoded audio.
    static std::string FormatDescription(const media_raw_audio_format& format);

    BFileGameSound* preview = nullptr;
    BButton* play_button = nullptr;
    BStringView* info_codec = nullptr;
    BStringView* info_format = nullptr;
    BMessageRunner* label_timer = nullptr;

private:
    void AddPreviewViews();
    void ClearPreview();
    void DescribeAudioTrack(const entry_ref& ref);
    void PlayOrStop();
    void ShowStopped();

    AudioRefFilter audio_filter;
    const BMessenger window_messenger;
};
