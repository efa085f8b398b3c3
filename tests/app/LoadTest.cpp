/*
 * Checks how sound files become the editor's document. The fixture tests write a file with
 * WriteSound, in some cases damage its header or length, load it through AudioLoader and then
 * compare the global Pool and play_cookie, the window title and the alert text with what is
 * expected. Two tests call AudioLoader::Convert directly on plain arrays, without a file or
 * window. Pool keeps its contents from one load to the next, so tests of a reset first fill it
 * with a good document or with changed values. Header edits must come after WriteSound and before
 * Load, and memory limits enclose just the load.
 */
#include "ApplicationFixture.h"

#include "app/AudioLoader.h"
#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "lang/FailureText.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"
#include "views/TimeBarView.h"

#include <EntryRef.h>
#include <Message.h>
#include <Roster.h>

#include "ResourceLimits.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Code of the message that a load may post to the window to start playback; the launch test counts
// its arrivals.
const uint32 PLAY_FROM_START = 'Tpls';

using Raw = media_raw_audio_format;

// One encoding and what it must load as. The bytes are the samples as stored, while sample_format
// and sample_bits describe the decoded document, so the two can differ: 24-bit input is expected
// as B_AUDIO_INT with 24 bits.
struct FormatCase {
    const char* name;
    int sndfile_format;
    std::string bytes;
    uint32 sample_format;
    int32 sample_bits;
    std::vector<float> expected;
};

// Copies the samples' memory in the machine's own byte order. The explicit length keeps zero
// bytes, at which a string built from a bare pointer would end.
template <typename Sample> std::string BytesOf(std::vector<Sample> samples) {
    return std::string(reinterpret_cast<const char*>(samples.data()),
                       samples.size() * sizeof(Sample));
}

// The integer cases include the most negative value, which has no positive counterpart. An 8-bit
// unsigned 0 gives (0 - 128) / 127 = -1.008 and must be limited to -1, as must 16-bit -32768 /
// 32767. The 24-bit and 32-bit cases divide by 2147483648 instead, so their minimum is exactly -1.
// In the float case 1.5 and -2 are limited to 1 and -1, and NaN becomes 0.
TEST_F(AudioFileTest, EverySampleFormatLoadsAsFloatsLimitedToFullScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FormatCase cases[] = {
        {"u8.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
         BytesOf<uint8>({0, 1, 127, 128, 255}),
         Raw::B_AUDIO_UCHAR,
         8,
         {-1, -127.0f / 127, -1.0f / 127, 0, 1}},
        {"s8.aiff",
         SF_FORMAT_AIFF | SF_FORMAT_PCM_S8,
         BytesOf<int8>({-128, -127, 0, 64, 127, 1}),
         Raw::B_AUDIO_CHAR,
         8,
         {-1, -1, 0, float(64.0 / 127), 1, float(1.0 / 127)}},
        {"s16.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         BytesOf<int16>({-32768, -32767, -1, 0, 16384, 32767}),
         Raw::B_AUDIO_SHORT,
         16,
         {-1, -1, float(-1.0 / 32767), 0, float(16384.0 / 32767), 1}},
        // 24-bit samples decode widened to 32 bits; the document keeps their 24.
        {"s24.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_24,
         std::string("\x00\x00\x80\x00\x00\x00\xff\xff\x7f\x00\x00\x40", 12),
         Raw::B_AUDIO_INT,
         24,
         {-1, 0, float(2147483392.0 / 2147483648.0), 0.5f}},
        {"s32.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_32,
         BytesOf<int32>({INT32_MIN, -1073741824, 0, 1073741824, INT32_MAX}),
         Raw::B_AUDIO_INT,
         32,
         {-1, -0.5f, 0, 0.5f, float(2147483647.0 / 2147483648.0)}},
        {"float.wav",
         SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         BytesOf<float>({0.25f, 1.5f, -2, nan, -0.75f}),
         Raw::B_AUDIO_FLOAT,
         32,
         {0.25f, 1, -1, 0, -0.75f}},
        // Doubles decode to floats, the resolution the document keeps.
        {"double.wav",
         SF_FORMAT_WAV | SF_FORMAT_DOUBLE,
         BytesOf<double>({0.5, -0.25}),
         Raw::B_AUDIO_FLOAT,
         32,
         {0.5f, -0.25f}},
    };
    for (const FormatCase& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(Load(WriteSound(test.name, test.sndfile_format, 1, 22050, test.bytes)));
        EXPECT_EQ(Pool.format.u.raw_audio.format, test.sample_format);
        EXPECT_EQ(Pool.sample_bits, test.sample_bits);
        EXPECT_EQ(float(Pool.frequency), 22050.0f);
        // Compares without tolerance, so a change in rounding fails here. A NaN left in the
        // samples would fail too, since NaN equals nothing, itself included.
        EXPECT_EQ(DocumentSamples(), test.expected);
    }
}

