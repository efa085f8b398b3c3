/*
 * Each test writes short sound files with WriteWithSndfile into its folder, reads them back
 * through the media kit and compares the outcome with values worked out by hand. ReadWithKit reads
 * a file through and returns a DecodedSound holding the formats, the frame count of the header,
 * the frames delivered, the status that ended the reading and the samples. Tests about single
 * calls, such as seeking or releasing a track, use BMediaFile and BMediaTrack directly instead.
 * Where a loop indexes decoded samples, the frame count is checked first, so that a short read is
 * reported and not indexed past its end.
 */
#include "SoundFixture.h"

#include <MediaFile.h>
#include <MediaTrack.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Raw = media_raw_audio_format;

// Checks the parts of a decoded format that hold whatever the file contains. It uses EXPECT and
// not ASSERT, so a mismatch lets the caller go on to its sample checks, and the caller's
// SCOPED_TRACE names the case.
void ExpectNearestFormat(const DecodedSound& sound, float rate, uint32 channels, uint32 format) {
    EXPECT_EQ(sound.format.frame_rate, rate);
    EXPECT_EQ(sound.format.channel_count, channels);
    EXPECT_EQ(sound.format.format, format);
    EXPECT_EQ(sound.format.byte_order, uint32(B_MEDIA_HOST_ENDIAN));
    // The size mask keeps the bits of the format code that give the bytes of one sample: two
    // channels of B_AUDIO_SHORT make frames of 2 * 2 = 4 bytes. A buffer must hold whole frames,
    // or a frame would be split between two reads.
    size_t frame_bytes = channels * (format & Raw::B_AUDIO_SIZE_MASK);
    EXPECT_GT(sound.format.buffer_size, 0u);
    EXPECT_EQ(sound.format.buffer_size % frame_bytes, 0u);
}

class MediaReadTest : public testing::Test {
protected:
    // gtest builds a new fixture object for each test, so names such as 16.wav can recur from test
    // to test. Within a test, a repeated name overwrites the earlier file.
    TempFolder folder;
};

// Integer files of every width, written as full-scale 32-bit values that libsndfile narrows.
struct IntegerCase {
    const char* name;
    // The container and the sample encoding combined, as libsndfile wants them.
    int sndfile_format;
    // One sample for each frame, as these files are mono. The significant bits stand at the top of
    // the 32, which is why the cases shift by 24, 16 or 8.
    std::vector<int> written;
    uint32 decoded_format;
    // 64 bits hold the unsigned bytes and the full 32-bit range alike, so one type serves all the
    // cases.
    std::vector<int64> expected;
    const char* codec;
};

