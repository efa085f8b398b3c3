/*
 * Drives a real save panel through its menus, name field and buttons and checks the menus, the
 * messages it sends and its layout. Expected format and codec names are asked of the media
 * services directly, so most tests do not depend on which ones are installed. The fixture makes
 * the panel with a message log as its target and hands it to the base class's driver. Views are
 * read inside Inspect, while choices and clicks go through the driver and their results are waited
 * for. The document's format, file and selection flag come from the global pool, which the panel
 * reads when it builds its menus or sends a request.
 */
#include "PanelTesting.h"

#include "app/CodecMenuItem.h"
#include "app/CommonPool.h"
#include "app/FileFormatMenuItem.h"
#include "app/PanelLayout.h"
#include "app/SavePanel.h"

#include <AppDefs.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <MediaFormats.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <MenuTracker.h>
#include <ScrollBar.h>
#include <TextControl.h>

#include <algorithm>
#include <filesystem>

namespace {

// What the media services offer, asked directly.
std::vector<media_file_format> WritableFormats() {
    std::vector<media_file_format> formats;
    // The enumeration starts at 0 and get_next_file_format moves the cookie on; it stops at the
    // first result other than B_OK.
    int32 cookie = 0;
    media_file_format format;
    while (get_next_file_format(&cookie, &format) == B_OK)
        formats.push_back(format);
    return formats;
}

// Asks for encoders that take raw audio, with no rate or sample format given, and write the given
// file format. An empty list means the format has no encoder.
std::vector<std::string> CodecNamesFor(const media_file_format& format) {
    media_format raw_audio;
    raw_audio.type = B_MEDIA_RAW_AUDIO;
    std::vector<std::string> names;
    int32 cookie = 0;
    media_format encoded;
    media_codec_info codec;
    while (get_next_encoder(&cookie, &format, &raw_audio, &encoded, &codec) == B_OK)
        names.push_back(codec.pretty_name);
    return names;
}

// Call it inside Inspect, as the menus belong to the panel's window; Marked does this by itself.
std::vector<std::string> Labels(BMenu* menu) {
    std::vector<std::string> labels;
    for (int32 index = 0; index < menu->CountItems(); index++)
        labels.push_back(menu->ItemAt(index)->Label());
    return labels;
}

class SavePanelTest : public PanelTesting {
protected:
    void SetUp() override {
        // The base class goes first, because the panel is constructed with its log.
        PanelTesting::SetUp();
        panel = std::make_unique<SavePanel>(log);
        Drive(panel.get());
    }
    void TearDown() override {
        // The base class ends its work while the panel still exists, since its driver was given a
        // bare pointer to it.
        PanelTesting::TearDown();
        panel.reset();
        // These belong to the pool and not to the panel, so they would otherwise reach the next
        // test.
        Pool.save_selection = false;
        Pool.after_save = 0;
    }

    BMenu* FormatMenu() const { return panel->format_field->Menu(); }
    BMenu* CodecMenu() const { return panel->codec_field->Menu(); }
    std::string Marked(BMenu* menu) {
        std::string label;
        Inspect([&] {
            BMenuItem* marked = menu->FindMarked();
            // Copied into a string here, so that the label can be used after Inspect; an empty
            // string means no item is marked.
            label = marked != nullptr ? marked->Label() : "";
        });
        return label;
    }
    // The user's way: the field takes the focus, the down arrow opens its menu with nothing
    // selected and moves down to the item, and Return chooses it.
    void ChooseFormat(int32 index) {
        Inspect([&] { panel->format_field->MakeFocus(true); });
        driver->Key(B_DOWN_ARROW);
        // One press more than the index, because the opened menu has nothing selected: item 0
        // takes one press and item 1 takes two.
        for (int32 step = 0; step <= index; step++)
            driver->Key(B_DOWN_ARROW);
        driver->Key(B_RETURN);
        const bigtime_t deadline = system_time() + WindowDriver::kTimeout;
        // The menu closes some time after the key, and the window then still has to handle the
        // choice. Without both waits a test could read the old codec menu.
        while (MenuTracker::IsOpen() && system_time() < deadline)
            snooze(5000);
        // A failed assertion here leaves this helper but not the test that called it.
        ASSERT_FALSE(MenuTracker::IsOpen());
        ASSERT_TRUE(driver->window->WaitUntilIdle(WindowDriver::kTimeout));
    }
    void SaveAs(const char* name) {
        panel->SetSaveText(name);
        ClickView("default button");
    }

