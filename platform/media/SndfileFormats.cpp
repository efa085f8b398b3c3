/*
 * Asks libsndfile for its lists of major formats and subtypes, turns the entries into the media
 * kit's records, and sorts subtypes by how they store a sample. The queries pass sf_command no
 * file and nothing is cached, so each call asks the library again. GetMajor and GetSubtype share
 * one reordering helper, and IsMajor walks the same reordered list. The switches over subtypes
 * mask their argument first, so a full format code works as well as a bare subtype; SndfileReader
 * and SndfileWriter choose raw layouts and sample paths by them.
 */
#include <SndfileFormats.h>

#include <cctype>
#include <cstdio>

namespace {

// snprintf cuts a name that is too long and still ends it with a null character; a null pointer
// gives an empty string.
template <size_t Size> void CopyName(char (&target)[Size], const char* name) {
    snprintf(target, Size, "%s", name != nullptr ? name : "");
}

// The name in lower case, every run of other characters turned into one dash.
template <size_t Size> void CopyShortName(char (&target)[Size], const char* name) {
    size_t length = 0;
    bool dash_pending = false;
    for (const char* character = name; character != nullptr && *character != '\0'; character++) {
        // std::isalnum is undefined for negative values, which a byte above 127 would give where
        // plain char is signed.
        unsigned char letter = static_cast<unsigned char>(*character);
        if (!std::isalnum(letter)) {
            // A separator only marks a dash as due, and one before the first letter marks nothing,
            // so no name starts or ends with a dash: "WAV (Microsoft)" gives "wav-microsoft".
            dash_pending = length > 0;
            continue;
        }
        // The dash needs room for itself, the letter after it and the final null character, so a
        // name cut short cannot end in a dash.
        if (dash_pending && length + 1 < Size - 1)
            target[length++] = '-';
        dash_pending = false;
        if (length + 1 < Size)
            target[length++] = char(std::tolower(letter));
    }
    target[length] = '\0';
}

int32 Count(int command) {
    int count = 0;
    sf_command(nullptr, command, &count, sizeof(count));
    return count;
}

bool GetInfo(int count_command, int info_command, int32 index, SF_FORMAT_INFO* info) {
    if (index < 0 || index >= Count(count_command))
        return false;
    // The field carries the index in and the format code out.
    info->format = index;
    return sf_command(nullptr, info_command, info, sizeof(*info)) == 0;
}

// The library's list with one entry moved to the front: what most users save, so that menus
// listing the formats and codecs start with it (WAV, 16-bit PCM) rather than with the first
// name in the alphabet (AIFF, signed 8-bit).
bool GetInfoPreferredFirst(int count_command, int info_command, int preferred, int32 index,
                           SF_FORMAT_INFO* info) {
    int32 preferred_index = -1;
    SF_FORMAT_INFO candidate{};
    for (int32 entry = 0; GetInfo(count_command, info_command, entry, &candidate); entry++) {
        if (candidate.format == preferred) {
            preferred_index = entry;
            break;
        }
    }
    // With the preferred entry at 2, indices 0, 1, 2 and 3 map to 2, 0, 1 and 3, so every entry
    // still appears once. A negative index stays negative and one past the end stays past it, so
    // GetInfo refuses both. When the library lacks the preferred entry, its own order stands.
    int32 library_index = index;
    if (preferred_index >= 0)
        library_index = index == 0 ? preferred_index : index - (index <= preferred_index ? 1 : 0);
    return GetInfo(count_command, info_command, library_index, info);
}

} // namespace

int32 SndfileFormats::CountMajors() {
    return Count(SFC_GET_FORMAT_MAJOR_COUNT);
}

int32 SndfileFormats::CountSubtypes() {
    return Count(SFC_GET_FORMAT_SUBTYPE_COUNT);
}

bool SndfileFormats::GetMajor(int32 index, SF_FORMAT_INFO* info) {
    return GetInfoPreferredFirst(SFC_GET_FORMAT_MAJOR_COUNT, SFC_GET_FORMAT_MAJOR, SF_FORMAT_WAV,
                                 index, info);
}

bool SndfileFormats::GetSubtype(int32 index, SF_FORMAT_INFO* info) {
    return GetInfoPreferredFirst(SFC_GET_FORMAT_SUBTYPE_COUNT, SFC_GET_FORMAT_SUBTYPE,
                                 SF_FORMAT_PCM_16, index, info);
}