// Multiplying by the reciprocal must give what dividing in extended precision gives.
TEST(AudioLoaderConvert, AgreesWithExactDivisionForEvery8And16BitValue) {
    std::vector<int16> shorts;
    // The counter is wider than the samples: an int16 could not pass 32767, so the loop's
    // condition would hold forever.
    for (int32 value = -32768; value <= 32767; value++)
        shorts.push_back(int16(value));
    std::vector<float> floats(shorts.size());
    // The arguments after the format are the frame count, the channels in each source frame and
    // the channels to keep. Mono data makes the frame count equal to the sample count.
    AudioLoader::Convert(shorts.data(), Raw::B_AUDIO_SHORT, int64(shorts.size()), 1, 1,
                         floats.data());
    for (size_t index = 0; index < shorts.size(); index++)
        ASSERT_EQ(
            floats[index],
            float(std::clamp(static_cast<long double>(shorts[index]) / 32767.0L, -1.0L, 1.0L)))
            << shorts[index];

    std::vector<uint8> bytes;
    for (int32 value = 0; value <= 255; value++)
        bytes.push_back(uint8(value));
    // Reuses the array of 65536 floats; this call overwrites the first 256, and the loop below
    // reads no further.
    AudioLoader::Convert(bytes.data(), Raw::B_AUDIO_UCHAR, 256, 1, 1, floats.data());
    for (int32 value = 0; value <= 255; value++)
        ASSERT_EQ(floats[size_t(value)], float(std::clamp((value - 128) / 127.0L, -1.0L, 1.0L)))
            << value;
}

TEST(AudioLoaderConvert, KeepsTheFirstChannelsOfWiderFramesAndSkipsUnknownFormats) {
    // Two frames of three channels. Keeping two must step over 300 to reach -100; a step of two
    // samples instead of three would put 300 in kept[2].
    const int16 frames[] = {100, 200, 300, -100, -200, -300};
    float kept[4] = {};
    AudioLoader::Convert(frames, Raw::B_AUDIO_SHORT, 2, 3, 2, kept);
    EXPECT_EQ(kept[0], float(100.0 / 32767));
    EXPECT_EQ(kept[1], float(200.0 / 32767));
    EXPECT_EQ(kept[2], float(-100.0 / 32767));
    EXPECT_EQ(kept[3], float(-200.0 / 32767));
    // The sevens are marks that no conversion of these frames could give, so finding them again
    // proves that an unknown format writes nothing to the output.
    float untouched[2] = {7, 7};
    AudioLoader::Convert(frames, 0x33, 1, 2, 2, untouched);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(untouched[1], 7);
}

