/*
 * Checks the writing side of BMediaFile and BMediaTrack: which file formats and encoders are
 * listed, how exactly samples survive a trip through a file, and what becomes of the target path.
 * Most tests write into a temporary folder and read the result back with ReadWithKit as the judge.
 * Where only the samples matter, WriteWithKit does the writing; where single steps matter, Writing
 * opens the file and creates the track, and the test then calls WriteFrames and CloseFile itself.
 * The rule behind the later tests is that the target keeps its old content until CloseFile
 * succeeds.
 */
#include "SoundFixture.h"

#include <MediaFile.h>
#include <MediaTrack.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

using Raw = media_raw_audio_format;

// An even count: libsndfile reads one frame too many from 8-bit mono AIFF files of an odd one.
constexpr int32 kRoundTripFrames = 8820;

// googletest builds a new fixture object for each test, so no test sees files that another one
// wrote.
class MediaWriteTest : public testing::Test {
protected:
    // The files in the test's folder, to see that nothing was left behind.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        // Not recursive: a subfolder counts as one name, as folder.wav does in
        // WritingRefusesBadTargets.
        for (const auto& item : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(item.path().filename().string());
        // The order of a directory_iterator is unspecified; sorting lets the tests compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
};

// Sets the subtype alone, so the tests that use it show that CreateTrack needs no names in the
// codec to choose one.
media_codec_info Codec(int subtype) {
    media_codec_info codec;
    codec.sndfile_subtype = subtype;
    return codec;
}

// A file being written in a libsndfile major format, with the track that CreateTrack gave for
// raw audio in a codec, or null.
struct Writing {
    // The track may be null after this; tests of refused formats rely on the constructor not
    // failing then.
    Writing(const std::string& path, int major, int subtype, const media_format& raw_format)
        : ref(RefFor(path)), format(Found(major)), file(&ref, &format), codec(Codec(subtype)),
          raw(raw_format), track(file.CreateTrack(&raw, &codec)) {}

    // Uses EXPECT because the fatal ASSERT macros work only in functions that return void. After a
    // failed lookup the caller still gets a format, and the test goes on with the failure
    // recorded.
    static media_file_format Found(int major) {
        media_file_format format;
        EXPECT_TRUE(FindFileFormat(major, &format)) << std::hex << major;
        return format;
    }

