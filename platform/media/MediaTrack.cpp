/*
 * Forwards track calls to a reader or a writer and answers codec questions from the subtype. A
 * null reader means that the track is being written, a null writer that it is being read, and
 * calls meant for the other direction return B_NOT_ALLOWED. Queries that serve both directions
 * fall back to the writer without a check, so one of the two must be set.
 */
#include <MediaTrack.h>

#include <SndfileFormats.h>
#include <SndfileReader.h>
#include <SndfileWriter.h>

namespace {

bool IsVideo(media_type type) {
    return type == B_MEDIA_RAW_VIDEO || type == B_MEDIA_ENCODED_VIDEO;
}

} // namespace

// Both pointers are borrowed: the track deletes neither, so they must outlive it.
BMediaTrack::BMediaTrack(SndfileReader* reader, SndfileWriter* writer, int subtype)
    : reader(reader), writer(writer), subtype(subtype) {}

status_t BMediaTrack::EncodedFormat(media_format* format) const {
    if (format == nullptr)
        return B_BAD_VALUE;
    *format = media_format();
    format->type = B_MEDIA_ENCODED_AUDIO;
    // For a file with six channels this reports six, while DecodedFormat answers with the two that
    // ReadFrames delivers.
    format->u.encoded_audio.output = reader != nullptr ? reader->StoredFormat() : writer->Format();
    format->u.encoded_audio.encoding = uint32(subtype);
    format->u.encoded_audio.exact_bits = SndfileFormats::ExactBits(subtype);
    return B_OK;
}

status_t BMediaTrack::DecodedFormat(media_format* format) {
    if (format == nullptr)
        return B_BAD_VALUE;
    if (reader == nullptr)
        return B_NOT_ALLOWED;
    if (IsVideo(format->type))
        return B_MEDIA_BAD_FORMAT;
    // The request must be read before the next line clears the struct that carries it.
    reader->SetFormat(SndfileFormats::RawPart(format));
    *format = media_format();
    format->type = B_MEDIA_RAW_AUDIO;
    format->u.raw_audio = reader->Format();
    return B_OK;
}

status_t BMediaTrack::GetCodecInfo(media_codec_info* codec) const {
    if (codec == nullptr)
        return B_BAD_VALUE;
    *codec = SndfileFormats::CodecInfo(subtype);
    return B_OK;
}

int64 BMediaTrack::CountFrames() const {
    return reader != nullptr ? reader->CountFrames() : writer->CountFrames();
}

int64 BMediaTrack::MaximumFrames() const {
    return reader != nullptr ? reader->MaximumFrames() : -1;
}

status_t BMediaTrack::ReadFrames(void* buffer, int64* frame_count, media_header* header) {
    if (reader == nullptr)
        return B_NOT_ALLOWED;
    return reader->Read(buffer, frame_count, header);
}

status_t BMediaTrack::SeekToFrame(int64* frame) {
    if (reader == nullptr)
        return B_NOT_ALLOWED;
    return reader->Seek(frame);
}

status_t BMediaTrack::WriteFrames(const void* frames, int32 frame_count) {
    if (writer == nullptr)
        return B_NOT_ALLOWED;
    return writer->Write(frames, frame_count);
}

status_t BMediaTrack::Flush() {
    if (writer == nullptr)
        return B_NOT_ALLOWED;
    return writer->Flush();
}
