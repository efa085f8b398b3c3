/*
 * Tests AudioSaver in two ways: Convert alone on arrays of floats, and Save on real sound files in
 * a test folder. In the save tests a sound is written and loaded into the shared Pool, some Pool
 * fields are set to stage a situation, and a request message, file format and codec are passed to
 * Save. The outcome is read from the saved file, from Pool, from the window's title and messages,
 * or from the text of an alert. A save changes Pool itself, so a test that saves repeatedly has to
 * set fields such as changed, after_save or file_ref again before the next step that relies on
 * them.
 */
#include "ApplicationFixture.h"

#include "app/AudioSaver.h"
#include "app/CommonPool.h"
#include "lang/ZuLanguageClass.h"

#include <Message.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <ResourceLimits.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

namespace {

// The message a finished save sends to the window when after_save was 1; a failed save must not
// send it.
const uint32 SHOW_OPEN_PANEL = 'Bopn';

using Raw = media_raw_audio_format;

// Walks the list of file formats with the cookie until one has the wanted libsndfile major type. A
// miss is reported with ADD_FAILURE because the ASSERT macros work only in functions that return
// void.
media_file_format FileFormat(int sndfile_major) {
    media_file_format format;
    int32 cookie = 0;
    while (get_next_file_format(&cookie, &format) == B_OK)
        if (format.sndfile_format == sndfile_major)
            return format;
    ADD_FAILURE() << "no file format " << sndfile_major;
    return format;
}

// Fills in the subtype alone, the one codec field these tests vary.
media_codec_info Codec(int sndfile_subtype) {
    media_codec_info codec;
    codec.sndfile_subtype = sndfile_subtype;
    return codec;
}

// Builds the message Save reads its target from. A null name leaves the "name" field out
// altogether, and the folder need not exist; the failure cases use both.
BMessage SaveRequest(const std::string& folder, const char* name) {
    BMessage request('sveA');
    entry_ref folder_ref;
    get_ref_for_path(folder.c_str(), &folder_ref);
    request.AddRef("directory", &folder_ref);
    if (name != nullptr)
        request.AddString("name", name);
    return request;
}

// Counts the direct entries of the folder, subfolders included but not their contents, so a
// leftover under any name shows up.
std::ptrdiff_t CountFiles(const std::string& folder) {
    return std::distance(std::filesystem::directory_iterator(folder),
                         std::filesystem::directory_iterator());
}

// Copies the bytes instead of casting the pointer, since a string's data need not be aligned for
// Sample. Bytes that do not fill a last sample are dropped: 5 bytes give two int16.
template <typename Sample> std::vector<Sample> SamplesOf(const std::string& bytes) {
    std::vector<Sample> samples(bytes.size() / sizeof(Sample));
    memcpy(samples.data(), bytes.data(), samples.size() * sizeof(Sample));
    return samples;
}

class SaveTest : public AudioFileTest {
protected:
    // Both ends of the range are written: 2 to 11 gives ten frames, 0 to 0 gives one. Passing
    // Pool.size as last writes the whole document.
    bool Save(const char* name, int64 first, int64 last, int sndfile_major = SF_FORMAT_WAV,
              int sndfile_subtype = SF_FORMAT_PCM_16) {
        const media_file_format format = FileFormat(sndfile_major);
        const media_codec_info codec = Codec(sndfile_subtype);
        const BMessage request = SaveRequest(folder.Path(), name);
        return AudioSaver::Save(&request, first, last, &format, &codec);
    }