TEST_F(AudioFileTest, ALoadedFileBecomesTheWholeUnselectedUnchangedDocument) {
    const std::string path = WriteSound("mono tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                                        std::vector<int16>(1000, 3276));
    // Values that a fresh document must not have, set beforehand so that the checks after the load
    // prove a reset and not just untouched defaults.
    Pool.changed = true;
    Pool.selection = BOTH;
    Pool.pointer = 5;
    Pool.update_cache = false;
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(Pool.channels, 1);
    // Pool.size is the index of the last frame, not the number of frames: 1000 frames give 999.
    // Code that needs the count adds one.
    EXPECT_EQ(Pool.size, 999);
    EXPECT_EQ(Pool.r_pointer, 999);
    EXPECT_EQ(Pool.l_pointer, 0);
    EXPECT_EQ(Pool.pointer, 0);
    EXPECT_EQ(Pool.r_sel_pointer, 0);
    EXPECT_EQ(Pool.selection, NONE);
    EXPECT_FALSE(Pool.changed);
    EXPECT_TRUE(Pool.update_cache);
    EXPECT_EQ(WindowTitle(), "Vexo - mono tone.wav");
    EXPECT_EQ(play_cookie.start, Pool.sample_memory);
    EXPECT_EQ(play_cookie.current, Pool.sample_memory);
    // The end is the address of the last frame, not one past it. With one channel the frame index
    // is also the offset in floats.
    EXPECT_EQ(play_cookie.end, Pool.sample_memory + 999);
    EXPECT_FALSE(play_cookie.pause);

    BMessage recent;
    be_roster->GetRecentDocuments(&recent, 10);
    entry_ref first;
    // The roster lists the newest document first, so the file just loaded is expected at index 0.
    ASSERT_EQ(recent.FindRef("refs", 0, &first), B_OK);
    char recent_path[1024];
    first.get_path(recent_path, sizeof(recent_path));
    EXPECT_EQ(std::string(recent_path), path);
}

// The editor keeps the first two channels of a wider file and says so; the pool remembers the
// file, its format and all its channels, for saving over it.
TEST_F(AudioFileTest, AFileOfMoreThanTwoChannelsKeepsItsFirstTwoAndSaysSo) {
    std::vector<int16> samples;
    for (int16 frame = 0; frame < 3; frame++) {
        // Each value names its channel and frame: 2001 is the second channel of frame 1. A wrong
        // stride or channel order therefore shows up as a wrong number in the comparison below.
        for (int16 channel = 0; channel < 6; channel++)
            samples.push_back(int16((channel + 1) * 1000 + frame));
    }
    const std::string path =
        WriteSound("six.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 8000, samples);
    bool loaded = false;
    EXPECT_EQ(AlertDuring([&] { loaded = Load(path); }),
              Language.TextWith("LOADING_CHANNELS", {"6"}));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Pool.channels, 2);
    EXPECT_EQ(Pool.file_channels, 6);
    // Three frames, so the last index is 2.
    EXPECT_EQ(Pool.size, 2);
    EXPECT_EQ(DocumentSamples(),
              (std::vector<float>{1000 / 32767.0f, 2000 / 32767.0f, 1001 / 32767.0f,
                                  2001 / 32767.0f, 1002 / 32767.0f, 2002 / 32767.0f}));
    char file_path[1024];
    ASSERT_EQ(Pool.file_ref.get_path(file_path, sizeof(file_path)), B_OK);
    EXPECT_EQ(std::string(file_path), path);
    // The pool's format code holds the container alone; the PCM_16 part given to WriteSound is not
    // in it.
    EXPECT_EQ(Pool.file_format.sndfile_format, SF_FORMAT_WAV);
    EXPECT_STREQ(Pool.file_format.file_extension, "wav");

    // A stereo file tells nothing and counts its own channels.
    ASSERT_TRUE(Load(WriteSound("two.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 8000,
                                std::vector<int16>(8, 1))));
    // The six channels of the previous load must not linger here.
    EXPECT_EQ(Pool.file_channels, 2);
    EXPECT_EQ(Pool.file_format.sndfile_format, SF_FORMAT_FLAC);
}

// What a file that cannot be loaded leaves: no document, as after Init, and a reason.
void ExpectEmptyDocument() {
    EXPECT_EQ(Pool.channels, 0);
    EXPECT_EQ(Pool.size, 0);
    EXPECT_EQ(Pool.pointer, 0);
    EXPECT_EQ(Pool.r_sel_pointer, 0);
    EXPECT_EQ(Pool.l_pointer, 0);
    EXPECT_EQ(Pool.r_pointer, 0);
    EXPECT_EQ(Pool.selection, NONE);
    EXPECT_EQ(Pool.sample_bits, 16);
    EXPECT_EQ(float(Pool.frequency), 41400.0f);
    EXPECT_EQ(Pool.sample_memory, nullptr);
    EXPECT_EQ(Pool.format.type, B_MEDIA_NO_TYPE);
    EXPECT_FALSE(Pool.changed);
    EXPECT_EQ(play_cookie.current, nullptr);
    EXPECT_EQ(Pool.file_ref, entry_ref());
    EXPECT_EQ(Pool.file_format.sndfile_format, 0);
    EXPECT_EQ(Pool.file_channels, 0);
}

// Sets the total frames that a FLAC file's STREAMINFO block announces (36 bits from the 21st
// byte on), as a damaged or forged header would.
void AnnounceFlacFrames(const std::string& path, uint64 frames) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    char header[26];
    // An ASSERT returns from this helper alone, which is why it has no return value; the calling
    // test records the failure but carries on.
    ASSERT_TRUE(file.read(header, sizeof(header)));
    ASSERT_EQ(std::string(header, 4), "fLaC");
    // Byte 21 is shared: its upper four bits belong to the sample size and must survive, and its
    // lower four take the count's top bits. The other 32 bits follow with the highest byte first.
    // For 1 << 28 the low half becomes 0 and the next bytes 10 00 00 00 in hexadecimal; for (1 <<
    // 36) - 1 all 36 bits are set.
    header[21] = char((header[21] & 0xF0) | ((frames >> 32) & 0x0F));
    for (int byte = 0; byte < 4; byte++)
        header[22 + byte] = char(frames >> (24 - 8 * byte));
    // Reading left the position behind the header, and a file stream needs a seek between reading
    // and writing. Without it the changed header would not go back over the old one.
    file.seekp(0);
    ASSERT_TRUE(file.write(header, sizeof(header)));
}