    std::unique_ptr<SavePanel> panel;
};

TEST_F(SavePanelTest, TheMenusListWhatTheMediaServicesWrite) {
    const std::vector<media_file_format> formats = WritableFormats();
    // Other tests choose the second format, so one alone would not do.
    ASSERT_GE(formats.size(), 2u);
    std::vector<std::string> names;
    for (const media_file_format& format : formats)
        names.push_back(format.pretty_name);
    Inspect([&] {
        EXPECT_EQ(Labels(FormatMenu()), names);
        EXPECT_EQ(Labels(CodecMenu()), CodecNamesFor(formats[0]));
        EXPECT_TRUE(panel->codec_field->IsEnabled());
        EXPECT_TRUE(FormatMenu()->IsRadioMode());
        EXPECT_TRUE(CodecMenu()->IsLabelFromMarked());
    });
    EXPECT_EQ(Marked(FormatMenu()), names[0]);
    EXPECT_EQ(Marked(CodecMenu()), CodecNamesFor(formats[0])[0]);

    // Both start as null, so that a call which sets nothing is noticed.
    media_file_format* format = nullptr;
    media_codec_info* codec = nullptr;
    panel->GetSelectedFormatInfo(&format, &codec);
    ASSERT_NE(format, nullptr);
    ASSERT_NE(codec, nullptr);
    EXPECT_STREQ(format->short_name, formats[0].short_name);
    EXPECT_EQ(codec->pretty_name, CodecNamesFor(formats[0])[0]);
}

TEST_F(SavePanelTest, TheCodecThatKeepsTheDocumentsSamplesIsMarked) {
    struct Case {
        uint32 sample_format;
        int32 bits;
        const char* codec;
    };
    const Case cases[] = {
        {media_raw_audio_format::B_AUDIO_SHORT, 16, "Signed 16 bit PCM"},
        {media_raw_audio_format::B_AUDIO_FLOAT, 32, "32 bit float"},
        {media_raw_audio_format::B_AUDIO_UCHAR, 8, "Unsigned 8 bit PCM"},
        // Signed 8-bit is written unsigned.
        {media_raw_audio_format::B_AUDIO_CHAR, 8, "Unsigned 8 bit PCM"},
        {media_raw_audio_format::B_AUDIO_INT, 24, "Signed 24 bit PCM"},
        {media_raw_audio_format::B_AUDIO_INT, 32, "Signed 32 bit PCM"},
        // A resolution no codec stores exactly goes to the narrowest that keeps it whole.
        {media_raw_audio_format::B_AUDIO_SHORT, 12, "Signed 16 bit PCM"},
        {media_raw_audio_format::B_AUDIO_INT, 20, "Signed 24 bit PCM"},
    };
    const media_format saved_format = Pool.format;
    const int32 saved_bits = Pool.sample_bits;
    // The codec names in the table are those of the WAV format, so the cases mean something only
    // while it is marked.
    ASSERT_EQ(Marked(FormatMenu()), "WAV (Microsoft)");
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.codec) + " for " + std::to_string(test.bits) + " bits");
        // Cleared as a whole, so that nothing of the previous case remains.
        Pool.format = media_format();
        Pool.format.type = B_MEDIA_RAW_AUDIO;
        Pool.format.u.raw_audio.format = test.sample_format;
        Pool.sample_bits = test.bits;
        // Building the menu again makes the panel choose its mark anew from the pool. B_AUDIO_INT
        // with 20, 24 and 32 bits leads to 24, 24 and 32 bit codecs, so the sample format alone
        // does not decide.
        Inspect([&] { panel->BuildAudioMenu(); });
        EXPECT_EQ(Marked(CodecMenu()), test.codec);
    }
    // The pool outlives the test, so the format it held is put back.
    Pool.format = saved_format;
    Pool.sample_bits = saved_bits;
}