    // The order of these fields matters: C++ initialises members as they are declared, whatever
    // the order of the initialiser list. The file takes the addresses of ref and format, and the
    // track those of raw and codec, so each must stand above its user.
    entry_ref ref;
    media_file_format format;
    BMediaFile file;
    media_codec_info codec;
    media_format raw;
    BMediaTrack* track;
};

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(MediaWriteTest, TheFormatListHoldsLibsndfilesWritableFormats) {
    std::vector<std::string> names;
    // The cookie holds the place in the list and has to start at 0. The loop below ends on any
    // error; the later check for B_BAD_INDEX shows that it was the end of the list.
    int32 cookie = 0;
    media_file_format format;
    while (get_next_file_format(&cookie, &format) == B_OK) {
        names.push_back(format.pretty_name);
        EXPECT_NE(format.short_name[0], '\0');
        EXPECT_NE(format.file_extension[0], '\0');
    }
    // Only these names are required, so further formats in the list do no harm.
    for (const char* name :
         {"WAV (Microsoft)", "AIFF (Apple/SGI)", "AU (Sun/NeXT)", "CAF (Apple Core Audio File)",
          "W64 (SoundFoundry WAVE 64)", "RF64 (RIFF 64)", "FLAC (Free Lossless Audio Codec)",
          "OGG (OGG Container format)", "MPEG-1/2 Audio"})
        EXPECT_TRUE(Contains(names, name)) << name;
    // Headerless files cannot be opened again, Sound Designer II needs a second file, and the
    // Psion format stores only 8000 Hz.
    for (const char* name :
         {"RAW (header-less)", "SD2 (Sound Designer II)", "WVE (Psion Series 3)"})
        EXPECT_FALSE(Contains(names, name)) << name;
    EXPECT_EQ(get_next_file_format(&cookie, &format), B_BAD_INDEX);
    // Without a cookie there is no place to continue from, which is a different error from
    // reaching the end.
    EXPECT_EQ(get_next_file_format(nullptr, &format), B_BAD_VALUE);

    media_file_format wav = Writing::Found(SF_FORMAT_WAV);
    EXPECT_STREQ(wav.short_name, "wav-microsoft");
    EXPECT_STREQ(wav.file_extension, "wav");
    // The lists start with what most sounds are saved as, and hold each entry once.
    ASSERT_FALSE(names.empty());
    // The fatal check above has to come first, since front() on an empty vector is undefined.
    EXPECT_EQ(names.front(), "WAV (Microsoft)");
    EXPECT_EQ(std::count(names.begin(), names.end(), "WAV (Microsoft)"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "AIFF (Apple/SGI)"), 1);
    const std::vector<std::string> codecs = CodecNames(wav, RawAudio(44100, 2, 0));
    ASSERT_FALSE(codecs.empty());
    EXPECT_EQ(codecs.front(), "Signed 16 bit PCM");
    // A codec put at the front must not turn up a second time at its usual place.
    EXPECT_EQ(std::count(codecs.begin(), codecs.end(), "Signed 16 bit PCM"), 1);
    EXPECT_EQ(std::count(codecs.begin(), codecs.end(), "Signed 24 bit PCM"), 1);
}

TEST_F(MediaWriteTest, EncodersAreThoseThatWriteTheRateAndChannels) {
    // A codec named in neither list is not checked. The table pins down the cases where rate,
    // channels or container decide: GSM 6.10 in WAV is offered for one channel and refused for
    // two, Opus in OGG is offered at 48000 Hz and refused at 44100 Hz.
    struct Case {
        int major;
        float rate;
        uint32 channels;
        std::vector<std::string> offered;
        std::vector<std::string> refused;
    };
    const Case cases[] = {
        {SF_FORMAT_WAV,
         44100,
         2,
         {"Signed 16 bit PCM", "Signed 24 bit PCM", "Unsigned 8 bit PCM", "32 bit float", "U-Law",
          "IMA ADPCM"},
         {"GSM 6.10", "32kbs G721 ADPCM", "MPEG Layer III", "Signed 8 bit PCM"}},
        {SF_FORMAT_WAV, 44100, 1, {"GSM 6.10", "32kbs G721 ADPCM", "Signed 16 bit PCM"}, {}},
        // A wildcard layout offers what works in mono or in stereo.
        {SF_FORMAT_WAV, 0, 0, {"GSM 6.10", "Signed 16 bit PCM"}, {"MPEG Layer III"}},
        {SF_FORMAT_OGG, 44100, 2, {"Vorbis"}, {"Opus"}},
        {SF_FORMAT_OGG, 48000, 2, {"Vorbis", "Opus"}, {}},
        {SF_FORMAT_OGG, 0, 0, {"Vorbis", "Opus"}, {}},
        {SF_FORMAT_MPEG, 44100, 2, {"MPEG Layer III"}, {"MPEG Layer I", "MPEG Layer II"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.major) + " at " + std::to_string(test.rate) + " in " +
                     std::to_string(test.channels));
        // The sample format is left at 0 so that only the rate and the channels narrow the list.
        media_format input = RawAudio(test.rate, test.channels, 0);
        std::vector<std::string> names = CodecNames(Writing::Found(test.major), input);
        for (const std::string& name : test.offered)
            EXPECT_TRUE(Contains(names, name)) << name;
        for (const std::string& name : test.refused)
            EXPECT_FALSE(Contains(names, name)) << name;
    }

    int32 cookie = 0;
    media_format output;
    media_codec_info codec;
    media_file_format wav = Writing::Found(SF_FORMAT_WAV);
    media_format input = RawAudio(44100, 2, Raw::B_AUDIO_FLOAT);
    // Takes just the first encoder, and counts on the order that the format list test checks.
    // Float input does not change it: 16-bit PCM still comes first.
    ASSERT_EQ(get_next_encoder(&cookie, &wav, &input, &output, &codec), B_OK);
    EXPECT_EQ(output.type, B_MEDIA_ENCODED_AUDIO);
    // The output format names the codec by its libsndfile subtype, the same number that the codec
    // info carries.
    EXPECT_EQ(output.u.encoded_audio.encoding, uint32(codec.sndfile_subtype));
    EXPECT_EQ(output.u.encoded_audio.output.channel_count, 2u);
    EXPECT_STREQ(codec.short_name, "signed-16-bit-pcm");

    media_format video;
    video.type = B_MEDIA_RAW_VIDEO;
    // Back to the start of the list, so that the error can come only from the video type and not
    // from the place the cookie had reached.
    cookie = 0;
    EXPECT_EQ(get_next_encoder(&cookie, &wav, &video, &output, &codec), B_MEDIA_BAD_FORMAT);
    EXPECT_EQ(get_next_encoder(&cookie, nullptr, &input, &output, &codec), B_BAD_VALUE);
}

// Left a 441 Hz sine, right a slower one of another level, so that swapped channels show.
std::vector<float> TestSignal(uint32 channels) {
    // Samples are interleaved, one or two to a frame; other channel counts would get too few. At
    // 44100 Hz a period of 100 frames is 441 Hz and one of 240 frames is 183.75 Hz. The first
    // stereo frame is 0 and about 0.252. The peaks of 0.5 and 0.3 stay clear of full scale, so
    // clipping plays no part in the errors measured later.
    std::vector<float> samples;
    for (int32 frame = 0; frame < kRoundTripFrames; frame++) {
        samples.push_back(0.5f * float(std::sin(2 * M_PI * frame / 100.0)));
        if (channels == 2)
            samples.push_back(0.3f * float(std::sin(2 * M_PI * frame / 240.0 + 1.0)));
    }
    return samples;
}

// How far a codec may move a sample: the largest error for codecs that keep the waveform to
// their resolution, the root of the mean squared error for lossy ones.
struct Tolerance {
    // Where this is the real bound, mean is 1 and decides nothing, because a root mean square
    // cannot exceed the largest error.
    double largest;
    double mean;
};

// Gives the codec's share of the error only; ExpectRoundTrip adds what the input resolution costs.
Tolerance ToleranceOf(int subtype) {
    switch (subtype) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return {0, 0};
    // 8388608 is 2 to the 23rd, so this is one step of a 24-bit sample. The 32-bit codecs are held
    // to it too: the sound is read back as floats, which have 24 significant bits.
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_32:
        return {1.0 / 8388608, 1};
    case SF_FORMAT_ALAC_20:
        return {1.0 / 524288, 1};
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_ALAC_16:
        return {1.0 / 32768, 1};
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_DPCM_8:
        return {1.0 / 128, 1};
    // Companded codecs have steps that grow with the level, so loud samples need more room than in
    // linear 8-bit PCM.
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return {1.0 / 64, 1};
    // Any subtype not named above counts as lossy. A single sample may then be off by as much as
    // 1, but the root mean square has to stay within 0.025, a twentieth of the left channel's
    // peak. A new lossless codec needs its own case, or it is tested only this loosely.
    default:
        return {1, 0.025};
    }
}

