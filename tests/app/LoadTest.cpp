#include "ApplicationFixture.h"

#include "app/AudioLoader.h"
#include "app/CommonPool.h"
#include "app/PlayCookie.h"
#include "lang/ZuLanguageClass.h"
#include "settings/Preferences.h"

#include <EntryRef.h>
#include <Message.h>
#include <Roster.h>

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

const uint32 PLAY_FROM_START = 'Tpls';

using Raw = media_raw_audio_format;

struct FormatCase {
    const char* name;
    int sndfile_format;
    std::string bytes;
    uint32 sample_format;
    int32 sample_bits;
    std::vector<float> expected;
};

template <typename Sample> std::string BytesOf(std::vector<Sample> samples) {
    return std::string(reinterpret_cast<const char*>(samples.data()),
                       samples.size() * sizeof(Sample));
}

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
    };
    for (const FormatCase& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(Load(WriteSound(test.name, test.sndfile_format, 1, 22050, test.bytes)));
        EXPECT_EQ(Pool.format.u.raw_audio.format, test.sample_format);
        EXPECT_EQ(Pool.sample_bits, test.sample_bits);
        EXPECT_EQ(float(Pool.frequency), 22050.0f);
        EXPECT_EQ(DocumentSamples(), test.expected);
    }
}

// Multiplying by the reciprocal must give what dividing in extended precision gives.
TEST(AudioLoaderConvert, AgreesWithExactDivisionForEvery8And16BitValue) {
    std::vector<int16> shorts;
    for (int32 value = -32768; value <= 32767; value++)
        shorts.push_back(int16(value));
    std::vector<float> floats(shorts.size());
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
    AudioLoader::Convert(bytes.data(), Raw::B_AUDIO_UCHAR, 256, 1, 1, floats.data());
    for (int32 value = 0; value <= 255; value++)
        ASSERT_EQ(floats[size_t(value)], float(std::clamp((value - 128) / 127.0L, -1.0L, 1.0L)))
            << value;
}

TEST(AudioLoaderConvert, KeepsTheFirstChannelsOfWiderFramesAndSkipsUnknownFormats) {
    const int16 frames[] = {100, 200, 300, -100, -200, -300};
    float kept[4] = {};
    AudioLoader::Convert(frames, Raw::B_AUDIO_SHORT, 2, 3, 2, kept);
    EXPECT_EQ(kept[0], float(100.0 / 32767));
    EXPECT_EQ(kept[1], float(200.0 / 32767));
    EXPECT_EQ(kept[2], float(-100.0 / 32767));
    EXPECT_EQ(kept[3], float(-200.0 / 32767));
    float untouched[2] = {7, 7};
    AudioLoader::Convert(frames, 0x33, 1, 2, 2, untouched);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(untouched[1], 7);
}

TEST_F(AudioFileTest, ALoadedFileBecomesTheWholeUnselectedUnchangedDocument) {
    const std::string path = WriteSound("mono tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100,
                                        std::vector<int16>(1000, 3276));
    Pool.changed = true;
    Pool.selection = BOTH;
    Pool.pointer = 5;
    Pool.update_cache = false;
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(Pool.channels, 1);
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
    EXPECT_EQ(play_cookie.end, Pool.sample_memory + 999);
    EXPECT_FALSE(play_cookie.pause);

    BMessage recent;
    be_roster->GetRecentDocuments(&recent, 10);
    entry_ref first;
    ASSERT_EQ(recent.FindRef("refs", 0, &first), B_OK);
    char recent_path[1024];
    first.get_path(recent_path, sizeof(recent_path));
    EXPECT_EQ(std::string(recent_path), path);
}

TEST_F(AudioFileTest, AFileOfMoreThanTwoChannelsKeepsItsFirstTwo) {
    ASSERT_TRUE(Load(WriteSound("three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 8000,
                                std::vector<int16>{32767, -32767, 1000, 0, 32767, 1000})));
    EXPECT_EQ(Pool.channels, 2);
    EXPECT_EQ(Pool.size, 1);
    EXPECT_EQ(DocumentSamples(), (std::vector<float>{1, -1, 0, 1}));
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
}

// A refused file leaves an empty, untitled document; a sound file without frames says so.
TEST_F(AudioFileTest, AFileThatCannotBeLoadedLeavesAnEmptyDocument) {
    folder.WriteFile("garbage.wav", std::string(3000, 'x'));
    const std::string empty =
        WriteSound("empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, std::string());
    const std::pair<std::string, const char*> cases[] = {
        {folder.File("garbage.wav"), "LOADING_NO_AUDIO"},
        {empty, "LOADING_EMPTY"},
        {folder.File("missing.wav"), "LOADING_NO_AUDIO"},
        {folder.Path(), "LOADING_NO_AUDIO"},
    };
    for (const auto& [path, alert] : cases) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(Load(WriteSound("good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 96000,
                                    std::vector<int16>(64, 5))));
        Pool.changed = true;
        Pool.selection = BOTH;
        bool loaded = true;
        EXPECT_EQ(AlertDuring([&, path = path] { loaded = Load(path); }), alert);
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
    EXPECT_FALSE(AudioLoader::Load(nullptr, AudioLoader::LATER));
    ExpectEmptyDocument();
}

// The header announces more frames than the file holds: what was read stays, the rest is silence.
TEST_F(AudioFileTest, AStreamShorterThanItsHeaderKeepsWhatWasReadAndSilencesTheRest) {
    // Noise, so that the cut falls in the middle of the frames.
    std::vector<int16> samples(20000);
    uint32 state = 1;
    for (int16& sample : samples) {
        state = state * 1664525 + 1013904223;
        sample = int16(state >> 16);
    }
    // FLAC's header keeps the frame count, which stays when the file is cut short.
    const std::string path =
        WriteSound("cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, samples);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    ASSERT_TRUE(Load(path));
    ASSERT_EQ(Pool.size, 19999);
    const std::vector<float> loaded = DocumentSamples();
    size_t read = 0;
    while (read < loaded.size() && loaded[read] == float(samples[read] / 32767.0))
        read++;
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, loaded.size());
    for (size_t index = read; index < loaded.size(); index++)
        ASSERT_EQ(loaded[index], 0.0f) << index;
}

TEST_F(AudioFileTest, AFileOpenedAtLaunchPlaysWhenThePreferencesSaySo) {
    const std::string path =
        WriteSound("play.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, std::vector<int16>(64));
    const bool play_on_load = Prefs.play_on_load;
    for (bool preference : {true, false}) {
        Prefs.play_on_load = preference;
        for (AudioLoader::Moment moment : {AudioLoader::AT_LAUNCH, AudioLoader::LATER}) {
            const int32 before = window->CountReceived(PLAY_FROM_START);
            ASSERT_TRUE(Load(path, moment));
            WaitForPosted();
            EXPECT_EQ(window->CountReceived(PLAY_FROM_START) - before,
                      preference && moment == AudioLoader::AT_LAUNCH ? 1 : 0);
        }
    }
    Prefs.play_on_load = play_on_load;
}

TEST_F(AudioFileTest, LoadingWhilePlayingStopsThePlayerFirst) {
    const std::string path = WriteSound("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                                        std::vector<int16>(88200));
    ASSERT_TRUE(Load(path));
    Pool.StartPlaying(0, true);
    ASSERT_TRUE(Load(path));
    EXPECT_FALSE(Pool.playing);
    EXPECT_TRUE(window->WaitFor('Tstp', 1000000));
}

} // namespace