    // A loaded stereo 16-bit document whose frame f holds f × 100 and −f × 100.
    void LoadRamp(int64 frames, int rate = 44100) {
        std::vector<int16> samples;
        for (int64 frame = 0; frame < frames; frame++) {
            // The values fit 16 bits up to frame 327 (32700). From there they wrap, frame 328
            // holding -32736 on the left, so tests that compare samples with the formula need
            // short ramps.
            samples.push_back(int16(frame * 100));
            samples.push_back(int16(-frame * 100));
        }
        ASSERT_TRUE(
            Load(WriteSound("ramp.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, rate, samples)));
    }
};

// Input and expected match index by index. The expected values are int64 so that one type holds
// the results of the three integer formats exactly.
struct RoundingCase {
    uint32 sample_format;
    std::vector<float> input;
    std::vector<int64> expected;
};

// Sample has to be the type that sample_format stands for: it sizes the output buffer and decides
// how the result is read back before it is widened to int64.
template <typename Sample>
std::vector<int64> Converted(const std::vector<float>& input, uint32 sample_format) {
    std::vector<Sample> output(input.size());
    AudioSaver::Convert(input.data(), int64(input.size()), sample_format, output.data());
    return std::vector<int64>(output.begin(), output.end());
}

// A float that is not a number is written as silence, an infinite one as the format's limit.
TEST(AudioSaverConvert, RoundsHalvesUpAndLimitsToTheFormatsRange) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The 8-bit results follow 128 + 127x: 0.5 gives 191.5 and so 192, -0.5 gives 64.5 and so 65.
    // The 16-bit ones follow 32767x: 0.5 gives 16383.5 and so 16384, while -0.5 gives -16383.5 and
    // so -16383, because halves go up and not away from zero. Hence -1 becomes 1 or -32767, and
    // only inputs below it reach the lowest value, 0 or -32768.
    const RoundingCase cases[] = {
        {Raw::B_AUDIO_UCHAR,
         {0, 1, -1, 0.5f, -0.5f, 2, -2, kNan, kInfinity, -kInfinity},
         {128, 255, 1, 192, 65, 255, 0, 128, 255, 0}},
        {Raw::B_AUDIO_SHORT,
         {0.5f, -0.5f, 1, -1, 1.5f, -1.5f, 0.25f / 32767, kNan, kInfinity, -kInfinity},
         {16384, -16383, 32767, -32767, 32767, -32768, 0, 0, 32767, -32768}},
        {Raw::B_AUDIO_INT,
         {1, -1, 0.5f, -0.5f, 3, kNan, kInfinity, -kInfinity},
         {2147483647, -2147483648LL, 1073741824, -1073741824, 2147483647, 0, 2147483647,
          -2147483648LL}},
    };
    for (const RoundingCase& test : cases) {
        SCOPED_TRACE(test.sample_format);
        // The sample type is a template argument, fixed at compile time, so the format known at
        // run time has to select it here.
        switch (test.sample_format) {
        case Raw::B_AUDIO_UCHAR:
            EXPECT_EQ(Converted<uint8>(test.input, test.sample_format), test.expected);
            break;
        case Raw::B_AUDIO_SHORT:
            EXPECT_EQ(Converted<int16>(test.input, test.sample_format), test.expected);
            break;
        // The 32-bit values fit a scale of 2^31: -1 reaches -2147483648 exactly, while 1 would be
        // 2147483648 and is limited to 2147483647.
        default:
            EXPECT_EQ(Converted<int32>(test.input, test.sample_format), test.expected);
            break;
        }
    }
    const std::vector<float> floats{0.125f, -1, 1, 1.5f, kNan, kInfinity, -kInfinity};
    std::vector<float> written(floats.size());
    AudioSaver::Convert(floats.data(), int64(floats.size()), Raw::B_AUDIO_FLOAT, written.data());
    // A finite float passes unchanged even beyond full scale, as 1.5 does; only the infinite ones
    // become 1 and -1. A NaN left in the output would fail the comparison, since it is not equal
    // even to itself.
    EXPECT_EQ(written, (std::vector<float>{0.125f, -1, 1, 1.5f, 0, 1, -1}));
}

TEST_F(SaveTest, AnUnchangedFileSavesBackSampleForSample) {
    std::string bytes;
    for (int32 value = 0; value <= 255; value++)
        bytes += char(value);
    ASSERT_TRUE(Load(WriteSound("bytes.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, bytes)));
    ASSERT_TRUE(Save("bytes again.wav", 0, Pool.size, SF_FORMAT_WAV, SF_FORMAT_PCM_U8));
    std::string expected = bytes;
    // The range is lopsided around the middle, 128: 255 lies 127 above it, 0 lies 128 below. The
    // lowest byte comes back as 1, the value -1.0 is written as.
    expected[0] = 1;
    EXPECT_EQ(ReadSound(folder.File("bytes again.wav")).bytes, expected);

    // All 65536 values, spread over two channels, make 32768 whole frames.
    std::vector<int16> shorts;
    for (int32 value = -32768; value <= 32767; value++)
        shorts.push_back(int16(value));
    ASSERT_TRUE(Load(WriteSound("shorts.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, shorts)));
    ASSERT_TRUE(Save("shorts again.wav", 0, Pool.size));
    const StoredSound saved = ReadSound(folder.File("shorts again.wav"));
    EXPECT_EQ(saved.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(saved.channels, 2);
    EXPECT_EQ(saved.rate, 48000);
    std::vector<int16> expected_shorts = shorts;
    // As with the bytes, the lowest value comes back one step higher, at what -1.0 is written as.
    expected_shorts[0] = -32767;
    EXPECT_EQ(SamplesOf<int16>(saved.bytes), expected_shorts);
}

TEST_F(SaveTest, ACompleteSaveClearsChangedRenamesTheWindowTypesTheFileAndOpensNext) {
    LoadRamp(10);
    // Both fields start out set, so the checks after the save show that it cleared them.
    Pool.changed = true;
    Pool.after_save = 1;
    ASSERT_TRUE(Save("whole.wav", 0, Pool.size));
    EXPECT_FALSE(Pool.changed);
    EXPECT_EQ(Pool.after_save, 0);
    EXPECT_EQ(WindowTitle(), "Vexo - whole.wav");
    // The window receives messages on its own thread, so the test waits, for at most a second (the
    // timeout is in microseconds).
    EXPECT_TRUE(window->WaitFor(SHOW_OPEN_PANEL, 1000000));
    EXPECT_EQ(ReadSound(folder.File("whole.wav")).frames, 10);

    BNode node(folder.File("whole.wav").c_str());
    // BNodeInfo works through the node it is given, so the node has to outlive it.
    BNodeInfo info(&node);
    char type[B_MIME_TYPE_LENGTH] = {};
    ASSERT_EQ(info.GetType(type), B_OK);
    EXPECT_STREQ(type, "audio/x-wav");
}

TEST_F(SaveTest, ASelectionIsWrittenWholeInPiecesOfTheBufferAndRenamesOnlyFromTheStart) {
    LoadRamp(12);
    // Four frames to a buffer: ten frames go as 4, 4 and 2.
    Pool.format.u.raw_audio.buffer_size = 4 * 2 * sizeof(int16);
    Pool.changed = true;
    ASSERT_TRUE(Save("middle.wav", 2, 11));
    EXPECT_EQ(WindowTitle(), "Vexo - ramp.wav");
    EXPECT_TRUE(Pool.changed) << "the rest of the edits are not saved";
    // Runs from 200, -200 to 1100, -1100, so a piece that is lost, repeated or out of order shows
    // in the values.
    std::vector<int16> expected;
    for (int16 frame = 2; frame <= 11; frame++) {
        expected.push_back(int16(frame * 100));
        expected.push_back(int16(-frame * 100));
    }
    EXPECT_EQ(SamplesOf<int16>(ReadSound(folder.File("middle.wav")).bytes), expected);
    // This range starts at frame 0, so the document takes the new name; changed is still set from
    // above, which puts the asterisk in the title.
    ASSERT_TRUE(Save("start.wav", 0, 0));
    EXPECT_EQ(WindowTitle(), "Vexo - *start.wav") << "renamed, still with unsaved changes";
    EXPECT_EQ(ReadSound(folder.File("start.wav")).frames, 1);
}

// A paste into an empty document gives samples without a format: they are written at the
// document's rate and resolution.
TEST_F(SaveTest, ADocumentWithoutAFormatIsWrittenInItsRateAndBits) {
    LoadRamp(8, 22050);
    Pool.format = media_format();
    Pool.sample_bits = 8;
    // Differs from the 22050 of the loaded file, so the rate in the saved file shows which of the
    // two was used.
    Pool.frequency = 11025;
    ASSERT_TRUE(Save("pasted.wav", 0, Pool.size, SF_FORMAT_WAV, SF_FORMAT_PCM_U8));
    const StoredSound saved = ReadSound(folder.File("pasted.wav"));
    EXPECT_EQ(saved.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    EXPECT_EQ(saved.rate, 11025);
    EXPECT_EQ(saved.channels, 2);
    EXPECT_EQ(saved.frames, 8);
}

struct FailureCase {
    const char* what;
    const char* name;
    // False sends the save to a subfolder that is never created.
    bool folder_exists;
    // False passes a null codec pointer, and the subtype then plays no part.
    bool codec;
    int sndfile_subtype;
    const char* alert;
};

// A save that fails shows why, keeps the unsaved changes and the old file, leaves no new file
// behind and drops what was to follow.
TEST_F(SaveTest, AFailedSaveKeepsTheChangesAndTheOldFileAndCancelsWhatWasToFollow) {
    // GSM 6.10 takes a single channel, so the stereo ramp is refused. It is tried with both names:
    // one shows that an existing file survives, the other that no new file appears.
    const FailureCase cases[] = {
        {"no name", nullptr, true, true, SF_FORMAT_PCM_16, "SAVE_ERROR"},
        {"no folder", "old.wav", false, true, SF_FORMAT_PCM_16, "SAVE_FOLDER_ERROR"},
        {"no codec", "old.wav", true, false, SF_FORMAT_PCM_16, "CODEC_FORMAT_ERROR"},
        {"codec refuses stereo", "old.wav", true, true, SF_FORMAT_GSM610, "CODEC_FORMAT_ERROR"},
        {"codec refuses, new file", "new.wav", true, true, SF_FORMAT_GSM610, "CODEC_FORMAT_ERROR"},
    };
    LoadRamp(100);
    folder.WriteFile("old.wav", "the old file");
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Set again for each case, because a failed save clears after_save.
        Pool.changed = true;
        Pool.after_save = 1;
        const std::string where = test.folder_exists ? folder.Path() : folder.File("missing");
        const BMessage request = SaveRequest(where, test.name);
        const media_file_format format = FileFormat(SF_FORMAT_WAV);
        const media_codec_info codec = Codec(test.sndfile_subtype);
        // Starts as true, so that a false afterwards can only come from Save.
        bool saved = true;
        EXPECT_EQ(AlertDuring([&] {
                      saved = AudioSaver::Save(&request, 0, Pool.size, &format,
                                               test.codec ? &codec : nullptr);
                  }),
                  test.alert);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(Pool.changed);
        EXPECT_EQ(Pool.after_save, 0);
        EXPECT_EQ(folder.ReadFile("old.wav"), "the old file");
        EXPECT_FALSE(folder.Exists("new.wav"));
    }
    // A count of zero proves something only after posted messages have had time to arrive.
    WaitForPosted();
    EXPECT_EQ(window->CountReceived(SHOW_OPEN_PANEL), 0);
}

TEST_F(SaveTest, ASaveOverAFileReplacesItAndLeavesNothingElse) {
    LoadRamp(16);
    folder.WriteFile("ramp copy.wav", "the old file");
    ASSERT_TRUE(Save("ramp copy.wav", 0, Pool.size));
    EXPECT_EQ(ReadSound(folder.File("ramp copy.wav")).frames, 16);
    EXPECT_EQ(CountFiles(folder.Path()), 2) << "the loaded file and the saved one";
}

// A write the system refuses midway names its cause; the file of that name stays as it was and
// no partial file is left.
TEST_F(SaveTest, AWriteRefusedMidwayNamesItsCauseAndKeepsTheOldFile) {
    // With the texts set here, the alert spells out the cause in place of %s and the test can tell
    // one cause from another.
    Language.set("SAVE_FAILED", "SAVE_FAILED: %s");
    Language.set("CAUSE_TOO_LARGE", "too large");
    Language.set("CAUSE_DISK_FULL", "disk full");
    // Over 2 MB as 16-bit stereo: more than the small disk holds.
    LoadRamp(600000);
    enum Limit { FILE_SIZE, DISK_FILLS, DISK_FULL };
    for (Limit test : {FILE_SIZE, DISK_FILLS, DISK_FULL}) {
        SCOPED_TRACE(test == FILE_SIZE    ? "file size limit"
                     : test == DISK_FILLS ? "the disk fills midway"
                                          : "no room even for the header");
        const bool full_disk = test != FILE_SIZE;
        // Each case has a folder of its own, so the file count at the end sees nothing from the
        // others.
        const std::string where = folder.File("target " + std::to_string(test));
        std::filesystem::create_directory(where);
        std::optional<SmallDisk> disk;
        std::optional<ScopedFileSizeLimit> limit;
        if (full_disk) {
            disk.emplace(where);
            // Mounting needs rights the test may not have; the case is then passed over without a
            // failure.
            if (!disk->Mounted())
                continue;
        }
        // Written after the mount, which would hide a file put there earlier, and before the
        // filler takes the remaining room. The temporary stream closes the file at the end of the
        // statement.
        std::ofstream(where + "/old.wav") << "the old file";
        if (test == DISK_FULL) {
            std::ofstream filler(where + "/filler");
            const std::string block(4096, 'x');
            // The flush pushes each block out to the disk, so that a refusal reaches the stream's
            // state and ends the loop.
            while (filler.write(block.data(), std::streamsize(block.size())))
                filler.flush();
        }
        Pool.changed = true;
        const BMessage request = SaveRequest(where, "old.wav");
        const media_file_format format = FileFormat(SF_FORMAT_WAV);
        const media_codec_info codec = Codec(SF_FORMAT_PCM_16);
        bool saved = true;
        if (!full_disk)
            limit.emplace(4096);
        const std::string alert =
            AlertDuring([&] { saved = AudioSaver::Save(&request, 0, Pool.size, &format, &codec); });
        // Lifted straight after the save, as the limit holds for every file the process writes.
        limit.reset();
        EXPECT_EQ(alert, full_disk ? "SAVE_FAILED: disk full" : "SAVE_FAILED: too large");
        EXPECT_FALSE(saved);
        EXPECT_TRUE(Pool.changed);
        std::ifstream old_file(where + "/old.wav");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old_file), {}), "the old file");
        // The old file, and on the full disk the filler beside it.
        EXPECT_EQ(CountFiles(where), test == DISK_FULL ? 2 : 1) << "no partial file is left";
    }
}

// Saving over the file the document came from when it kept only two of the file's channels asks
// first; a save elsewhere, or once the file holds what the document holds, does not.
TEST_F(SaveTest, SavingOverAFileWithChannelsTheDocumentLacksAsksFirst) {
    LoadRamp(10);
    folder.WriteFile("surround.wav", "six channels");
    // Stages a document that came from a six-channel file but holds two channels, without needing
    // such a sound: the file itself is only text, so any write to it would show.
    ASSERT_EQ(get_ref_for_path(folder.File("surround.wav").c_str(), &Pool.file_ref), B_OK);
    Pool.file_channels = 6;
    bool saved = true;
    // The last argument is the answer to the alert: 0 declines and the file stays untouched, 1
    // further down lets the save go on.
    EXPECT_EQ(AlertDuring([&] { saved = Save("surround.wav", 0, Pool.size); }, 0),
              "SAVE_OVER_CHANNELS");
    EXPECT_FALSE(saved);
    EXPECT_EQ(folder.ReadFile("surround.wav"), "six channels");
    EXPECT_TRUE(Save("elsewhere.wav", 0, Pool.size));
    EXPECT_EQ(Pool.file_channels, 2) << "the document's file is now elsewhere.wav";
    // The save to elsewhere.wav made that the document's file, so the six-channel origin has to be
    // staged anew.
    ASSERT_EQ(get_ref_for_path(folder.File("surround.wav").c_str(), &Pool.file_ref), B_OK);
    Pool.file_channels = 6;
    EXPECT_EQ(AlertDuring([&] { saved = Save("surround.wav", 0, Pool.size); }, 1),
              "SAVE_OVER_CHANNELS");
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadSound(folder.File("surround.wav")).channels, 2);
    EXPECT_EQ(Pool.file_channels, 2);
    EXPECT_TRUE(Save("surround.wav", 0, Pool.size)) << "the file now holds the document";
}

} // namespace
