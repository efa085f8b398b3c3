/*
 * Drives the open panel as a user would, with clicks on rows and buttons, and checks its file
 * list, its two description lines and the sound preview. A test writes its files into the
 * temporary folder, calls Open, clicks, and then reads the panel's state through Shown, which
 * copies it while the window is locked. Messages the panel sends to its target end up in log. The
 * preview plays on the dummy audio driver, which lets one device be open at a time. The last test
 * needs no panel and checks the format text alone.
 */
#include "PanelTesting.h"

#include "app/OpenPanel.h"

#include <AppDefs.h>
#include <Button.h>
#include <FileGameSound.h>
#include <MediaDefs.h>
#include <SoundPlayer.h>
#include <StringView.h>

#include <sndfile.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

class OpenPanelTest : public PanelTesting {
protected:
    // Files belong in the folder before this call, since Drive points the panel at the folder and
    // shows it.
    void Open() {
        panel = std::make_unique<OpenPanel>(log);
        Drive(panel.get());
    }
    // The base class goes first: it quits the panel's window through the driver, and only then is
    // the panel deleted. In a test that has already deleted the panel, the reset does nothing.
    void TearDown() override {
        PanelTesting::TearDown();
        panel.reset();
    }

    // A copy of what the panel shows at one moment. The texts are held as strings, not pointers
    // into the views, so they stay valid after the window is unlocked.
    struct Preview {
        std::string codec;
        std::string format;
        std::string label;
        bool enabled = false;
        bool exists = false;
        bool playing = false;
    };
    Preview Shown() {
        Preview shown;
        Inspect([&] {
            shown.codec = panel->info_codec->Text();
            shown.format = panel->info_format->Text();
            shown.label = panel->play_button->Label();
            shown.enabled = panel->play_button->IsEnabled();
            shown.exists = panel->preview != nullptr;
            // The order matters: without a preview, exists is false and the null pointer is not
            // followed.
            shown.playing = shown.exists && panel->preview->IsPlaying();
        });
        return shown;
    }
    // Waits until the check holds, with the window locked while it is asked.
    template <typename Check> bool Eventually(Check check) {
        const bigtime_t deadline = system_time() + WindowDriver::kTimeout;
        while (system_time() < deadline) {
            bool holds = false;
            Inspect([&] { holds = check(); });
            if (holds)
                return true;
            // The pause is outside Inspect, so the window is unlocked meanwhile and its thread can
            // handle the events being waited for.
            snooze(20000);
        }
        return false;
    }
    void Play() { ClickView("PlayStop"); }

    std::unique_ptr<OpenPanel> panel;
};

TEST_F(OpenPanelTest, ListsFoldersAndAudioFilesOnly) {
    WriteSound("tone.wav", kWav16, 1, 22050);
    WriteSound("take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100);
    // A sound without an extension and one with a misleading extension are both expected in the
    // list, so the name alone must not decide.
    WriteSound("recording", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 8000);
    WriteSound("misnamed.txt", kWav16, 1, 8000);
    folder.WriteFile("notes.txt", "some words");
    folder.WriteFile("data", std::string(64, '\x7f'));
    // Gives the folder Takes a content, which must not appear in the list of its parent.
    folder.WriteFile("Takes/old.wav", "");
    // Links are judged by what they lead to: those to a folder and to a sound are listed, those to
    // a text and to nothing are not.
    std::filesystem::create_directory_symlink(folder.File("Takes"), folder.File("Shortcut"));
    std::filesystem::create_symlink(folder.File("notes.txt"), folder.File("notes link"));
    std::filesystem::create_symlink(folder.File("tone.wav"), folder.File("tone link"));
    std::filesystem::create_symlink(folder.File("nowhere"), folder.File("dangling"));
    // Opening a FIFO to look at its content would wait for a writer, so this entry must be left
    // out in spite of its name.
    ASSERT_EQ(mkfifo(folder.File("pipe.wav").c_str(), 0600), 0);
    Open();
    // Folders come first, each group sorted by name; the link to a folder sorts among the folders.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Shortcut", "Takes", "misnamed.txt", "recording",
                                                  "take.flac", "tone link", "tone.wav"}));
}