TEST_F(SavePanelTest, ChoosingAnotherFormatRebuildsTheCodecMenu) {
    const std::vector<media_file_format> formats = WritableFormats();
    // A format whose codecs differ from the first one's, so that a rebuild shows.
    size_t other = 1;
    while (other < formats.size() && CodecNamesFor(formats[other]) == CodecNamesFor(formats[0]))
        other++;
    // The loop may run off the end of the list, so this has to come before other is used as an
    // index.
    ASSERT_LT(other, formats.size());
    ChooseFormat(int32(other));
    EXPECT_EQ(Marked(FormatMenu()), formats[other].pretty_name);
    const std::vector<std::string> codecs = CodecNamesFor(formats[other]);
    Inspect([&] { EXPECT_EQ(Labels(CodecMenu()), codecs); });
    EXPECT_EQ(Marked(CodecMenu()), codecs[0]);

    media_file_format* format = nullptr;
    media_codec_info* codec = nullptr;
    panel->GetSelectedFormatInfo(&format, &codec);
    ASSERT_NE(format, nullptr);
    ASSERT_NE(codec, nullptr);
    EXPECT_STREQ(format->pretty_name, formats[other].pretty_name);
    EXPECT_EQ(codec->pretty_name, codecs[0]);
}

TEST_F(SavePanelTest, AFormatWithoutEncodersLeavesNoCodecToChoose) {
    Inspect([&] {
        // The item has no message and its label is no format's name, so the panel finds no format
        // behind it. The menu owns it once it is added.
        auto* unknown = new BMenuItem("Unknown", nullptr);
        FormatMenu()->AddItem(unknown);
        // The format menu is in radio mode, so marking this item unmarks the real format. It has
        // to be marked before the codec menu is built from it.
        unknown->SetMarked(true);
        panel->BuildAudioMenu();
        EXPECT_EQ(Labels(CodecMenu()), std::vector<std::string>{"NONE_AVAILABLE"});
        EXPECT_TRUE(CodecMenu()->ItemAt(0)->IsMarked());
        // The placeholder carries no message, so choosing it would send nothing.
        EXPECT_EQ(CodecMenu()->ItemAt(0)->Message(), nullptr);
        EXPECT_FALSE(panel->codec_field->IsEnabled());
    });
    media_file_format* format = nullptr;
    media_codec_info* codec = nullptr;
    panel->GetSelectedFormatInfo(&format, &codec);
    EXPECT_EQ(format, nullptr) << "the marked format is not one of the media services'";
    EXPECT_EQ(codec, nullptr);

    // Nothing here calls BuildAudioMenu, so the enabled codec field shows that building the format
    // menu brings the codec menu up to date as well.
    Inspect([&] { panel->BuildFormatMenu(); });
    Inspect([&] { EXPECT_TRUE(panel->codec_field->IsEnabled()) << "a real format again"; });
    panel->GetSelectedFormatInfo(&format, &codec);
    EXPECT_NE(codec, nullptr);
}