// There is no 24-bit decoded format, so those files come as B_AUDIO_INT with the sample in the
// upper three bytes: 8388607 becomes 8388607 << 8, its lowest byte zero. Unsigned bytes have their
// silence at 128, so a written -127 << 24 is read as -127 + 128 = 1.
TEST_F(MediaReadTest, IntegerFilesDecodeToTheNearestFormatWithTheirExactValues) {
    const IntegerCase cases[] = {
        {"u8.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
         {-128 << 24, -127 << 24, 0, 127 << 24},
         Raw::B_AUDIO_UCHAR,
         {0, 1, 128, 255},
         "Unsigned 8 bit PCM"},
        {"s8.aiff",
         SF_FORMAT_AIFF | SF_FORMAT_PCM_S8,
         {-128 << 24, -1 << 24, 0, 127 << 24},
         Raw::B_AUDIO_CHAR,
         {-128, -1, 0, 127},
         "Signed 8 bit PCM"},
        {"16.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         {-32768 << 16, -1 << 16, 0, 32767 << 16},
         Raw::B_AUDIO_SHORT,
         {-32768, -1, 0, 32767},
         "Signed 16 bit PCM"},
        {"24.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_24,
         {-8388608 << 8, -1 << 8, 0, 8388607 << 8},
         Raw::B_AUDIO_INT,
         {-8388608LL << 8, -1 << 8, 0, 8388607LL << 8},
         "Signed 24 bit PCM"},
        {"32.au",
         SF_FORMAT_AU | SF_FORMAT_PCM_32,
         {INT_MIN, -1, 0, INT_MAX},
         Raw::B_AUDIO_INT,
         {INT_MIN, -1, 0, INT_MAX},
         "Signed 32 bit PCM"},
        {"16.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
         {-32768 << 16, -1 << 16, 0, 32767 << 16},
         Raw::B_AUDIO_SHORT,
         {-32768, -1, 0, 32767},
         "Signed 16 bit PCM"},
        {"24.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
         {-8388608 << 8, 256, 0, 8388607 << 8},
         Raw::B_AUDIO_INT,
         {-8388608LL << 8, 256, 0, 8388607LL << 8},
         "Signed 24 bit PCM"},
        {"alac.caf",
         SF_FORMAT_CAF | SF_FORMAT_ALAC_16,
         {-32768 << 16, 1 << 16, 0, 32767 << 16},
         Raw::B_AUDIO_SHORT,
         {-32768, 1, 0, 32767},
         "16 bit ALAC"},
    };
    for (const IntegerCase& test : cases) {
        SCOPED_TRACE(test.name);
        WriteWithSndfile(folder.File(test.name), test.sndfile_format, 1, 22050, test.written);
        DecodedSound sound = ReadWithKit(folder.File(test.name));
        ASSERT_EQ(sound.init, B_OK);
        ExpectNearestFormat(sound, 22050, 1, test.decoded_format);
        EXPECT_EQ(sound.encoded.type, B_MEDIA_ENCODED_AUDIO);
        EXPECT_EQ(sound.encoded.u.encoded_audio.output.format, test.decoded_format);
        EXPECT_STREQ(sound.codec.pretty_name, test.codec);
        // The first count is what the header announces, the next what the reads delivered. Both
        // must agree here, since the files are complete.
        EXPECT_EQ(sound.header_frames, int64(test.expected.size()));
        ASSERT_EQ(sound.frames, int64(test.expected.size()));
        EXPECT_EQ(sound.end, B_LAST_BUFFER_ERROR);
        for (size_t frame = 0; frame < test.expected.size(); frame++)
            EXPECT_EQ(sound.Value(int64(frame), 0), test.expected[frame]) << frame;
    }
}

// All the written values are exact binary fractions, so even the way through a file of doubles
// loses nothing and the comparison can be exact. The 1.5 lies beyond full scale and must come back
// unclipped. AU files are big-endian by default, so on a little-endian machine that case fails if
// the bytes are not swapped.
TEST_F(MediaReadTest, FloatFilesDecodeExactlyInTheMachinesByteOrder) {
    const std::vector<float> written = {-1.0f, -0.5f, 0.0f, 0.25f, 1.5f};
    const std::pair<const char*, int> cases[] = {
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
        {"big-endian.au", SF_FORMAT_AU | SF_FORMAT_FLOAT},
    };
    for (const auto& [name, sndfile_format] : cases) {
        SCOPED_TRACE(name);
        WriteWithSndfile(folder.File(name), sndfile_format, 1, 48000, written);
        DecodedSound sound = ReadWithKit(folder.File(name));
        ASSERT_EQ(sound.init, B_OK);
        ExpectNearestFormat(sound, 48000, 1, Raw::B_AUDIO_FLOAT);
        ASSERT_EQ(sound.frames, int64(written.size()));
        for (size_t frame = 0; frame < written.size(); frame++)
            EXPECT_EQ(sound.At<float>(int64(frame), 0), written[frame]);
    }
}

TEST_F(MediaReadTest, LossyCodecsDecodeToFloat) {
    // 4410 stereo frames. Below, index / 2 is the frame number, so both channels carry the same
    // sine, at about 480 Hz with 48000 frames a second.
    std::vector<float> tone(2 * 4410);
    for (size_t index = 0; index < tone.size(); index++)
        tone[index] = 0.4f * float(std::sin(double(index / 2) * 0.0628));
    const std::tuple<const char*, int, const char*> cases[] = {
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Vorbis"},
        {"opus.ogg", SF_FORMAT_OGG | SF_FORMAT_OPUS, "Opus"},
        {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "MPEG Layer III"},
        {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, "U-Law"},
        {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, "IMA ADPCM"},
    };
    // All cases share 48000 Hz because Opus takes only a few rates, and 44100 is not among them.
    for (const auto& [name, sndfile_format, codec] : cases) {
        SCOPED_TRACE(name);
        WriteWithSndfile(folder.File(name), sndfile_format, 2, 48000, tone);
        DecodedSound sound = ReadWithKit(folder.File(name));
        ASSERT_EQ(sound.init, B_OK);
        ExpectNearestFormat(sound, 48000, 2, Raw::B_AUDIO_FLOAT);
        EXPECT_STREQ(sound.codec.pretty_name, codec);
        // Encoders may drop or pad some frames at the ends, so the count has only a lower limit of
        // 4010, and the samples themselves are not compared.
        EXPECT_GE(sound.frames, 4410 - 400);
    }
}