// The raw samples of a resolution a document may have, as the editor's saver makes them from
// its floats, and how far that alone may move a sample.
struct Resolution {
    uint32 format;
    // Has to cover rounding and the scale together. For 8 bits, InResolution multiplies by 127
    // while a sample n reads back as n / 128. With peaks of 0.5 the scale costs at most 1/256 and
    // rounding another 1/256, which makes the 1/128 in the table. A louder test signal would break
    // this bound.
    double step;
};

constexpr Resolution kResolutions[] = {
    {Raw::B_AUDIO_UCHAR, 1.0 / 128},
    {Raw::B_AUDIO_SHORT, 1.0 / 32768},
    {Raw::B_AUDIO_INT, 1.0 / 2147483648.0},
    {Raw::B_AUDIO_FLOAT, 0},
};

// Returns the samples as bytes in the machine's own order. The integer scales are the largest
// positive values, so 1.0 still fits: 127 + 128 is 255, whereas a factor of 128 would overflow the
// byte.
std::vector<uint8> InResolution(const std::vector<float>& signal, uint32 format) {
    std::vector<uint8> bytes;
    // The type of the argument sets how many bytes are added, so the casts in the calls below are
    // needed: lround returns a long, and without the cast all its bytes would go in.
    auto append = [&bytes](auto sample) {
        const auto* start = reinterpret_cast<const uint8*>(&sample);
        bytes.insert(bytes.end(), start, start + sizeof(sample));
    };
    for (float value : signal) {
        switch (format) {
        case Raw::B_AUDIO_UCHAR:
            // Unsigned samples have silence at 128. For example, 0.3 gives 38.1, rounds to 38 and
            // is stored as 166; it reads back as 38 / 128, about 0.297, which is 0.003 off and
            // within 1/128.
            append(uint8(std::lround(value * 127) + 128));
            break;
        case Raw::B_AUDIO_SHORT:
            append(int16(std::lround(value * 32767)));
            break;
        case Raw::B_AUDIO_INT:
            // Worked out in double, since a float cannot hold 2147483647 and would round it up to
            // a value beyond int32.
            append(int32(std::llround(double(value) * 2147483647.0)));
            break;
        default:
            append(value);
            break;
        }
    }
    return bytes;
}