TEST_F(SavePanelTest, TheSaveRequestCarriesTheChoicesAndTheSelectionFlag) {
    const std::vector<media_file_format> formats = WritableFormats();
    // The second format, so that a request which always named the first one would fail.
    ChooseFormat(1);
    for (bool selection : {false, true}) {
        SCOPED_TRACE(selection ? "selection" : "whole document");
        Pool.save_selection = selection;
        const std::string name = selection ? "part.snd" : "whole.snd";
        // Saving hides the panel, so each round has to show it again.
        panel->Show();
        SaveAs(name.c_str());
        // The log keeps the first round's request, so the second round waits for the one at index
        // 1.
        std::optional<BMessage> request = log->WaitFor('sveA', selection ? 1 : 0);
        ASSERT_TRUE(request.has_value());
        const char* sent_name = "";
        EXPECT_EQ(request->FindString("name", &sent_name), B_OK);
        EXPECT_EQ(sent_name, name);
        entry_ref directory;
        ASSERT_EQ(request->FindRef("directory", &directory), B_OK);
        entry_ref expected;
        ASSERT_EQ(get_ref_for_path(folder.Path().c_str(), &expected), B_OK);
        EXPECT_EQ(directory, expected);
        const char* format = nullptr;
        const char* codec = nullptr;
        // Starts as the opposite of what is expected, so that a missing field cannot pass for the
        // right value.
        bool flag = !selection;
        EXPECT_EQ(request->FindString("format", &format), B_OK);
        EXPECT_EQ(request->FindString("codec", &codec), B_OK);
        EXPECT_EQ(request->FindBool("selection", &flag), B_OK);
        // The request carries short names, while the menus show the pretty ones.
        EXPECT_STREQ(format, formats[1].short_name);
        media_file_format* chosen_format = nullptr;
        media_codec_info* chosen_codec = nullptr;
        panel->GetSelectedFormatInfo(&chosen_format, &chosen_codec);
        ASSERT_NE(chosen_codec, nullptr);
        EXPECT_STREQ(codec, chosen_codec->short_name);
        EXPECT_EQ(flag, selection);
        EXPECT_FALSE(panel->IsShowing());
    }
}

// Save As on an opened file starts on that file, so that saving under its own name writes its own
// format; a name typed with another format's extension writes that format.
TEST_F(SavePanelTest, ThePanelStartsOnTheDocumentsFileAndATypedExtensionChoosesItsFormat) {
    const std::vector<media_file_format> formats = WritableFormats();
    const auto flac = std::find_if(formats.begin(), formats.end(), [](const auto& format) {
        return std::string(format.file_extension) == "flac";
    });
    ASSERT_NE(flac, formats.end());
    // The directory is created, but song.flac is not: the ref just has to name it.
    std::filesystem::create_directory(folder.File("music"));
    ASSERT_EQ(get_ref_for_path(folder.File("music/song.flac").c_str(), &Pool.file_ref), B_OK);
    Pool.file_format = *flac;
    Pool.format.type = B_MEDIA_RAW_AUDIO;
    Pool.format.u.raw_audio.format = media_raw_audio_format::B_AUDIO_INT;
    Pool.sample_bits = 24;
    auto* name_field = dynamic_cast<BTextControl*>(PanelLayout::Find(panel->Window(), "text view"));
    ASSERT_NE(name_field, nullptr);
    for (bool selection : {false, true}) {
        SCOPED_TRACE(selection ? "selection" : "whole document");
        std::string name;
        entry_ref directory;
        Inspect([&] {
            // A selection gets an empty name, so that it is not saved over the document's file by
            // default, yet it starts in the same directory with the same format and codec.
            panel->PrepareFor(selection);
            name = name_field->Text();
            panel->GetPanelDirectory(&directory);
        });
        EXPECT_EQ(name, selection ? "" : "song.flac");
        // The ref names the directory as an entry of its parent, so the path is the parent's and
        // the name is "music".
        EXPECT_STREQ(directory.directory_path(), folder.Path().c_str());
        EXPECT_STREQ(directory.name, "music");
        EXPECT_EQ(Marked(FormatMenu()), flac->pretty_name);
        EXPECT_EQ(Marked(CodecMenu()), "Signed 24 bit PCM");
    }

    // With no file to start from, the first format is chosen by hand, and the check below makes
    // sure it is not FLAC. The FLAC in the request can then come from the typed name alone.
    Pool.file_ref = entry_ref();
    ChooseFormat(0);
    ASSERT_NE(Marked(FormatMenu()), flac->pretty_name);
    panel->Show();
    // Upper case, while the media services give the extension as "flac", so the comparison has to
    // ignore case.
    SaveAs("typed.FLAC");
    std::optional<BMessage> request = log->WaitFor('sveA', 0);
    ASSERT_TRUE(request.has_value());
    const char* format = nullptr;
    EXPECT_EQ(request->FindString("format", &format), B_OK);
    EXPECT_STREQ(format, flac->short_name);
    // The format change also rebuilt the codec menu, which again followed the pool's 24 bits.
    EXPECT_EQ(Marked(CodecMenu()), "Signed 24 bit PCM");
}