TEST_F(OpenPanelTest, IsBuiltWithItsTextsAPlayButtonAndTwoEmptyLines) {
    Open();
    Inspect([&] {
        BWindow* window = driver->window;
        EXPECT_STREQ(window->Title(), "PANEL_OPEN");
        EXPECT_STREQ(Find<BButton>("default button")->Label(), "LOAD");
        EXPECT_STREQ(Find<BButton>("cancel button")->Label(), "CANCEL");
        float min_width = 0, max_width = 0, min_height = 0, max_height = 0;
        window->GetSizeLimits(&min_width, &max_width, &min_height, &max_height);
        EXPECT_EQ(min_width, 480);
        EXPECT_GE(window->Frame().Width(), 480);

        BButton* play = panel->play_button;
        ASSERT_EQ(Find<BButton>("PlayStop"), play);
        const BRect cancel = Find("cancel button")->Frame();
        // The play button mirrors the cancel button: the same height and width, 10 from the left
        // edge.
        EXPECT_EQ(play->Frame(), BRect(10, cancel.top, 10 + cancel.Width(), cancel.bottom));
        EXPECT_STREQ(play->Label(), "PLAY");
        EXPECT_FALSE(play->IsEnabled());
        const BRect codec = panel->info_codec->Frame();
        // The lines fill the gap between the two buttons. A BRect includes its last pixel, so a
        // line from top - 1 to top + 12 is 14 rows high, and moving it down by 14 puts the second
        // line directly below the first.
        const BRect format = panel->info_format->Frame();
        EXPECT_EQ(codec,
                  BRect(play->Frame().right + 8, cancel.top - 1, cancel.left - 1, cancel.top + 12));
        EXPECT_EQ(format, codec.OffsetByCopy(0, 14));
        EXPECT_LT(format.bottom, window->Bounds().bottom) << "both lines are inside the window";
        EXPECT_STREQ(panel->info_codec->Text(), "");
        EXPECT_STREQ(panel->info_format->Text(), "");
    });
}

TEST_F(OpenPanelTest, SelectingAFileShowsItsCodecAndDecodedFormat) {
    struct Case {
        const char* name;
        int sndfile_format;
        int channels;
        int rate;
        const char* codec;
        const char* format;
    };
    // The first line names the encoding in the file, the second the samples after decoding, so
    // they may differ: 24 bit PCM is described as 4 byte, as is 32 bit float.
    const Case cases[] = {
        {"cd.wav", kWav16, 2, 44100, "Signed 16 bit PCM", "16 bit 44.100 kHz stereo"},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, "32 bit float",
         "4 byte 48.000 kHz mono"},
        {"bytes.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 11025, "Unsigned 8 bit PCM",
         "8 bit 11.025 kHz mono"},
        {"deep.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 96000, "Signed 24 bit PCM",
         "4 byte 96.000 kHz stereo"},
    };
    for (const Case& sound : cases)
        WriteSound(sound.name, sound.sndfile_format, sound.channels, sound.rate);
    Open();
    for (const Case& sound : cases) {
        SCOPED_TRACE(sound.name);
        ClickRow(sound.name);
        const Preview shown = Shown();
        EXPECT_EQ(shown.codec, sound.codec);
        EXPECT_EQ(shown.format, sound.format);
        EXPECT_TRUE(shown.enabled);
        EXPECT_TRUE(shown.exists);
        EXPECT_FALSE(shown.playing) << "nothing plays before the button is pressed";
    }
}

TEST_F(OpenPanelTest, AFolderOrAFileThatCannotBePlayedLeavesNothingToPlay) {
    WriteSound("tone.wav", kWav16, 1, 22050);
    folder.WriteFile("broken.wav", "RIFF and nothing more");
    folder.WriteFile("Takes/old.wav", "");
    Open();
    // Starts from a file that can be played, so that the button and lines have something to lose
    // when the selection moves on.
    ClickRow("tone.wav");
    ASSERT_TRUE(Shown().enabled);

    // A folder clears the lines; a file the game sound cannot play says so.
    for (const auto& [name, codec_line] : {std::pair{"Takes", ""}, {"broken.wav", "UNSUPPORTED"}}) {
        SCOPED_TRACE(name);
        ClickRow(name);
        const Preview shown = Shown();
        EXPECT_FALSE(shown.exists);
        EXPECT_FALSE(shown.enabled);
        EXPECT_EQ(shown.codec, codec_line);
        EXPECT_EQ(shown.format, "");
    }

    ClickRow("tone.wav");
    const Preview shown = Shown();
    EXPECT_TRUE(shown.enabled);
    EXPECT_EQ(shown.format, "16 bit 22.050 kHz mono") << "the unsupported line goes";
}

