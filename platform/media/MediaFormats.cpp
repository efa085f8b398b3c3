/*
 * Lists what can be written by walking libsndfile's major formats and subtypes and keeping those
 * for which a trial encode succeeds. The cookie is an index into libsndfile's tables, not a count
 * of results: refused entries are stepped over, and it is left one past the entry returned. The
 * file format list asks the codec list for a first codec, so both rest on the same trial.
 */
#include <MediaFormats.h>

#include <EncoderTrial.h>
#include <SndfileFormats.h>

#include <cmath>
#include <vector>

namespace {

const int32 kWildcardRates[] = {44100, 48000};
const int32 kWildcardChannelCounts[] = {2, 1};

template <size_t Size>
std::vector<int32> ChosenOrWildcard(double chosen, const int32 (&wildcard)[Size]) {
    // Zero, negative numbers and NaN fail this test and count as a wildcard; a rate of 44100.4 is
    // tried as 44100.
    if (chosen >= 1 && chosen <= INT32_MAX)
        return {int32(std::lround(chosen))};
    return std::vector<int32>(std::begin(wildcard), std::end(wildcard));
}

bool IsOfferedFor(int sndfile_format, const media_raw_audio_format& input) {
    // With both values open the order is 44100/2, 44100/1, 48000/2, 48000/1, and the first success
    // ends the search.
    for (int32 rate : ChosenOrWildcard(input.frame_rate, kWildcardRates)) {
        for (int32 channels : ChosenOrWildcard(input.channel_count, kWildcardChannelCounts)) {
            if (EncoderTrial::Succeeds(sndfile_format, rate, channels))
                return true;
        }
    }
    return false;
}

bool IsRawAudioInput(const media_format* input) {
    return input == nullptr || input->type == B_MEDIA_RAW_AUDIO ||
           input->type == B_MEDIA_UNKNOWN_TYPE || input->type == B_MEDIA_NO_TYPE;
}

} // namespace

status_t get_next_file_format(int32* cookie, media_file_format* format) {
    if (cookie == nullptr || format == nullptr || *cookie < 0)
        return B_BAD_VALUE;
    SF_FORMAT_INFO major{};
    for (; SndfileFormats::GetMajor(*cookie, &major); (*cookie)++) {
        media_file_format candidate = SndfileFormats::FileFormat(major);
        int32 codec_cookie = 0;
        media_format output;
        media_codec_info codec;
        // The codec cookie starts again at 0 for each major format, and one offered codec is
        // enough.
        if (get_next_encoder(&codec_cookie, &candidate, nullptr, &output, &codec) != B_OK)
            continue;
        *format = candidate;
        (*cookie)++;
        return B_OK;
    }
    return B_BAD_INDEX;
}

status_t get_next_encoder(int32* cookie, const media_file_format* file_format,
                          const media_format* input, media_format* output,
                          media_codec_info* codec) {
    if (cookie == nullptr || file_format == nullptr || output == nullptr || codec == nullptr ||
        *cookie < 0)
        return B_BAD_VALUE;
    if (!IsRawAudioInput(input))
        return B_MEDIA_BAD_FORMAT;
    const media_raw_audio_format& raw_input = SndfileFormats::RawPart(input);
    SF_FORMAT_INFO subtype{};
    for (; SndfileFormats::GetSubtype(*cookie, &subtype); (*cookie)++) {
        // The mask keeps the container's bits alone, so a subtype in the caller's format cannot
        // mix with the one being tried.
        int sndfile_format = (file_format->sndfile_format & SF_FORMAT_TYPEMASK) | subtype.format;
        if (!IsOfferedFor(sndfile_format, raw_input))
            continue;
        *codec = SndfileFormats::CodecInfo(subtype.format);
        *output = media_format();
        output->type = B_MEDIA_ENCODED_AUDIO;
        // Rate and channel count are handed back as given, so a wildcard stays a wildcard.
        output->u.encoded_audio.output = raw_input;
        // The samples the codec keeps, as raw audio: what a caller compares with its own.
        output->u.encoded_audio.output.format = SndfileFormats::NearestRawFormat(subtype.format);
        output->u.encoded_audio.encoding = uint32(subtype.format);
        output->u.encoded_audio.exact_bits = SndfileFormats::ExactBits(subtype.format);
        (*cookie)++;
        return B_OK;
    }
    return B_BAD_INDEX;
}
