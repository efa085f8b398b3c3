/*
 * Decodes a folder of sample WAV files through the media kit and checks that each one either
 * yields the exact wave it holds or refuses to open. The table kReadable gives the expected result
 * for the readable files, while the test walks the disk and looks up what it meets there. A listed
 * file goes through ReadWithKit and then ExpectWave, which compares format, frame counts and
 * samples. An unlisted one has to fail and must not lie in the valid folder. A final count notices
 * table entries whose file is gone.
 */
#include "SoundFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using Raw = media_raw_audio_format;

// Every sound in the folder is the same square wave: four frames low, four frames high, the
// same in every channel.
struct Wave {
    // The format the kit delivers, which need not be the one stored: the entries named float_64
    // expect kFloat as well.
    uint32 format;
    // A double holds these 8-bit, 16-bit, 32-bit and float levels exactly, so one pair of fields
    // serves the formats and samples are compared without a tolerance.
    double low;
    double high;
};

// Unsigned samples have their middle at 128, so the low level lies 40 below it and the high level
// 39 above.
constexpr Wave kUnsigned8 = {Raw::B_AUDIO_UCHAR, 88, 167};
constexpr Wave kShort = {Raw::B_AUDIO_SHORT, -10000, 10000};
// A 24-bit sample arrives in the upper three bytes of a 32-bit integer, hence the factor 256:
// 1000000 is delivered as 256000000.
constexpr Wave kInt24 = {Raw::B_AUDIO_INT, -1000000 * 256.0, 1000000 * 256.0};
constexpr Wave kInt32 = {Raw::B_AUDIO_INT, -1000000000, 1000000000};
constexpr Wave kFloat = {Raw::B_AUDIO_FLOAT, -0.5, 0.5};

// The expected result for one file. The file field is the lookup key, so it must match the
// group/name string built in the test character for character.
struct Readable {
    const char* file;
    uint32 channels;
    Wave wave;
    // Frames, not samples: 2240 frames in stereo are 4480 samples. The odd count 2241 in 8-bit
    // mono makes sure that the padding byte after the data is not taken for sound.
    int64 frames;
    // Entries that leave the rate out get 44100, which works because it is the last field.
    float rate = 44100;
};