void ExpectRoundTrip(const std::string& path, const std::vector<float>& signal, uint32 channels,
                     int subtype, double input_step) {
    // Rate and channels stay open, so that the file's own values come back and can be compared;
    // only the sample type is asked for.
    media_format request = RawAudio(0, 0, Raw::B_AUDIO_FLOAT);
    DecodedSound sound = ReadWithKit(path, &request);
    // A fatal failure leaves this function only; the calling test goes on with its next
    // combination.
    ASSERT_EQ(sound.init, B_OK);
    EXPECT_EQ(sound.format.frame_rate, 44100);
    EXPECT_EQ(sound.format.channel_count, channels);
    // Block codecs fill their last block.
    EXPECT_GE(sound.frames, kRoundTripFrames);
    // The padding allowed here is not compared: the loop below looks at the frames of the signal
    // alone.
    EXPECT_LE(sound.frames, kRoundTripFrames + 4096);
    Tolerance tolerance = ToleranceOf(subtype);
    double largest = 0;
    double squares = 0;
    for (int32 frame = 0; frame < kRoundTripFrames; frame++) {
        for (uint32 channel = 0; channel < channels; channel++) {
            // The signal is interleaved: frame 10, channel 1 of a stereo sound is signal[21].
            double error = std::fabs(sound.At<float>(frame, channel) -
                                     signal[size_t(frame) * channels + channel]);
            largest = std::max(largest, error);
            squares += error * error;
        }
    }
    // The errors of input and codec can add up. 8-bit samples in a 16-bit codec may be off by
    // 1/128 + 1/32768, about 0.00784; floats in a float codec must match exactly.
    EXPECT_LE(largest, tolerance.largest + input_step);
    EXPECT_LE(std::sqrt(squares / (kRoundTripFrames * channels)), tolerance.mean + input_step);
}

// Every codec offered at 44100 Hz writes a sound of every resolution that reads back as written,
// to the precision of both: integers into float codecs scaled, lossy codecs from any samples.
// (Opus, whose writer damages the last frames, is not offered at this rate.)
TEST_F(MediaWriteTest, EveryOfferedCodecRoundTripsEveryResolution) {
    int32 cookie = 0;
    media_file_format format;
    int32 trips = 0;
    while (get_next_file_format(&cookie, &format) == B_OK) {
        for (uint32 channels : {2u, 1u}) {
            std::vector<float> signal = TestSignal(channels);
            int32 codec_cookie = 0;
            // Encoders are looked up for float input only, yet each is then given all four raw
            // formats. This relies on the input's sample format not limiting what a codec can
            // write.
            media_format wildcard = RawAudio(44100, channels, Raw::B_AUDIO_FLOAT);
            media_format output;
            media_codec_info codec;
            while (get_next_encoder(&codec_cookie, &format, &wildcard, &output, &codec) == B_OK) {
                for (const Resolution& resolution : kResolutions) {
                    SCOPED_TRACE(std::string(format.pretty_name) + ", " + codec.pretty_name + ", " +
                                 std::to_string(channels) + " channels, raw format " +
                                 std::to_string(resolution.format));
                    // The name depends only on the extension, so later trips of a format write
                    // over the file of an earlier one.
                    const std::string path =
                        folder.File(std::string("trip.") + format.file_extension);
                    const std::vector<uint8> samples = InResolution(signal, resolution.format);
                    // A write that fails ends the whole test, since there would be no new file to
                    // judge.
                    ASSERT_EQ(WriteWithKit(path, format, codec,
                                           RawAudio(44100, channels, resolution.format),
                                           samples.data(), kRoundTripFrames),
                              B_OK);
                    ExpectRoundTrip(path, signal, channels, codec.sndfile_subtype, resolution.step);
                    trips++;
                }
            }
        }
    }
    // Guards against an empty pass: the loops above also stop when a list call fails. With four
    // resolutions to each codec and channel count, more than 100 such pairs have to be listed.
    EXPECT_GT(trips, 400);
}