// Noise, so that a cut falls in the middle of the frames and compressed files stay long.
std::vector<int16> Noise(size_t count) {
    std::vector<int16> samples(count);
    // The fixed start gives the same samples in each run. The arithmetic wraps at 32 bits, and the
    // upper half is used because the low bits of such a generator repeat quickly. The first state
    // is 1664525 + 1013904223 = 1015568748, which gives the sample 15496.
    uint32 state = 1;
    for (int16& sample : samples) {
        state = state * 1664525 + 1013904223;
        sample = int16(state >> 16);
    }
    return samples;
}

// Sets the sizes of a WAV file's RIFF and data chunks.
void SetWavSizes(const std::string& path, uint32 riff_bytes, uint32 data_bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    char header[44];
    ASSERT_TRUE(file.read(header, sizeof(header)));
    // Offsets 4 and 40 hold the two sizes just in the plain 44-byte layout, where the data chunk
    // directly follows the format chunk. With another chunk between them, the write at 40 would
    // damage something else.
    ASSERT_EQ(std::string(header + 36, 4), "data");
    std::memcpy(header + 4, &riff_bytes, 4);
    std::memcpy(header + 40, &data_bytes, 4);
    file.seekp(0);
    ASSERT_TRUE(file.write(header, sizeof(header)));
}

// Uses the time bar's own formatter, so the expected alerts follow the display format if that
// changes.
std::string Duration(double seconds) {
    char text[64];
    TimeBarView::FormatTime(float(seconds), text, sizeof(text));
    return text;
}

std::string EndedEarlyText(int64 frames_read, int64 frames_announced, double rate) {
    // The length read comes first, the announced one second. For a file of 20000 frames at 8000 Hz
    // the second is 2.5 seconds. The temporary strings live until TextWith returns, so their
    // pointers hold during the call.
    return Language.TextWith("LOADING_ENDED_EARLY",
                             {Duration(double(frames_read) / rate).c_str(),
                              Duration(double(frames_announced) / rate).c_str()});
}