// The files the kit reads, with the channels it offers (the first two of more) and the frames
// there are. Every other file of the folder must fail InitCheck.
const Readable kReadable[] = {
    // Valid files: all of them.
    {"valid/extensible_20_pcm_16_44100_speaker_mapping_overflow.wav", 2, kShort, 2240},
    {"valid/extensible_format_chunk_oversized_extension.wav", 1, kUnsigned8, 2240},
    {"valid/extensible_format_chunk_oversized_extension_and_extra_bytes.wav", 1, kUnsigned8, 2240},
    {"valid/extensible_format_chunk_with_extra_bytes.wav", 1, kUnsigned8, 2240},
    {"valid/extensible_mono_float_32_44100.wav", 1, kFloat, 2240},
    {"valid/extensible_mono_float_64_44100.wav", 1, kFloat, 2240},
    {"valid/extensible_mono_pcm_16_44100.wav", 1, kShort, 2240},
    {"valid/extensible_mono_pcm_16_44100_non_default_speaker_mapping.wav", 1, kShort, 2240},
    {"valid/extensible_mono_pcm_24_44100.wav", 1, kInt24, 2240},
    {"valid/extensible_mono_pcm_32_44100.wav", 1, kInt32, 2240},
    {"valid/extensible_mono_pcm_8_44100.wav", 1, kUnsigned8, 2240},
    {"valid/extensible_stereo_float_32_44100.wav", 2, kFloat, 2240},
    {"valid/extensible_stereo_float_64_44100.wav", 2, kFloat, 2240},
    {"valid/extensible_stereo_pcm_16_44100.wav", 2, kShort, 2240},
    {"valid/extensible_stereo_pcm_16_44100_center_right_speakers.wav", 2, kShort, 2240},
    {"valid/extensible_stereo_pcm_16_44100_more_speakers_than_channels.wav", 2, kShort, 2240},
    {"valid/extensible_stereo_pcm_16_44100_more_speakers_than_defined_by_spec.wav", 2, kShort,
     2240},
    {"valid/extensible_stereo_pcm_16_44100_only_undefined_high_bit_speakers.wav", 2, kShort, 2240},
    {"valid/extensible_stereo_pcm_24_44100.wav", 2, kInt24, 2240},
    {"valid/extensible_stereo_pcm_24_44100_incomplete_speaker_mapping.wav", 2, kInt24, 2240},
    {"valid/extensible_stereo_pcm_24_44100_no_speaker_mapping.wav", 2, kInt24, 2240},
    {"valid/extensible_stereo_pcm_32_44100.wav", 2, kInt32, 2240},
    {"valid/extensible_stereo_pcm_8_44100.wav", 2, kUnsigned8, 2240},
    {"valid/extensible_tri_float_32_44100.wav", 2, kFloat, 2240},
    {"valid/extensible_tri_float_64_44100.wav", 2, kFloat, 2240},
    {"valid/extensible_tri_pcm_16_44100.wav", 2, kShort, 2240},
    {"valid/extensible_tri_pcm_16_44100_custom_speaker_mapping.wav", 2, kShort, 2240},
    {"valid/extensible_tri_pcm_24_44100.wav", 2, kInt24, 2240},
    {"valid/extensible_tri_pcm_32_44100.wav", 2, kInt32, 2240},
    {"valid/extensible_tri_pcm_8_44100.wav", 2, kUnsigned8, 2240},
    {"valid/float_format_chunk_missing_extension_size.wav", 1, kFloat, 2240},
    {"valid/float_format_chunk_oversized_extension.wav", 1, kFloat, 2240},
    {"valid/float_format_chunk_oversized_extension_and_extra_bytes.wav", 1, kFloat, 2240},
    {"valid/float_format_chunk_with_extra_bytes.wav", 1, kFloat, 2240},
    {"valid/format_chunk_extra_bytes_with_odd_size_and_padding_byte.wav", 1, kUnsigned8, 2240},
    {"valid/format_chunk_with_extra_byte_and_padding_byte.wav", 1, kUnsigned8, 2240},
    {"valid/format_chunk_with_extra_bytes.wav", 1, kUnsigned8, 2240},
    {"valid/mono_float_32_44100.wav", 1, kFloat, 2240},
    {"valid/mono_float_64_44100.wav", 1, kFloat, 2240},
    {"valid/mono_pcm_16_44100.wav", 1, kShort, 2240},
    {"valid/mono_pcm_16_44100_junk_chunk_final_chunk_missing_padding_byte.wav", 1, kShort, 2240},
    {"valid/mono_pcm_16_44100_junk_chunk_with_padding_byte.wav", 1, kShort, 2240},
    {"valid/mono_pcm_16_44100_with_extension.wav", 1, kShort, 2240},
    {"valid/mono_pcm_24_44100.wav", 1, kInt24, 2240},
    {"valid/mono_pcm_32_44100.wav", 1, kInt32, 2240},
    {"valid/mono_pcm_8_44100.wav", 1, kUnsigned8, 2240},
    {"valid/mono_pcm_8_44100_with_padding_byte.wav", 1, kUnsigned8, 2241},
    {"valid/no_samples.wav", 1, kUnsigned8, 0},
    {"valid/stereo_float_32_44100.wav", 2, kFloat, 2240},
    {"valid/stereo_float_64_44100.wav", 2, kFloat, 2240},
    {"valid/stereo_pcm_16_44100.wav", 2, kShort, 2240},
    {"valid/stereo_pcm_24_44100.wav", 2, kInt24, 2240},
    {"valid/stereo_pcm_32_44100.wav", 2, kInt32, 2240},
    {"valid/stereo_pcm_8_44100.wav", 2, kUnsigned8, 2240},
    {"valid/tri_float_32_44100.wav", 2, kFloat, 2240},
    {"valid/tri_float_64_44100.wav", 2, kFloat, 2240},
    {"valid/tri_pcm_16_44100.wav", 2, kShort, 2240},
    {"valid/tri_pcm_24_44100.wav", 2, kInt24, 2240},
    {"valid/tri_pcm_32_44100.wav", 2, kInt32, 2240},
    {"valid/tri_pcm_8_44100.wav", 2, kUnsigned8, 2240},
    {"valid/with_multiple_smpl_chunks_after_data_chunk.wav", 1, kUnsigned8, 2240},
    {"valid/with_multiple_smpl_chunks_before_and_after_data_chunk.wav", 1, kUnsigned8, 2240},
    {"valid/with_multiple_smpl_chunks_before_data_chunk.wav", 1, kUnsigned8, 2240},
    {"valid/with_smpl_chunk_after_data_chunk.wav", 2, kShort, 2240},
    {"valid/with_smpl_chunk_after_data_chunk_and_data_chunk_has_padding_byte.wav", 1, kUnsigned8,
     2241},
    {"valid/with_smpl_chunk_before_data_chunk.wav", 2, kShort, 2240},
    {"valid/with_smpl_chunk_no_loops.wav", 2, kShort, 2240},
    {"valid/with_smpl_chunk_with_extra_unused_bytes.wav", 2, kShort, 2240},
    {"valid/with_smpl_chunk_with_fields_out_of_range.wav", 2, kShort, 2240},
    {"valid/with_smpl_chunk_with_sampler_specific_data.wav", 2, kShort, 2240},
    // Invalid files that libsndfile still reads honestly: a data chunk that is empty or shorter
    // than its size (the frames that are there), a float format chunk one byte short whose
    // padding byte completes it, and broken sampler chunks beside sound that is intact. The
    // others (bad headers, missing or malformed chunks) fail.
    {"invalid/data_chunk_has_incomplete_chunk_size.wav", 1, kUnsigned8, 0},
    {"invalid/data_chunk_truncated.wav", 1, kUnsigned8, 2240},
    {"invalid/float_format_chunk_extension_size_incomplete_with_padding_byte.wav", 1, kFloat, 2240},
    {"invalid/smpl_chunk_loop_count_too_high.wav", 2, kShort, 2240},
    {"invalid/smpl_chunk_truncated.wav", 2, kShort, 2240},
    {"invalid/smpl_chunk_truncated_sampler_specific_data.wav", 2, kShort, 2240},
    // Unsupported files that are valid and read as what they hold: a 32-bit container whose
    // samples use all 32 bits, and A-law, 20-bit and ADPCM files without frames. A zero channel
    // count or rate, an unknown format GUID and broken extensions fail.
    {"unsupported/extensible_container_size_bigger_than_sample_size.wav", 1, kInt32, 2240},
    {"unsupported/unsupported_audio_format.wav", 2, kFloat, 0},
    {"unsupported/unsupported_bits_per_sample.wav", 2, kInt24, 0},
    {"unsupported/unsupported_format_code_with_extension.wav", 1, kFloat, 0, 11025},
    {"unsupported/unsupported_format_code_with_extension_and_extra_bytes.wav", 1, kFloat, 0, 11025},
    {"unsupported/unsupported_format_code_with_oversized_extension.wav", 1, kFloat, 0, 11025},
    {"unsupported/unsupported_format_code_with_oversized_extension_and_extra_bytes.wav", 1, kFloat,
     0, 11025},
};