// A full-scale negative sample stays negative in codecs that store a companded or predicted
// step, whose encoders read the most negative integer as positive full scale.
TEST_F(MediaWriteTest, FullScaleNegativeSamplesStayNegative) {
    const std::pair<int, int> codecs[] = {{SF_FORMAT_WAV, SF_FORMAT_ULAW},
                                          {SF_FORMAT_WAV, SF_FORMAT_ALAW},
                                          {SF_FORMAT_WAV, SF_FORMAT_IMA_ADPCM},
                                          {SF_FORMAT_WAV, SF_FORMAT_MS_ADPCM}};
    // The lowest integer has no positive counterpart of the same width, so code that negates it or
    // takes its absolute value can end up with the wrong sign.
    const std::vector<int32> ints(2048, INT32_MIN);
    const std::vector<int16> shorts(2048, INT16_MIN);
    // These pointers refer into the two vectors above, which have to outlive the loops.
    const std::pair<uint32, const void*> inputs[] = {{Raw::B_AUDIO_INT, ints.data()},
                                                     {Raw::B_AUDIO_SHORT, shorts.data()}};
    for (auto [major, subtype] : codecs) {
        for (auto [raw_format, samples] : inputs) {
            SCOPED_TRACE(std::to_string(subtype) + " from raw format " +
                         std::to_string(raw_format));
            const std::string path = folder.File("negative.wav");
            ASSERT_EQ(WriteWithKit(path, Writing::Found(major), Codec(subtype),
                                   RawAudio(8000, 1, raw_format), samples, 2048),
                      B_OK);
            media_format request = RawAudio(0, 0, Raw::B_AUDIO_FLOAT);
            DecodedSound sound = ReadWithKit(path, &request);
            // At least, not exactly: the ADPCM codecs store whole blocks and may add frames. It is
            // fatal because the loop below reads up to frame 2037.
            ASSERT_GE(sound.frames, 2048);
            for (int64 frame = 0; frame < 2048; frame += 97)
                EXPECT_LT(sound.At<float>(frame, 0), -0.9f) << "frame " << frame;
        }
    }
}

// Floats on the grid of 16- or 24-bit samples come back exactly.
TEST_F(MediaWriteTest, SixteenAndTwentyFourBitPcmKeepFloatsOnTheirGrid) {
    for (auto [subtype, steps] :
         {std::pair{SF_FORMAT_PCM_16, 32768.0}, std::pair{SF_FORMAT_PCM_24, 8388608.0}}) {
        std::vector<float> written;
        // The increment is a whole number, 33 for 16 bits and 8193 for 24, so each value stays on
        // the grid, and being odd it reaches both even and odd samples. For 16 bits the values run
        // -32768, -32735 and so on up to 32737. Dividing by a power of two loses nothing in a
        // float.
        for (double value = -steps; value < steps; value += steps / 1024 + 1)
            written.push_back(float(value / steps));
        // The loop steps past the highest sample, 32767 for 16 bits, so it is added here.
        written.push_back(float((steps - 1) / steps));
        std::string path = folder.File("grid.wav");
        ASSERT_EQ(WriteWithKit(path, Writing::Found(SF_FORMAT_WAV), Codec(subtype),
                               RawAudio(44100, 1, Raw::B_AUDIO_FLOAT), written.data(),
                               int32(written.size())),
                  B_OK);
        media_format request = RawAudio(0, 0, Raw::B_AUDIO_FLOAT);
        DecodedSound sound = ReadWithKit(path, &request);
        ASSERT_EQ(sound.frames, int64(written.size()));
        for (size_t frame = 0; frame < written.size(); frame++)
            ASSERT_EQ(sound.At<float>(int64(frame), 0), written[frame]) << frame;
    }
}