TEST_F(MediaReadTest, ARequestedSampleFormatAndBufferSizeAreDelivered) {
    WriteWithSndfile(folder.File("16.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                     std::vector<short>{-32768, 0, 16384, -16384});
    struct Case {
        uint32 format;
        std::vector<double> expected;
    };
    // The third sample, 16384, is half of full scale: 16384 / 32768 = 0.5 as a float, 16384 *
    // 65536 as a 32-bit integer, 16384 / 256 = 64 as a signed byte and 64 + 128 = 192 as an
    // unsigned one.
    const Case cases[] = {
        {Raw::B_AUDIO_FLOAT, {-1.0, 0.0, 0.5, -0.5}},
        {Raw::B_AUDIO_INT, {-2147483648.0, 0, 16384 * 65536.0, -16384 * 65536.0}},
        {Raw::B_AUDIO_UCHAR, {0, 128, 192, 64}},
        {Raw::B_AUDIO_CHAR, {-128, 0, 64, -64}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.format);
        // The two zeros leave the rate and the channel count open; the file's own 44100 and 2 are
        // expected back.
        media_format request = RawAudio(0, 0, test.format);
        DecodedSound sound = ReadWithKit(folder.File("16.wav"), &request);
        ExpectNearestFormat(sound, 44100, 2, test.format);
        ASSERT_EQ(sound.frames, 2);
        for (uint32 sample = 0; sample < 4; sample++) {
            // The expected values are interleaved like the written ones: sample 3 is frame 1,
            // channel 1.
            double value = sound.Value(sample / 2, sample % 2);
            EXPECT_EQ(value, test.expected[sample]) << sample;
        }
    }
}

TEST_F(MediaReadTest, FloatFilesReadAsIntegersAreScaledToTheirRange) {
    WriteWithSndfile(folder.File("float.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
                     std::vector<float>{-1.0f, -0.5f, 0.0f, 0.25f, 1.5f});
    // The scale is the full negative range, so -1.0 reaches the lowest value exactly and 0.25
    // gives 0.25 * 32768 = 8192, or 0.25 * 128 + 128 = 160 for unsigned bytes. The 1.5 must stop
    // at the highest value; without the limit it would overflow and might wrap to a negative
    // sample.
    const std::pair<uint32, std::vector<int64>> cases[] = {
        {Raw::B_AUDIO_SHORT, {-32768, -16384, 0, 8192, 32767}},
        {Raw::B_AUDIO_INT, {INT32_MIN, -(1 << 30), 0, 1 << 29, INT32_MAX}},
        {Raw::B_AUDIO_UCHAR, {0, 64, 128, 160, 255}},
        {Raw::B_AUDIO_CHAR, {-128, -64, 0, 32, 127}},
    };
    for (const auto& [format, expected] : cases) {
        media_format request = RawAudio(0, 0, format);
        DecodedSound sound = ReadWithKit(folder.File("float.wav"), &request);
        ASSERT_EQ(sound.frames, 5);
        for (int64 frame = 0; frame < 5; frame++)
            EXPECT_EQ(sound.Value(frame, 0), expected[size_t(frame)]) << frame;
    }
}

TEST_F(MediaReadTest, ReadFramesFillsAtMostTheDecodedBufferSize) {
    WriteWithSndfile(folder.File("long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                     std::vector<short>(2 * 1000, 7));
    media_format request = RawAudio(0, 0, Raw::B_AUDIO_FLOAT);
    request.u.raw_audio.buffer_size = 404; // 50 frames and a half
    DecodedSound sound = ReadWithKit(folder.File("long.wav"), &request);
    // A stereo float frame takes 8 bytes, so 404 is rounded down to 50 * 8 = 400. Rounding up
    // would overrun a caller's buffer of the size it asked for.
    EXPECT_EQ(sound.format.buffer_size, 400u);
    EXPECT_EQ(sound.frames, 1000);

    entry_ref ref = RefFor(folder.File("long.wav"));
    BMediaFile file(&ref);
    BMediaTrack* track = file.TrackAt(0);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->DecodedFormat(&request), B_OK);
    // ReadFrames is told no buffer size, so the buffer must hold what DecodedFormat agreed on: 50
    // frames of two floats are exactly these 100.
    std::vector<float> buffer(100);
    int64 frames = 0;
    ASSERT_EQ(track->ReadFrames(buffer.data(), &frames), B_OK);
    EXPECT_EQ(frames, 50);
}

// The open panel's request: raw audio with every field a wildcard.
TEST_F(MediaReadTest, AWildcardRequestGivesTheNearestFormat) {
    const std::tuple<int, int, int, uint32> cases[] = {
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, Raw::B_AUDIO_SHORT},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, Raw::B_AUDIO_FLOAT},
    };
    for (const auto& [sndfile_format, rate, channels, expected] : cases) {
        std::string path = folder.File("wildcard.wav");
        WriteWithSndfile(path, sndfile_format, channels, rate, std::vector<float>(channels * 10));
        media_format request;
        // The type has to be set as well, since it tells which member of the union u is meant.
        request.type = B_MEDIA_RAW_AUDIO;
        request.u.raw_audio = Raw::wildcard;
        DecodedSound sound = ReadWithKit(path, &request);
        ExpectNearestFormat(sound, float(rate), uint32(channels), expected);
        EXPECT_EQ(sound.frames, 10);
    }
}

TEST_F(MediaReadTest, FilesWithMoreThanTwoChannelsGiveTheFirstTwo) {
    constexpr int kFrames = 16;
    struct Case {
        const char* name;
        int subtype;
        uint32 format;
        // The decoded value of a 16-bit sample written by libsndfile.
        double (*expected)(int sample);
    };
    const Case cases[] = {
        {"16", SF_FORMAT_PCM_16, Raw::B_AUDIO_SHORT, [](int sample) { return double(sample); }},
        {"u8", SF_FORMAT_PCM_U8, Raw::B_AUDIO_UCHAR,
         [](int sample) { return double((sample >> 8) + 128); }},
        {"24", SF_FORMAT_PCM_24, Raw::B_AUDIO_INT, [](int sample) { return sample * 65536.0; }},
        // libsndfile stores 16-bit samples in a float file as they are, unscaled.
        {"float", SF_FORMAT_FLOAT, Raw::B_AUDIO_FLOAT, [](int sample) { return double(sample); }},
    };
    // An odd and an even channel count, so that a wrong step from one frame to the next shows in
    // either case.
    for (int channels : {3, 6}) {
        std::vector<short> written;
        for (int frame = 0; frame < kFrames; frame++) {
            // Every channel and frame has a value of its own: 16 frames for each channel, so
            // channel 1 starts where channel 0 ends. The largest, (5 * 16 + 15) * 256 = 24320,
            // still fits a short. The factor 256 leaves the low byte empty, so the 8-bit file
            // loses nothing: channel 1, frame 3 is 19 * 256 = 4864, read from it as 19 + 128 =
            // 147.
            for (int channel = 0; channel < channels; channel++)
                written.push_back(short((channel * 16 + frame) * 256));
        }
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + " in " + std::to_string(channels));
            std::string path = folder.File(std::string(test.name) + ".wav");
            WriteWithSndfile(path, SF_FORMAT_WAV | test.subtype, channels, 44100, written);
            DecodedSound sound = ReadWithKit(path);
            ExpectNearestFormat(sound, 44100, 2, test.format);
            // The stored format still tells how many channels the file has.
            EXPECT_EQ(sound.encoded.u.encoded_audio.output.channel_count, uint32(channels));
            ASSERT_EQ(sound.frames, kFrames);
            for (int frame = 0; frame < kFrames; frame++) {
                for (uint32 channel = 0; channel < 2; channel++) {
                    // The same formula as for writing, for channels 0 and 1 only. A mix of all
                    // channels, or a sample taken from channel 2, would give another number.
                    int sample = (int(channel) * 16 + frame) * 256;
                    double value = sound.Value(frame, channel);
                    EXPECT_EQ(value, test.expected(sample)) << frame << "/" << channel;
                }
            }
        }
    }
}