media_file_format SndfileFormats::FileFormat(const SF_FORMAT_INFO& major) {
    media_file_format format;
    CopyName(format.pretty_name, major.name);
    CopyShortName(format.short_name, major.name);
    CopyName(format.file_extension, major.extension);
    format.sndfile_format = major.format & SF_FORMAT_TYPEMASK;
    return format;
}

media_codec_info SndfileFormats::CodecInfo(int subtype) {
    SF_FORMAT_INFO info{};
    // With major bits left in, the library would describe the file format instead of the codec.
    info.format = subtype & SF_FORMAT_SUBMASK;
    // An unknown subtype gets empty names, since both copies below accept null.
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof(info)) != 0)
        info.name = nullptr;
    media_codec_info codec;
    CopyName(codec.pretty_name, info.name);
    CopyShortName(codec.short_name, info.name);
    codec.sndfile_subtype = info.format;
    return codec;
}

// Ends when GetMajor runs past the list. Each step searches for the preferred entry again, so the
// walk costs more than one pass.
bool SndfileFormats::IsMajor(int major) {
    SF_FORMAT_INFO info{};
    for (int32 index = 0; GetMajor(index, &info); index++) {
        if (info.format == (major & SF_FORMAT_TYPEMASK))
            return true;
    }
    return false;
}

uint32 SndfileFormats::NearestRawFormat(int subtype) {
    switch (subtype & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
        return media_raw_audio_format::B_AUDIO_UCHAR;
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_DPCM_8:
        return media_raw_audio_format::B_AUDIO_CHAR;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_DWVW_12:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_ALAC_16:
        return media_raw_audio_format::B_AUDIO_SHORT;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_32:
        return media_raw_audio_format::B_AUDIO_INT;
    // Doubles also end here and lose precision, as raw audio has no 64-bit sample format.
    default:
        return media_raw_audio_format::B_AUDIO_FLOAT;
    }
}

// Counts the stored precision, not the width of the raw format: ALAC_20 gives 20 although
// NearestRawFormat widens it to B_AUDIO_INT, and a double gives 64 although its raw format is
// float.
uint32 SndfileFormats::ExactBits(int subtype) {
    switch (subtype & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_DPCM_8:
        return 8;
    case SF_FORMAT_DWVW_12:
        return 12;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_ALAC_16:
        return 16;
    case SF_FORMAT_ALAC_20:
        return 20;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

bool SndfileFormats::IsLossy(int subtype) {
    switch (subtype & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
        return true;
    default:
        return false;
    }
}

// Shares no subtype with IsLossy, so a codec that SndfileWriter feeds with floats never needs the
// symmetric integer range too.
bool SndfileFormats::HasAsymmetricEncoder(int subtype) {
    switch (subtype & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_VOX_ADPCM:
    case SF_FORMAT_G721_32:
    case SF_FORMAT_G723_24:
    case SF_FORMAT_G723_40:
    case SF_FORMAT_NMS_ADPCM_16:
    case SF_FORMAT_NMS_ADPCM_24:
    case SF_FORMAT_NMS_ADPCM_32:
    case SF_FORMAT_GSM610:
        return true;
    default:
        return false;
    }
}

bool SndfileFormats::IsSampleFormat(uint32 format) {
    switch (format) {
    case media_raw_audio_format::B_AUDIO_FLOAT:
    case media_raw_audio_format::B_AUDIO_INT:
    case media_raw_audio_format::B_AUDIO_SHORT:
    case media_raw_audio_format::B_AUDIO_UCHAR:
    case media_raw_audio_format::B_AUDIO_CHAR:
        return true;
    default:
        return false;
    }
}

// The reference points into the caller's format or at the shared wildcard, so it must not outlive
// that format. The type is checked first because it tells which member of the union is valid.
const media_raw_audio_format& SndfileFormats::RawPart(const media_format* format) {
    if (format == nullptr)
        return media_raw_audio_format::wildcard;
    if (format->type == B_MEDIA_ENCODED_AUDIO)
        return format->u.encoded_audio.output;
    if (format->type == B_MEDIA_RAW_AUDIO)
        return format->u.raw_audio;
    return media_raw_audio_format::wildcard;
}

status_t status_from_sndfile(int error) {
    switch (error) {
    case SF_ERR_NO_ERROR:
        return B_OK;
    case SF_ERR_UNRECOGNISED_FORMAT:
    case SF_ERR_UNSUPPORTED_ENCODING:
        return B_MEDIA_BAD_FORMAT;
    case SF_ERR_SYSTEM:
        return B_IO_ERROR;
    default:
        // Malformed files and the library's many internal codes for them.
        return B_BAD_DATA;
    }
}