// Each raw sample format the caller gives is converted to the codec's samples exactly.
TEST_F(MediaWriteTest, EveryRawSampleFormatIsWrittenExactly) {
    struct Case {
        uint32 format;
        std::vector<uint8> bytes;
        int major;
        int subtype;
        std::vector<int32> expected;
    };
    // Copies the values' memory as it lies, so multi-byte samples are in the machine's byte order,
    // as raw audio in a program is.
    auto bytes_of = [](auto values) {
        const uint8* start = reinterpret_cast<const uint8*>(values.data());
        return std::vector<uint8>(start, start + values.size() * sizeof(values[0]));
    };
    // From 8 to 16 bits the offset of 128 is taken off and the rest multiplied by 256: 1 becomes
    // -127 * 256, which is -32512, and 255 becomes 32512. Floats are multiplied by 32768 and
    // clipped: 0.5 gives 16384, while 2.0 stops at 32767.
    const Case cases[] = {
        {Raw::B_AUDIO_UCHAR, {0, 1, 128, 255}, SF_FORMAT_WAV, SF_FORMAT_PCM_U8, {0, 1, 128, 255}},
        {Raw::B_AUDIO_UCHAR,
         {0, 1, 128, 255},
         SF_FORMAT_WAV,
         SF_FORMAT_PCM_16,
         {-32768, -32512, 0, 32512}},
        {Raw::B_AUDIO_CHAR,
         bytes_of(std::vector<int8>{-128, -1, 0, 127}),
         SF_FORMAT_AIFF,
         SF_FORMAT_PCM_S8,
         {-128, -1, 0, 127}},
        {Raw::B_AUDIO_SHORT,
         bytes_of(std::vector<int16>{-32768, -1, 0, 32767}),
         SF_FORMAT_WAV,
         SF_FORMAT_PCM_16,
         {-32768, -1, 0, 32767}},
        {Raw::B_AUDIO_INT,
         bytes_of(std::vector<int32>{INT32_MIN, -1, 0, INT32_MAX}),
         SF_FORMAT_WAV,
         SF_FORMAT_PCM_32,
         {INT32_MIN, -1, 0, INT32_MAX}},
        {Raw::B_AUDIO_FLOAT,
         bytes_of(std::vector<float>{-1.0f, 0.0f, 0.5f, 2.0f}),
         SF_FORMAT_WAV,
         SF_FORMAT_PCM_16,
         {-32768, 0, 16384, 32767}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.format) + " into " + std::to_string(test.subtype));
        // The name has no extension: the format comes from the media_file_format passed along.
        std::string path = folder.File("exact");
        ASSERT_EQ(WriteWithKit(path, Writing::Found(test.major), Codec(test.subtype),
                               RawAudio(8000, 1, test.format), test.bytes.data(),
                               int32(test.expected.size())),
                  B_OK);
        // With no format requested, the samples are compared in the file's own range: 0 to 255 for
        // unsigned 8-bit, -128 to 127 for signed.
        DecodedSound sound = ReadWithKit(path);
        ASSERT_EQ(sound.frames, int64(test.expected.size()));
        for (size_t frame = 0; frame < test.expected.size(); frame++)
            EXPECT_EQ(sound.Value(int64(frame), 0), test.expected[frame]) << frame;
    }
}