// The dummy driver, like a single-client output, lets one device open: a player holding it
// leaves a good file nothing to play on, which is not the file's fault.
TEST_F(OpenPanelTest, AGoodFileWithNoFreeOutputIsDescribedButCannotBePlayed) {
    WriteSound("cd.wav", kWav16, 2, 44100);
    folder.WriteFile("broken.wav", "RIFF and nothing more");
    Open();
    {
        // Holds the only output until the end of this block, where its destructor gives it back
        // for the second half of the test.
        BSoundPlayer holder(nullptr, "holder");
        ASSERT_EQ(holder.InitCheck(), B_OK);
        ClickRow("cd.wav");
        Preview shown = Shown();
        // The first line gives the reason instead of the codec, but the format is still shown, as
        // the file itself could be read.
        EXPECT_EQ(shown.codec, "PREVIEW_NO_OUTPUT");
        EXPECT_EQ(shown.format, "16 bit 44.100 kHz stereo");
        EXPECT_FALSE(shown.enabled);
        EXPECT_FALSE(shown.exists);
        Play();
        EXPECT_EQ(Shown().label, "PLAY") << "a disabled button starts nothing";

        ClickRow("broken.wav");
        shown = Shown();
        EXPECT_EQ(shown.codec, "UNSUPPORTED") << "a taken output does not excuse a bad file";
        EXPECT_EQ(shown.format, "");
        EXPECT_FALSE(shown.enabled);
    }
    ClickRow("cd.wav");
    const Preview shown = Shown();
    EXPECT_EQ(shown.codec, "Signed 16 bit PCM") << "the output is free again";
    EXPECT_TRUE(shown.enabled);
    Play();
    EXPECT_TRUE(Shown().playing);
}

TEST_F(OpenPanelTest, ThePlayButtonStartsAndStopsThePreview) {
    // Twenty seconds, so that the sound cannot end by itself while the test clicks.
    WriteSound("long.wav", kWav16, 2, 44100, 44100 * 20);
    Open();
    ClickRow("long.wav");
    Play();
    Preview shown = Shown();
    EXPECT_TRUE(shown.playing);
    EXPECT_EQ(shown.label, "STOP");
    Inspect([&] { EXPECT_NE(panel->label_timer, nullptr); });
    BMessageRunner* timer = panel->label_timer;

    Play();
    shown = Shown();
    EXPECT_FALSE(shown.playing);
    EXPECT_EQ(shown.label, "PLAY");
    Play();
    EXPECT_TRUE(Shown().playing) << "plays again from the start";
    // Comparing the pointers shows that stopping by the button keeps the runner and the next start
    // uses it again. Closing the panel, by contrast, does away with it.
    Inspect([&] { EXPECT_EQ(panel->label_timer, timer) << "one timer serves every start"; });
}

TEST_F(OpenPanelTest, TheButtonReturnsToPlayWhenTheSoundEndsByItself) {
    // 2205 frames at 44100 Hz last 0.05 seconds.
    WriteSound("click.wav", kWav16, 1, 44100, 2205);
    Open();
    ClickRow("click.wav");
    Play();
    // Nobody clicks a second time: the label has to change back on its own some time after the
    // sound ends, so the test polls for both conditions together. The preview must still exist, as
    // it is to be playable again.
    EXPECT_TRUE(Eventually([&] {
        return panel->preview != nullptr && !panel->preview->IsPlaying() &&
               std::string(panel->play_button->Label()) == "PLAY";
    }));
    EXPECT_TRUE(Shown().enabled) << "the sound can be played again";
}

TEST_F(OpenPanelTest, ThePreviewStopsWhenTheSelectionChanges) {
    WriteSound("first.wav", kWav16, 2, 44100, 44100 * 20);
    WriteSound("second.wav", kWav16, 1, 22050, 22050 * 20);
    Open();
    ClickRow("first.wav");
    Play();
    ASSERT_TRUE(Shown().playing);

    ClickRow("second.wav");
    // The new file gets a preview of its own, ready but not started: playing does not carry over
    // from the first file.
    const Preview shown = Shown();
    EXPECT_FALSE(shown.playing);
    EXPECT_EQ(shown.label, "PLAY");
    EXPECT_TRUE(shown.enabled);
    EXPECT_EQ(shown.format, "16 bit 22.050 kHz mono");
}