// Checks an opened file against its table entry. A wrong format is reported and checking goes on,
// while a wrong frame count or sample ends this function. A fatal assertion returns only from the
// function it stands in, so the caller still goes on to the next file.
void ExpectWave(const DecodedSound& sound, const Readable& expected) {
    EXPECT_EQ(sound.format.channel_count, expected.channels);
    EXPECT_EQ(sound.format.format, expected.wave.format);
    EXPECT_EQ(sound.format.frame_rate, expected.rate);
    // header_frames and the decoded frames must both equal the table's number, so a file that is
    // cut short cannot announce more than it delivers.
    EXPECT_EQ(sound.header_frames, expected.frames);
    // Fatal, because the loop below takes its bound from sound.frames and would otherwise cover
    // the wrong range.
    ASSERT_EQ(sound.frames, expected.frames);
    // Reading must stop with B_LAST_BUFFER_ERROR, in files without frames too, which tells the end
    // of the sound from another read error.
    EXPECT_EQ(sound.end, B_LAST_BUFFER_ERROR);
    for (int64 frame = 0; frame < sound.frames; frame++) {
        // The wave repeats after eight frames: frames 0 to 3 divide to 0 and are low, 4 to 7
        // divide to 1 and are high, and frame 8 is low again. With 2241 frames the last one, 2240,
        // divides to 560 and must be low.
        double wanted = (frame / 4) % 2 == 0 ? expected.wave.low : expected.wave.high;
        for (uint32 channel = 0; channel < sound.format.channel_count; channel++)
            ASSERT_EQ(sound.Value(frame, channel), wanted) << frame << "/" << channel;
    }
}

TEST(WavefileFixtureTest, EveryFileReadsHonestlyOrFailsCleanly) {
    const std::string folder = std::string(VEXO_TEST_DATA_DIR) + "/wavefile/";
    // The pointers lead into kReadable, which outlives the map. A name listed twice would take one
    // slot here and leave found short of the table's size.
    std::map<std::string, const Readable*> readable;
    for (const Readable& entry : kReadable)
        readable[entry.file] = &entry;
    size_t found = 0;
    // A missing group folder makes directory_iterator throw, which fails the test.
    for (const char* group : {"valid", "invalid", "unsupported"}) {
        for (const auto& item : std::filesystem::directory_iterator(folder + group)) {
            if (item.path().extension() != ".wav")
                continue;
            // The slash is added by hand so that the key has the table's form, as in
            // "valid/no_samples.wav".
            std::string name = std::string(group) + "/" + item.path().filename().string();
            SCOPED_TRACE(name);
            // Decoding comes before the lookup because unlisted files have to be tried as well.
            DecodedSound sound = ReadWithKit(item.path().string());
            auto entry = readable.find(name);
            if (entry == readable.end()) {
                // The conversion to std::string compares the text instead of the pointers. A valid
                // file without an entry is a failure even when the kit refuses it.
                EXPECT_NE(std::string(group), "valid");
                // B_OK is zero and the kit's error codes are negative, so whichever error comes
                // back is accepted.
                EXPECT_LT(sound.init, B_OK);
                continue;
            }
            found++;
            // This assertion stands in the test body, so a listed file that does not open ends the
            // whole walk.
            ASSERT_EQ(sound.init, B_OK);
            ExpectWave(sound, *entry->second);
        }
    }
    // The walk cannot meet an entry whose file is missing from the disk, so only this count
    // reveals it.
    EXPECT_EQ(found, std::size(kReadable));
}

} // namespace