TEST_F(MediaWriteTest, CreateTrackRefusesWhatTheCodecCannotWrite) {
    folder.WriteFile("target", "the previous file");
    struct Case {
        const char* name;
        int major;
        int subtype;
        media_format format;
    };
    // Differs from a format that is accepted further down only in its type, as the next one does
    // only in its byte order. So the refusal has to come from that one field.
    media_format encoded = RawAudio(44100, 2, Raw::B_AUDIO_SHORT);
    encoded.type = B_MEDIA_ENCODED_AUDIO;
    media_format big_endian = RawAudio(44100, 2, Raw::B_AUDIO_SHORT);
    big_endian.u.raw_audio.byte_order = B_MEDIA_BIG_ENDIAN;
    const Case cases[] = {
        {"Opus at 44100 Hz", SF_FORMAT_OGG, SF_FORMAT_OPUS, RawAudio(44100, 2, Raw::B_AUDIO_FLOAT)},
        {"GSM in stereo", SF_FORMAT_WAV, SF_FORMAT_GSM610, RawAudio(8000, 2, Raw::B_AUDIO_SHORT)},
        {"MPEG Layer III in WAV", SF_FORMAT_WAV, SF_FORMAT_MPEG_LAYER_III,
         RawAudio(44100, 2, Raw::B_AUDIO_FLOAT)},
        {"encoded input", SF_FORMAT_WAV, SF_FORMAT_PCM_16, encoded},
        {"big-endian input", SF_FORMAT_WAV, SF_FORMAT_PCM_16, big_endian},
        {"no rate", SF_FORMAT_WAV, SF_FORMAT_PCM_16, RawAudio(0, 2, Raw::B_AUDIO_SHORT)},
        {"no channels", SF_FORMAT_WAV, SF_FORMAT_PCM_16, RawAudio(44100, 0, Raw::B_AUDIO_SHORT)},
        {"unknown sample format", SF_FORMAT_WAV, SF_FORMAT_PCM_16, RawAudio(44100, 2, 0x03)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Writing writing(folder.File("target"), test.major, test.subtype, test.format);
        // Opening succeeds even when the codec does not suit the input; the refusal comes only
        // from CreateTrack.
        ASSERT_EQ(writing.file.InitCheck(), B_OK);
        EXPECT_EQ(writing.track, nullptr);
        EXPECT_EQ(writing.file.CountTracks(), 0);
        // Closing a file that got no track is an error and must not put an empty file in the
        // target's place.
        EXPECT_NE(writing.file.CloseFile(), B_OK);
        EXPECT_EQ(folder.ReadFile("target"), "the previous file");
        EXPECT_EQ(Files(), std::vector<std::string>{"target"});
    }

    // One track to a file; a refused codec does not spoil the next try.
    media_format stereo = RawAudio(44100, 2, Raw::B_AUDIO_SHORT);
    Writing writing(folder.File("target"), SF_FORMAT_WAV, SF_FORMAT_GSM610, stereo);
    EXPECT_EQ(writing.track, nullptr);
    media_codec_info pcm = Codec(SF_FORMAT_PCM_16);
    BMediaTrack* track = writing.file.CreateTrack(&stereo, &pcm);
    ASSERT_NE(track, nullptr);
    // The refused second track must leave the first one usable, which the writes below show.
    EXPECT_EQ(writing.file.CreateTrack(&stereo, &pcm), nullptr);
    int16 frames[4] = {1, 2, 3, 4};
    // WriteFrames counts frames, not samples: four values in stereo are two frames.
    EXPECT_EQ(track->WriteFrames(frames, 2), B_OK);
    EXPECT_EQ(track->CountFrames(), 2);
    int64 read = 0;
    EXPECT_EQ(track->ReadFrames(frames, &read), B_NOT_ALLOWED);
    EXPECT_EQ(writing.file.CloseFile(), B_OK);
    DecodedSound sound = ReadWithKit(folder.File("target"));
    ASSERT_EQ(sound.frames, 2);
    // Frame 1, channel 1 is the last of the four values, so this also shows that the channels kept
    // their order.
    EXPECT_EQ(sound.At<int16>(1, 1), 4);
}

// A write that fails (here on a file size limit, which fails like a full disk) reports the error
// and leaves the previous file as it was, with nothing else left behind.
TEST_F(MediaWriteTest, AFailedWriteKeepsThePreviousFile) {
    const std::pair<int, int> cases[] = {
        {SF_FORMAT_WAV, SF_FORMAT_PCM_16},
        {SF_FORMAT_FLAC, SF_FORMAT_PCM_16},
        {SF_FORMAT_OGG, SF_FORMAT_VORBIS},
    };
    // Four seconds of stereo. Even as 16-bit PCM this makes 705600 bytes, far beyond the limit of
    // 32768 set below.
    std::vector<float> noise(2 * 44100 * 4);
    for (size_t index = 0; index < noise.size(); index++)
        noise[index] = float((index * 7919) % 2000) / 1000.0f - 1.0f;
    for (auto [major, subtype] : cases) {
        SCOPED_TRACE(subtype);
        folder.WriteFile("target", "the previous file");
        Writing writing(folder.File("target"), major, subtype,
                        RawAudio(44100, 2, Raw::B_AUDIO_FLOAT));
        ASSERT_NE(writing.track, nullptr);

        struct rlimit limit;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Only the soft limit is lowered. The hard one stays, so that the process may raise the
        // soft limit again afterwards.
        struct rlimit small = limit;
        small.rlim_cur = 32 * 1024;
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error
        // instead, so this has to happen before the limit is set.
        auto old_handler = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        status_t written = B_OK;
        for (int32 second = 0; second < 4 && written == B_OK; second++)
            written = writing.track->WriteFrames(noise.data() + second * 2 * 44100, 44100);
        // Closed while the limit still holds, because data kept in buffers may reach the disk only
        // now.
        status_t closed = writing.file.CloseFile();
        // The limit applies to the whole process, so it is lifted before the checks below, and
        // before the signal gets its old handler back.
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, old_handler);

        EXPECT_NE(closed, B_OK);
        // An encoder that buffers may report success from WriteFrames and fail only on closing. If
        // a write did fail, CloseFile has to repeat that same error.
        if (written != B_OK) {
            EXPECT_EQ(closed, written);
        }
        EXPECT_EQ(folder.ReadFile("target"), "the previous file");
        EXPECT_EQ(Files(), std::vector<std::string>{"target"});
    }
}