// A refused file leaves an empty, untitled document and names the cause; a sound file without
// frames says so.
TEST_F(AudioFileTest, AFileThatCannotBeLoadedLeavesAnEmptyDocumentAndNamesWhy) {
    folder.WriteFile("garbage.wav", std::string(3000, 'x'));
    const std::string empty =
        WriteSound("empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, std::string());
    // A FLAC header that announces four billion frames, without a single frame after it.
    const std::string header_only =
        WriteSound("header only.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, Noise(4000));
    AnnounceFlacFrames(header_only, 4090000000);
    std::filesystem::resize_file(header_only, 163);
    // Half a CAF is expected to be refused as bad data, unlike half a FLAC, which opens with the
    // frames that could be read.
    const std::string cut_caf =
        WriteSound("cut.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, 44100, Noise(4000));
    std::filesystem::resize_file(cut_caf, std::filesystem::file_size(cut_caf) / 2);
    std::filesystem::create_directory(folder.File("folder.wav"));
    struct Case {
        std::string path;
        std::string alert;
    };
    std::vector<Case> cases = {
        {folder.File("garbage.wav"),
         FailureText::Of("LOADING_FAILED", B_MEDIA_BAD_FORMAT, {"garbage.wav"})},
        {empty, Language.get("LOADING_EMPTY")},
        {folder.File("missing.wav"),
         FailureText::Of("LOADING_FAILED", B_ENTRY_NOT_FOUND, {"missing.wav"})},
        {folder.File("folder.wav"),
         FailureText::Of("LOADING_FAILED", B_IS_A_DIRECTORY, {"folder.wav"})},
        {header_only, FailureText::Of("LOADING_FAILED", B_BAD_DATA, {"header only.flac"})},
        {cut_caf, FailureText::Of("LOADING_FAILED", B_BAD_DATA, {"cut.caf"})},
    };
    // Permissions do not hold for the superuser.
    if (geteuid() != 0) {
        const std::string locked = WriteSound("locked.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                                              8000, std::vector<int16>(8));
        // The mode is changed after the file is written, and it shuts out the owner as well.
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        cases.push_back(
            {locked, FailureText::Of("LOADING_FAILED", B_PERMISSION_DENIED, {"locked.wav"})});
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        // Each case starts from a loaded, changed and selected document; otherwise the emptiness
        // found afterwards could be left over from the case before.
        ASSERT_TRUE(Load(WriteSound("good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 96000,
                                    std::vector<int16>(64, 5))));
        Pool.changed = true;
        Pool.selection = BOTH;
        // Starts as true, so that the check below proves that Load returned false.
        bool loaded = true;
        EXPECT_EQ(AlertDuring([&] { loaded = Load(test.path); }), test.alert);
        EXPECT_FALSE(loaded);
        ExpectEmptyDocument();
        EXPECT_EQ(WindowTitle(), std::string("Vexo - ") + Language.get("UNTITLED"));
    }
}

TEST_F(AudioFileTest, AMessageWithoutAReferenceClosesTheDocumentSilently) {
    ASSERT_TRUE(Load(WriteSound("good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 96000,
                                std::vector<int16>(64, 5))));
    BMessage no_refs(B_REFS_RECEIVED);
    EXPECT_FALSE(AudioLoader::Load(&no_refs, AudioLoader::LATER));
    ExpectEmptyDocument();
    // The document is already empty at this point; this call shows that a null message is refused
    // in the same way as one without references.
    EXPECT_FALSE(AudioLoader::Load(nullptr, AudioLoader::LATER));
    ExpectEmptyDocument();
}

// A file cut short opens with what could be read, and the user learns how much of how much.
TEST_F(AudioFileTest, AStreamShorterThanItsHeaderKeepsWhatWasReadAndSaysSo) {
    const std::vector<int16> samples = Noise(20000);
    // FLAC's header keeps the frame count, which stays when the file is cut short.
    const std::string path =
        WriteSound("cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, samples);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    bool loaded = false;
    const std::string alert = AlertDuring([&] { loaded = Load(path); });
    ASSERT_TRUE(loaded);
    // How many frames survive the cut depends on the compression, so the test asks for a number
    // between the two ends and builds the expected alert from it.
    const int64 frames = Pool.size + 1;
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 20000);
    EXPECT_EQ(alert, EndedEarlyText(frames, 20000, 8000));
    const std::vector<float> loaded_samples = DocumentSamples();
    // FLAC is lossless, so what was read must equal the beginning of the original exactly.
    for (size_t index = 0; index < loaded_samples.size(); index++)
        ASSERT_EQ(loaded_samples[index], float(samples[index] / 32767.0)) << index;
    EXPECT_EQ(Pool.file_channels, 1);
}

// A header's frame count buys no memory: a FLAC that announces hours (or a WAV whose data chunk
// claims four gigabytes) opens as the frames that really decode, within a small memory limit.
TEST_F(AudioFileTest, AnOverstatedFrameCountOpensAsWhatDecodes) {
    const std::vector<int16> samples = Noise(2 * 3000);
    struct Case {
        const char* name;
        int sndfile_format;
        uint64 announced;
    };
    // An announced count of 0 marks the WAV case, whose sizes are set differently and which
    // expects no alert. The first count, 1 << 28 frames, would take 2 GiB as stereo floats, and
    // the third is the largest that the 36-bit field can hold.
    const Case cases[] = {
        {"hours.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, uint64(1) << 28},
        {"billions.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 4090000000},
        {"most.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, (uint64(1) << 36) - 1},
        {"huge.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = WriteSound(test.name, test.sndfile_format, 2, 44100, samples);
        std::string expected_alert;
        if (test.announced != 0) {
            AnnounceFlacFrames(path, test.announced);
            expected_alert = EndedEarlyText(3000, int64(test.announced), 44100);
        } else {
            // libsndfile limits the data chunk to the file's length.
            SetWavSizes(path, 0xfffffff8, 0xfffffff0);
        }
        bool loaded = false;
        std::string alert;
        {
            // The limit ends with this block, before the samples are copied and compared. The
            // pointer allows it to be left out where the limit does not work.
            std::unique_ptr<ScopedMemoryLimit> limit;
            if (MemoryLimitWorks())
                limit = std::make_unique<ScopedMemoryLimit>();
            if (expected_alert.empty())
                loaded = Load(path);
            else
                alert = AlertDuring([&] { loaded = Load(path); });
        }
        ASSERT_TRUE(loaded);
        // For the WAV case both texts are empty.
        EXPECT_EQ(alert, expected_alert);
        // The 6000 values are 3000 stereo frames, whose last index is 2999.
        EXPECT_EQ(Pool.size, 2999);
        const std::vector<float> loaded_samples = DocumentSamples();
        ASSERT_EQ(loaded_samples.size(), samples.size());
        for (size_t index = 0; index < samples.size(); index++)
            ASSERT_EQ(loaded_samples[index], float(samples[index] / 32767.0)) << index;
    }
}

// Silence compresses far beyond what a file's size suggests: the samples grow to every frame that
// decodes, whether the header tells their number or overstates it.
TEST_F(AudioFileTest, ACompressedStreamOfMoreFramesThanItsSizeSuggestsLoadsWhole) {
    // 3145728 frames, silent but for the first and the last. Those two marks show that neither end
    // was lost or moved while the memory grew.
    constexpr int64 kFrames = 3 << 20;
    std::vector<int16> samples(kFrames);
    samples[0] = 1000;
    samples[kFrames - 1] = -1000;
    const std::pair<const char*, uint64> cases[] = {{"silence.flac", 0},
                                                    {"overstated.flac", (uint64(1) << 36) - 1}};
    for (const auto& [name, announced] : cases) {
        SCOPED_TRACE(name);
        const std::string path =
            WriteSound(name, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, samples);
        // Secures the premise: the file must be shorter than 3145728 / 64 = 49152 bytes, or it
        // would not show that the loader goes beyond an estimate from the file's size.
        ASSERT_LT(std::filesystem::file_size(path) * 64, uintmax_t(kFrames));
        bool loaded = false;
        // Here 0 means that the header keeps the true count, so no alert is expected.
        if (announced == 0) {
            loaded = Load(path);
        } else {
            AnnounceFlacFrames(path, announced);
            EXPECT_EQ(AlertDuring([&] { loaded = Load(path); }),
                      EndedEarlyText(kFrames, int64(announced), 8000));
        }
        ASSERT_TRUE(loaded);
        ASSERT_EQ(Pool.size, kFrames - 1);
        EXPECT_EQ(Pool.sample_memory[0], float(1000 / 32767.0));
        EXPECT_EQ(Pool.sample_memory[kFrames / 2], 0.0f);
        EXPECT_EQ(Pool.sample_memory[kFrames - 1], float(-1000 / 32767.0));
    }
}

// A file whose samples really do not fit the memory is refused with the memory alert, before
// anything is read.
TEST_F(AudioFileTest, AFileLargerThanTheMemoryGivesTheMemoryAlert) {
    if (!MemoryLimitWorks())
        GTEST_SKIP() << "the sanitizers' allocator ends the process instead of failing";
    const std::string path =
        WriteSound("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, std::vector<int16>(8));
    // Three and a half gigabytes of 16-bit frames as a hole in the file, seven of floats.
    constexpr uint32 kBytes = 0xe0000000;
    // Lengthening the file makes the claimed sizes true. With the header alone changed, libsndfile
    // would cut the data chunk down to the real length and the file would load.
    std::filesystem::resize_file(path, kBytes);
    // The RIFF size leaves out its own 8 bytes and the data size the 44-byte header. That leaves
    // 3758096340 bytes, or 939524085 stereo frames, which need about 7.5 billion bytes as floats.
    SetWavSizes(path, kBytes - 8, kBytes - 44);
    bool loaded = true;
    std::string alert;
    {
        ScopedMemoryLimit limit;
        alert = AlertDuring([&] { loaded = Load(path); });
    }
    EXPECT_EQ(alert, Language.get("MEM_ERROR"));
    EXPECT_FALSE(loaded);
    ExpectEmptyDocument();
}

TEST_F(AudioFileTest, AFileOpenedAtLaunchPlaysWhenThePreferencesSaySo) {
    const std::string path =
        WriteSound("play.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, std::vector<int16>(64));
    // The loop overwrites the global preference; the saved value is put back after it.
    const bool play_on_load = Prefs.play_on_load;
    for (bool preference : {true, false}) {
        Prefs.play_on_load = preference;
        for (AudioLoader::Moment moment : {AudioLoader::AT_LAUNCH, AudioLoader::LATER}) {
            // The window's count keeps growing over the four loads, so each one is judged by the
            // difference. One combination expects a message: the preference set and the file
            // opened at launch.
            const int32 before = window->CountReceived(PLAY_FROM_START);
            ASSERT_TRUE(Load(path, moment));
            // The play message is posted and arrives later. Counting without this wait could miss
            // it, and the cases that expect 0 would pass without proving anything.
            WaitForPosted();
            EXPECT_EQ(window->CountReceived(PLAY_FROM_START) - before,
                      preference && moment == AudioLoader::AT_LAUNCH ? 1 : 0);
        }
    }
    Prefs.play_on_load = play_on_load;
}

TEST_F(AudioFileTest, LoadingWhilePlayingStopsThePlayerFirst) {
    // One second of stereo sound, 44100 frames.
    const std::string path = WriteSound("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                                        std::vector<int16>(88200));
    ASSERT_TRUE(Load(path));
    Pool.StartPlaying(0, true);
    ASSERT_TRUE(Load(path));
    // The flag must be down as soon as Load returns, whereas the stop message may reach the window
    // later and is waited for.
    EXPECT_FALSE(Pool.playing);
    EXPECT_TRUE(window->WaitFor('Tstp', 1000000));
}

} // namespace