TEST_F(SavePanelTest, CancellingTellsTheTargetAndDropsTheActionAfterTheSave) {
    for (bool by_button : {true, false}) {
        SCOPED_TRACE(by_button ? "cancel button" : "close box");
        // Not zero in either round, so that the reset to 0 can be seen.
        Pool.after_save = by_button ? 2 : 1;
        panel->Show();
        if (by_button)
            CancelByButton();
        else
            CancelByCloseBox();
        EXPECT_FALSE(panel->IsShowing());
        EXPECT_EQ(Pool.after_save, 0);
    }
    const std::vector<uint32> codes = log->Codes();
    // One message per round and no save request among them.
    ASSERT_EQ(codes, (std::vector<uint32>{B_CANCEL, B_CANCEL}));
    std::optional<BMessage> cancel = log->WaitFor(B_CANCEL);
    int32 old_what = 0;
    // A cancel message carries the code of the request it replaces in old_what, so the target can
    // tell which panel was cancelled.
    EXPECT_EQ(cancel->FindInt32("old_what", &old_what), B_OK);
    EXPECT_EQ(uint32(old_what), uint32('sveA'));
}

TEST_F(SavePanelTest, TheMenusStandBelowTheNameFieldAndTheButtonsAreStacked) {
    Inspect([&] {
        BWindow* window = driver->window;
        EXPECT_STREQ(window->Title(), "PANEL_SAVE");
        float min_width = 0, max_width = 0, min_height = 0, max_height = 0;
        window->GetSizeLimits(&min_width, &max_width, &min_height, &max_height);
        EXPECT_EQ(min_width, 350);

        const BRect name = Find("text view")->Frame();
        const BRect format = panel->format_field->Frame();
        const BRect codec = panel->codec_field->Frame();
        EXPECT_EQ(Find<BMenuField>("FORMAT"), panel->format_field);
        EXPECT_EQ(Find<BMenuField>("CODEC"), panel->codec_field);
        EXPECT_STREQ(panel->format_field->Label(), "FORMAT");
        EXPECT_STREQ(panel->codec_field->Label(), "CODEC");
        EXPECT_EQ(panel->format_field->Divider(), 50);
        // The menus keep the name field's left edge and size and move down by 26 and 50, which
        // puts them 24 apart.
        EXPECT_EQ(format, name.OffsetByCopy(0, 26));
        EXPECT_EQ(codec, name.OffsetByCopy(0, 50));
        EXPECT_LE(codec.bottom, Find("PoseView")->Parent()->Bounds().bottom)
            << "the lower menu is inside the panel";

        const BRect save = Find("default button")->Frame();
        const BRect cancel = Find("cancel button")->Frame();
        EXPECT_EQ(cancel.left, save.left);
        EXPECT_EQ(cancel.Width(), save.Width());
        // The cancel button is 5 lower in height than the save button and starts 7 below its
        // bottom edge, with the same left edge and width.
        EXPECT_EQ(cancel.Height(), save.Height() - 5);
        EXPECT_EQ(cancel.top, save.bottom + 7);
        for (BRect button : {save, cancel}) {
            EXPECT_FALSE(button.Intersects(name));
            EXPECT_FALSE(button.Intersects(format));
            EXPECT_FALSE(button.Intersects(codec));
        }
        // From top to bottom come the file list, its horizontal scroll bar, the name field and the
        // two menus. Moving one of them means moving the rest, or they overlap.
        EXPECT_LT(Find("HScrollBar")->Frame().bottom, name.top) << "the list ends above the name";
        EXPECT_LT(Find("PoseView")->Frame().bottom, Find("HScrollBar")->Frame().top);
    });
}

} // namespace