TEST_F(OpenPanelTest, ThePreviewStopsWhenThePanelCloses) {
    WriteSound("long.wav", kWav16, 2, 44100, 44100 * 20);
    Open();
    for (bool by_button : {true, false}) {
        SCOPED_TRACE(by_button ? "cancel button" : "close box");
        // The first round hides the panel, so each round shows it again; the same panel and window
        // serve both.
        panel->Show();
        ClickRow("long.wav");
        Play();
        ASSERT_TRUE(Shown().playing);
        if (by_button)
            CancelByButton();
        else
            CancelByCloseBox();
        EXPECT_FALSE(panel->IsShowing());
        const Preview shown = Shown();
        EXPECT_FALSE(shown.playing);
        EXPECT_EQ(shown.label, "PLAY");
        Inspect([&] { EXPECT_EQ(panel->label_timer, nullptr); });
    }
    const std::vector<uint32> codes = log->Codes();
    // One B_CANCEL for each closing and nothing else: stopping the preview must not send the
    // target a message of its own.
    ASSERT_EQ(codes, (std::vector<uint32>{B_CANCEL, B_CANCEL}));
    int32 old_what = 0;
    EXPECT_EQ(log->WaitFor(B_CANCEL)->FindInt32("old_what", &old_what), B_OK);
    // The cancel message carries the code the panel would have sent for a chosen file, which tells
    // the target what was cancelled.
    EXPECT_EQ(uint32(old_what), uint32(B_REFS_RECEIVED));
}

TEST_F(OpenPanelTest, ChoosingAFileSendsItsRefToTheTargetAndStopsThePreview) {
    WriteSound("long.wav", kWav16, 2, 44100, 44100 * 20);
    Open();
    ClickRow("long.wav");
    Play();
    ClickView("default button");
    std::optional<BMessage> refs = log->WaitFor(B_REFS_RECEIVED);
    ASSERT_TRUE(refs.has_value());
    entry_ref chosen;
    ASSERT_EQ(refs->FindRef("refs", &chosen), B_OK);
    EXPECT_EQ(chosen, RefOf("long.wav"));
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_FALSE(Shown().playing);
}

TEST_F(OpenPanelTest, DeletingThePanelWhileItPlaysStopsTheSoundAndTheWindow) {
    WriteSound("long.wav", kWav16, 2, 44100, 44100 * 20);
    Open();
    ClickRow("long.wav");
    Play();
    ASSERT_TRUE(Shown().playing);
    // Taken before the panel goes, because the window pointer must not be used afterwards, while a
    // messenger can still be asked whether its window exists.
    const BMessenger window(driver->window);
    panel.reset();
    EXPECT_FALSE(window.IsValid());
}

TEST(OpenPanelFormat, DescribesSampleSizeRateAndChannels) {
    struct Case {
        uint32 sample_format;
        float rate;
        uint32 channels;
        const char* text;
    };
    // The size comes from the low four bits of the format value: 0x7F gives 15. The rate is
    // divided by 1000 and printed with three decimals, and counts other than one and two are
    // written as numbers. A null text marks the case where only the start is compared, since 3e38
    // has no exact float.
    const Case cases[] = {
        {media_raw_audio_format::B_AUDIO_UCHAR, 8000, 1, "8 bit 8.000 kHz mono"},
        {media_raw_audio_format::B_AUDIO_CHAR, 22050, 2, "8 bit 22.050 kHz stereo"},
        {media_raw_audio_format::B_AUDIO_SHORT, 44100, 2, "16 bit 44.100 kHz stereo"},
        {media_raw_audio_format::B_AUDIO_INT, 192000, 1, "4 byte 192.000 kHz mono"},
        {media_raw_audio_format::B_AUDIO_FLOAT, 48000, 6, "4 byte 48.000 kHz 6 channel"},
        {0, 0, 0, "0 byte 0.000 kHz 0 channel"},
        {0x7F, 3e38f, 99, nullptr},
    };
    for (const Case& format : cases) {
        media_raw_audio_format raw;
        raw.format = format.sample_format;
        raw.frame_rate = format.rate;
        raw.channel_count = format.channels;
        const std::string text = OpenPanel::FormatDescription(raw);
        if (format.text != nullptr)
            EXPECT_EQ(text, format.text);
        else
            EXPECT_EQ(text.rfind("15 byte 30000000", 0), 0u) << "an absurd rate does no harm";
    }
}

} // namespace