TEST_F(MediaWriteTest, ACompleteWriteTakesThePlaceOfThePreviousFile) {
    folder.WriteFile("song.wav", "the previous file");
    // Sets a mode that can be recognised at the end, to show that the replacement takes over the
    // permissions of the file it replaces.
    ASSERT_EQ(chmod(folder.File("song.wav").c_str(), 0640), 0);
    Writing writing(folder.File("song.wav"), SF_FORMAT_WAV, SF_FORMAT_PCM_16,
                    RawAudio(22050, 1, Raw::B_AUDIO_SHORT));
    ASSERT_NE(writing.track, nullptr);
    EXPECT_EQ(writing.file.CommitHeader(), B_OK);
    std::vector<int16> frames = {100, -200, 300};
    ASSERT_EQ(writing.track->WriteFrames(frames.data(), 3), B_OK);
    // Flush must not publish anything: the old content is still expected at the path below.
    ASSERT_EQ(writing.track->Flush(), B_OK);
    // The saver sets the type on the file it means before closing: it must stay.
    const char type[] = "audio/x-wav";
    // Not every file system supports user attributes. Where setting one fails, the check at the
    // end is left out. The length of 11 leaves out the terminating zero.
    bool attributes =
        setxattr(folder.File("song.wav").c_str(), "user.mime_type", type, sizeof(type) - 1, 0) == 0;
    EXPECT_EQ(folder.ReadFile("song.wav"), "the previous file");
    ASSERT_EQ(writing.file.CloseFile(), B_OK);
    // The first close finished the object, so a second one reports B_NO_INIT and the new file
    // stays in place.
    EXPECT_EQ(writing.file.CloseFile(), B_NO_INIT);

    EXPECT_EQ(Files(), std::vector<std::string>{"song.wav"});
    DecodedSound sound = ReadWithKit(folder.File("song.wav"));
    ASSERT_EQ(sound.frames, 3);
    EXPECT_EQ(sound.At<int16>(1, 0), -200);
    struct stat info;
    ASSERT_EQ(stat(folder.File("song.wav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    if (attributes) {
        // Filled with zeros because the attribute is stored without a terminator, which the string
        // comparison below needs.
        char value[32] = {};
        EXPECT_EQ(getxattr(folder.File("song.wav").c_str(), "user.mime_type", value, sizeof(value)),
                  ssize_t(sizeof(type) - 1));
        EXPECT_STREQ(value, type);
    }
}

TEST_F(MediaWriteTest, WritingRefusesBadTargets) {
    folder.WriteFile("existing.wav", "the previous file");
    std::filesystem::create_directory(folder.File("folder.wav"));
    media_file_format wav = Writing::Found(SF_FORMAT_WAV);
    // A copy of a valid format with one field changed, so that the refusal can come only from that
    // field.
    media_file_format unknown = wav;
    unknown.sndfile_format = 0x7FFF0000;
    entry_ref missing_folder;
    missing_folder.set_directory_path((folder.Path() + "/missing").c_str());
    missing_folder.set_name("new.wav");
    entry_ref existing = RefFor(folder.File("existing.wav"));
    entry_ref a_folder = RefFor(folder.File("folder.wav"));
    entry_ref fresh = RefFor(folder.File("new.wav"));

    EXPECT_EQ(BMediaFile(&missing_folder, &wav).InitCheck(), B_ENTRY_NOT_FOUND);
    // The 0 takes away the permission to replace a file. Without this argument, as in the other
    // tests, an existing target is accepted.
    EXPECT_EQ(BMediaFile(&existing, &wav, 0).InitCheck(), B_FILE_EXISTS);
    EXPECT_EQ(BMediaFile(&a_folder, &wav).InitCheck(), B_IS_A_DIRECTORY);
    EXPECT_EQ(BMediaFile(&fresh, nullptr).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BMediaFile(nullptr, &wav).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BMediaFile(&fresh, &unknown).InitCheck(), B_MEDIA_BAD_FORMAT);
    {
        // Given up without CloseFile: nothing replaces anything.
        Writing writing(folder.File("existing.wav"), SF_FORMAT_WAV, SF_FORMAT_PCM_16,
                        RawAudio(44100, 1, Raw::B_AUDIO_SHORT));
        // The end of this block destroys the Writing and its file, so the checks that follow see
        // the folder after the write was given up.
        ASSERT_NE(writing.track, nullptr);
        int16 frame = 0;
        EXPECT_EQ(writing.track->WriteFrames(&frame, 1), B_OK);
        media_format request;
        EXPECT_EQ(writing.track->DecodedFormat(&request), B_NOT_ALLOWED);
    }
    EXPECT_EQ(folder.ReadFile("existing.wav"), "the previous file");
    // The absence of new.wav shows that the refused constructors created nothing. The outer
    // parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(Files(), (std::vector<std::string>{"existing.wav", "folder.wav"}));
}

} // namespace