// Behind every decoded buffer lies one of the file's own frames: for a file of a thousand
// channels it must stay small, whatever buffer is asked for.
TEST_F(MediaReadTest, AFileOfManyChannelsDecodesInBuffersOfBoundedSize) {
    constexpr int kChannels = 1000;
    constexpr int kFrames = 3000;
    const std::string path = folder.File("many.wav");
    WriteWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kChannels, 8000,
                     std::vector<short>(size_t(kChannels) * kFrames, 3));
    // The loader's request (the stored format), then an absurd buffer size.
    for (size_t requested : {size_t(0), size_t(1) << 40}) {
        SCOPED_TRACE(requested);
        media_format request = RawAudio(0, 0, Raw::B_AUDIO_SHORT);
        request.u.raw_audio.buffer_size = requested;
        // Zero is not passed on as a buffer size; it selects the reading without a request.
        DecodedSound sound = requested == 0 ? ReadWithKit(path) : ReadWithKit(path, &request);
        ASSERT_EQ(sound.init, B_OK);
        EXPECT_EQ(sound.encoded.u.encoded_audio.output.channel_count, uint32(kChannels));
        // A decoded frame is two channels of 16 bits, 4 bytes, while the file's own frame has all
        // 1000 channels.
        const size_t buffer_frames = sound.format.buffer_size / 4;
        // Counted at 4 bytes a sample, a frame of the file takes 4000 bytes, so 8 MiB allow at
        // most 2097 frames in a buffer. The 3000 frames therefore need more than one read, and the
        // checks below show that the later ones arrive too.
        EXPECT_LE(buffer_frames * kChannels * 4, size_t(8) << 20);
        EXPECT_EQ(sound.frames, kFrames);
        EXPECT_EQ(sound.At<int16>(kFrames - 1, 1), 3);
    }
}

