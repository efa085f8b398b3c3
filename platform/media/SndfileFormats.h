#pragma once

#include <MediaFormats.h>

#include <sndfile.h>

// libsndfile's lists of file formats (its major formats) and codecs (its subtypes), the raw
// sample format each codec decodes to, and the raw formats the kit takes.
class SndfileFormats {
public:
    static int32 CountMajors();
    static int32 CountSubtypes();
    // False past the end of the list.
    static bool GetMajor(int32 index, SF_FORMAT_INFO* info);
    static bool GetSubtype(int32 index, SF_FORMAT_INFO* info);
    // A file format or codec under its libsndfile name.
    static media_file_format FileFormat(const SF_FORMAT_INFO& major);
    static media_codec_info CodecInfo(int subtype);
    static bool IsMajor(int major);
    // The raw sample format nearest to what a codec stores: integers as wide as the stored ones
    // (24 bits widened to 32), floats for float data and for every lossy codec.
    static uint32 NearestRawFormat(int subtype);
    // The bits of a sample that a codec keeps exactly: those of the linear codecs (PCM, float,
    // DWVW, DPCM, ALAC), 0 for every codec that keeps an approximation.
    static uint32 ExactBits(int subtype);

    // Codecs that do not keep the waveform, only its sound (MP3 and the other MPEG layers,
    // Vorbis, Opus).
    static bool IsLossy(int subtype);
    // Codecs that store a companded or predicted step, whose encoders take the most negative
    // integer sample for positive full scale.
    static bool HasAsymmetricEncoder(int subtype);

    // One of the five sample formats of raw audio.
    static bool IsSampleFormat(uint32 format);
    // The raw audio a format describes: raw audio itself, what encoded audio decodes to, and
    // the wildcard for any other format or none.
    static const media_raw_audio_format& RawPart(const media_format* format);
};

// The status code for one of libsndfile's error numbers: this is where the media kit translates
// them.
status_t status_from_sndfile(int error);