// A file cut short reads the frames that are there and then says the stream has ended, or that
// it is damaged; it never delivers made-up frames.
TEST_F(MediaReadTest, AStreamShorterThanItsHeaderReadsWhatIsThere) {
    constexpr int kFrames = 20000;
    std::vector<short> written(2 * kFrames);
    // Neighbouring samples differ and stay between -10000 and 9999, so silence, a repeated frame
    // or swapped channels in place of the real data would be noticed.
    for (size_t index = 0; index < written.size(); index++)
        written[index] = short((index * 37) % 20000 - 10000);
    const std::pair<const char*, int> cases[] = {
        {"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"cut.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
    };
    for (const auto& [name, sndfile_format] : cases) {
        SCOPED_TRACE(name);
        std::string path = folder.File(name);
        WriteWithSndfile(path, sndfile_format, 2, 44100, written);
        // Keeps six tenths of the file. For the WAV that is about 48000 of 80000 bytes, near 12000
        // of the 20000 frames.
        ASSERT_EQ(truncate(path.c_str(), std::filesystem::file_size(path) * 6 / 10), 0);
        DecodedSound sound = ReadWithKit(path);
        ASSERT_EQ(sound.init, B_OK);
        EXPECT_GT(sound.frames, 0);
        EXPECT_LT(sound.frames, kFrames);
        EXPECT_LE(sound.frames, sound.header_frames);
        // Where the header still claims every frame, the end is not a plain one.
        EXPECT_EQ(sound.end == B_LAST_BUFFER_ERROR, sound.header_frames == sound.frames);
        for (int64 frame = 0; frame < sound.frames; frame++) {
            // ASSERT ends the test at the first wrong sample; after a shift, nearly every later
            // frame would be reported as well.
            ASSERT_EQ(sound.At<int16>(frame, 0), written[size_t(frame) * 2]) << frame;
            ASSERT_EQ(sound.At<int16>(frame, 1), written[size_t(frame) * 2 + 1]) << frame;
        }
    }
}

// An MPEG stream cut short ends without a decoding error, before the frames its header announces.
// Since that count may be an estimate, an end within a tenth of it is taken as the stream's own.
TEST_F(MediaReadTest, AnMpegStreamEndingWellBeforeItsHeaderSaysItIsDamaged) {
    // The whole file is kept and each case cuts a copy, since truncating destroys what it cuts.
    const std::string original = folder.File("whole.mp3");
    WriteWithSndfile(original, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100,
                     std::vector<float>(2 * 20000, 0.25f));
    // Half the file leaves about 10000 frames missing, far more than a tenth of 20000, and counts
    // as damage. With 0.97 only some 600 are missing, fewer than 2000, and the end is taken as a
    // plain one.
    const std::pair<double, status_t> cases[] = {{0.5, B_BAD_DATA}, {0.97, B_LAST_BUFFER_ERROR}};
    for (const auto& [kept, end] : cases) {
        SCOPED_TRACE(kept);
        const std::string path = folder.File("cut.mp3");
        // The second case finds the first one's copy in place; without this option copy_file would
        // throw.
        std::filesystem::copy_file(original, path,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(truncate(path.c_str(), off_t(double(std::filesystem::file_size(path)) * kept)),
                  0);
        DecodedSound sound = ReadWithKit(path);
        ASSERT_EQ(sound.init, B_OK);
        // The announced count stands at the start of the stream, so cutting the end leaves it
        // unchanged.
        EXPECT_EQ(sound.header_frames, 20000);
        EXPECT_GT(sound.frames, 0);
        EXPECT_LT(sound.frames, 20000);
        EXPECT_EQ(sound.end, end);
    }
}

// What a file's size tells of its frames: an upper bound where every sample takes the same bytes,
// nothing for compressed codecs. A forged header may claim more than that bound.
TEST_F(MediaReadTest, TheFileSizeBoundsTheFramesOfUncompressedCodecsOnly) {
    constexpr int kFrames = 1000;
    const std::vector<float> written(2 * kFrames, 0.125f);
    // The last number is the bytes of a stereo frame, such as 2 * 3 = 6 for 24 bits; 0 marks a
    // codec whose file size gives no bound.
    const std::tuple<const char*, int, int64> cases[] = {
        {"16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4},
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2},
        {"24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 6},
        {"double.au", SF_FORMAT_AU | SF_FORMAT_DOUBLE, 16},
        {"alaw.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, 2},
        {"16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0},
        {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 0},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0},
    };
    for (const auto& [name, sndfile_format, frame_bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = folder.File(name);
        WriteWithSndfile(path, sndfile_format, 2, 44100, written);
        entry_ref ref = RefFor(path);
        BMediaFile file(&ref);
        ASSERT_EQ(file.InitCheck(), B_OK);
        BMediaTrack* track = file.TrackAt(0);
        ASSERT_NE(track, nullptr);
        const int64 file_bytes = int64(std::filesystem::file_size(path));
        // The division takes in the header too, so the bound lies a little above the true count:
        // with 44 bytes of header, 4044 / 4 = 1011 for 1000 frames. A codec without a bound
        // answers -1, which callers must not take for a count.
        EXPECT_EQ(track->MaximumFrames(), frame_bytes == 0 ? -1 : file_bytes / frame_bytes);
        if (frame_bytes != 0) {
            EXPECT_GE(track->MaximumFrames(), track->CountFrames());
        }

        media_file_format format;
        ASSERT_EQ(file.GetFileFormatInfo(&format), B_OK);
        media_file_format listed;
        // The mask removes the sample encoding, leaving the container, by which the file format is
        // looked up.
        ASSERT_TRUE(FindFileFormat(sndfile_format & SF_FORMAT_TYPEMASK, &listed));
        EXPECT_STREQ(format.short_name, listed.short_name);
        EXPECT_EQ(format.sndfile_format, sndfile_format & SF_FORMAT_TYPEMASK);
    }
}

TEST_F(MediaReadTest, WhatIsNoSoundFileFailsInitCheck) {
    folder.WriteFile("text.wav", "This is not a sound file at all, only some words.\n");
    folder.WriteFile("empty.aiff", "");
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first of them, after 8 bytes.
    folder.WriteFile("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    std::filesystem::create_directory(folder.File("folder.wav"));
    // A blocking open of a FIFO for reading waits for a writer, and none ever comes here. The kit
    // has to refuse it without such an open, or the test would hang.
    ASSERT_EQ(mkfifo(folder.File("pipe.wav").c_str(), 0600), 0);
    WriteWithSndfile(folder.File("cut.caf"), SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, 44100,
                     std::vector<short>(2 * 4000, 100));
    // 16000 bytes of samples were written, so most of the file is gone. What remains is still
    // known as a sound file, hence B_BAD_DATA and not B_MEDIA_BAD_FORMAT.
    ASSERT_EQ(truncate(folder.File("cut.caf").c_str(), 2000), 0);
    std::vector<std::pair<const char*, status_t>> cases = {
        {"missing.wav", B_ENTRY_NOT_FOUND},
        {"text.wav", B_MEDIA_BAD_FORMAT},
        {"empty.aiff", B_MEDIA_BAD_FORMAT},
        {"image.png", B_MEDIA_BAD_FORMAT},
        {"folder.wav", B_IS_A_DIRECTORY},
        {"pipe.wav", B_BAD_TYPE},
        {"cut.caf", B_BAD_DATA},
    };
    // Permissions do not hold for the superuser.
    if (geteuid() != 0) {
        // The contents do not matter, as the file cannot be opened once its mode is 0, not even by
        // its owner.
        folder.WriteFile("locked.wav", "RIFF");
        ASSERT_EQ(chmod(folder.File("locked.wav").c_str(), 0), 0);
        cases.push_back({"locked.wav", B_PERMISSION_DENIED});
    }
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        entry_ref ref = RefFor(folder.File(name));
        BMediaFile file(&ref);
        EXPECT_EQ(file.InitCheck(), expected);
        // A file that failed to open must behave as one without tracks, so that a caller gets a
        // null pointer and no half-made track.
        EXPECT_EQ(file.CountTracks(), 0);
        EXPECT_EQ(file.TrackAt(0), nullptr);
    }
    BMediaFile no_file(nullptr);
    EXPECT_EQ(no_file.InitCheck(), B_BAD_VALUE);
}

// The steps build on each other: the track is left at its end and set to float before it is
// released, so taking it again proves that both the position and the format start over.
TEST_F(MediaReadTest, TracksSeekAndStartOverWhenTakenAgain) {
    std::vector<short> written(3000);
    for (size_t index = 0; index < written.size(); index++)
        written[index] = short(index);
    WriteWithSndfile(folder.File("ramp.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, written);
    entry_ref ref = RefFor(folder.File("ramp.wav"));
    BMediaFile file(&ref);
    ASSERT_EQ(file.InitCheck(), B_OK);
    EXPECT_EQ(file.TrackAt(1), nullptr);
    BMediaTrack* track = file.TrackAt(0);
    ASSERT_NE(track, nullptr);
    // Room for all 3000 frames in one read, as the checks below expect them to arrive together.
    // Each sample equals its frame number, so the first value of a buffer tells where the reading
    // began.
    std::vector<int16> buffer(8192);
    media_header header;

    int64 frame = 1000;
    ASSERT_EQ(track->SeekToFrame(&frame), B_OK);
    int64 frames = 0;
    ASSERT_EQ(track->ReadFrames(buffer.data(), &frames, &header), B_OK);
    EXPECT_EQ(frames, 2000);
    EXPECT_EQ(buffer[0], 1000);
    // Frame 1000 at 8000 frames a second starts at 0.125 s, given in microseconds.
    EXPECT_EQ(header.start_time, 125000);

    frame = 5000;
    ASSERT_EQ(track->SeekToFrame(&frame), B_OK);
    // A position beyond the end is moved to the end and written back, so the caller learns where
    // the track really stands.
    EXPECT_EQ(frame, 3000);
    EXPECT_EQ(track->ReadFrames(buffer.data(), &frames), B_LAST_BUFFER_ERROR);
    EXPECT_EQ(frames, 0);

    media_format request = RawAudio(0, 0, Raw::B_AUDIO_FLOAT);
    ASSERT_EQ(track->DecodedFormat(&request), B_OK);
    int other = 0;
    // A pointer the file never gave out. It must be recognised by its address alone, as there is
    // no track behind it to look into.
    EXPECT_EQ(file.ReleaseTrack(reinterpret_cast<BMediaTrack*>(&other)), B_BAD_VALUE);
    EXPECT_EQ(file.ReleaseTrack(track), B_OK);
    EXPECT_EQ(file.ReleaseTrack(track), B_BAD_VALUE);
    // A released track can still be asked, as long as the file is open.
    media_format encoded;
    EXPECT_EQ(track->EncodedFormat(&encoded), B_OK);
    track = file.TrackAt(0);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->ReadFrames(buffer.data(), &frames), B_OK);
    EXPECT_EQ(frames, 3000);
    // Had the position stayed at the end, nothing would be read; had the float format stayed,
    // these samples would not match their frame numbers as 16-bit integers.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[2999], 2999);
    EXPECT_EQ(track->WriteFrames(buffer.data(), 1), B_NOT_ALLOWED);
    EXPECT_EQ(file.CloseFile(), B_OK);
    EXPECT_EQ(file.CountTracks(), 0);
}

} // namespace
