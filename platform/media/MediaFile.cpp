/*
 * Opens a sound file for reading or writes a new one, and lends out its single track. Reading
 * opens the path with libsndfile at once and hands the handle to an SndfileReader. Writing goes in
 * steps: the constructor prepares a ReplacementFile, CreateTrack opens the encoder on its
 * descriptor, and CloseFile finishes the sound data before committing or abandoning the
 * replacement. The status field carries failures from the constructors, which cannot return them,
 * to the later calls.
 */
#include <MediaFile.h>

#include <EncoderTrial.h>
#include <MediaTrack.h>
#include <ReplacementFile.h>
#include <SndfileFormats.h>
#include <SndfileReader.h>
#include <SndfileWriter.h>

#include <EntryRef.h>
#include <StorageDefs.h>

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Taking the array by reference keeps its size, so sizeof gives the whole buffer and not a
// pointer's size.
status_t GetPath(const entry_ref* ref, char (&path)[B_PATH_NAME_LENGTH]) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    status_t status = ref->get_path(path, sizeof(path));
    if (status == B_OK && path[0] == '\0')
        return B_BAD_VALUE;
    return status;
}

// Only regular files are opened: a folder or a pipe would fail, or block, deep in libsndfile.
// Opening the file once here names why it cannot be read (permission denied), which libsndfile
// reports only as a system error. *bytes is the file's size.
status_t CheckReadableFile(const char* path, int64* bytes) {
    struct stat info;
    if (stat(path, &info) != 0)
        return status_from_errno(errno);
    if (S_ISDIR(info.st_mode))
        return B_IS_A_DIRECTORY;
    if (!S_ISREG(info.st_mode))
        return B_BAD_TYPE;
    // The file type is settled first because opening a pipe for reading waits until something
    // opens it for writing.
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return status_from_errno(errno);
    close(descriptor);
    *bytes = int64(info.st_size);
    return B_OK;
}

// Rates from here on do not fit the library's int.
constexpr float kRateLimit = 2147483648.0f;

bool IsWritableRaw(const media_format& format) {
    const media_raw_audio_format& raw = format.u.raw_audio;
    // A wildcard rate or channel count of 0 is refused, while the byte order may stay 0. A NaN
    // rate fails the comparisons as well. The largest float below the limit is 2147483520, which
    // still fits an int after rounding.
    return format.type == B_MEDIA_RAW_AUDIO && raw.frame_rate >= 1 && raw.frame_rate < kRateLimit &&
           raw.channel_count >= 1 && raw.channel_count <= INT32_MAX &&
           SndfileFormats::IsSampleFormat(raw.format) &&
           (raw.byte_order == 0 || raw.byte_order == B_MEDIA_HOST_ENDIAN);
}

} // namespace

BMediaFile::BMediaFile(const entry_ref* ref) {
    status = OpenForReading(ref);
}

BMediaFile::BMediaFile(const entry_ref* ref, const media_file_format* format, int32 flags) {
    status = StartWriting(ref, format, flags);
}

BMediaFile::~BMediaFile() {
    CloseSoundFile();
}

status_t BMediaFile::OpenForReading(const entry_ref* ref) {
    char path[B_PATH_NAME_LENGTH];
    int64 bytes = 0;
    status_t result = GetPath(ref, path);
    if (result == B_OK)
        result = CheckReadableFile(path, &bytes);
    if (result != B_OK)
        return result;
    // By path, not by descriptor: libsndfile recognises some formats (MPEG) only so.
    SF_INFO info{};
    file = sf_open(path, SFM_READ, &info);
    // Without a handle, sf_error reports why the last open failed.
    if (file == nullptr)
        return status_from_sndfile(sf_error(nullptr));
    if (info.frames < 0 || info.frames == SF_COUNT_MAX || info.channels < 1 ||
        info.samplerate < 1) {
        CloseSoundFile();
        return B_BAD_DATA;
    }
    // The library packs container and codec into one number; the masks take them apart.
    file_format = info.format & SF_FORMAT_TYPEMASK;
    subtype = info.format & SF_FORMAT_SUBMASK;
    // The reader works on the handle but this object closes it, so the reader must be gone before
    // sf_close.
    reader = std::make_unique<SndfileReader>(file, info, bytes);
    return B_OK;
}

status_t BMediaFile::StartWriting(const entry_ref* ref, const media_file_format* format,
                                  int32 flags) {
    char path[B_PATH_NAME_LENGTH];
    status_t result = GetPath(ref, path);
    if (result != B_OK)
        return result;
    if (format == nullptr)
        return B_BAD_VALUE;
    if (!SndfileFormats::IsMajor(format->sndfile_format))
        return B_MEDIA_BAD_FORMAT;
    file_format = format->sndfile_format & SF_FORMAT_TYPEMASK;
    replacement = std::make_unique<ReplacementFile>();
    // No sound file is opened yet, because the rate, channels and codec only arrive with
    // CreateTrack.
    return replacement->Create(path, (flags & B_MEDIA_FILE_REPLACE_MODE) != 0);
}

status_t BMediaFile::GetFileFormatInfo(media_file_format* format) const {
    if (format == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    SF_FORMAT_INFO major{};
    for (int32 index = 0; SndfileFormats::GetMajor(index, &major); index++) {
        // Only the container bits are compared, since file_format was stored without the codec.
        if ((major.format & SF_FORMAT_TYPEMASK) == file_format) {
            *format = SndfileFormats::FileFormat(major);
            return B_OK;
        }
    }
    return B_MEDIA_BAD_FORMAT;
}

int32 BMediaFile::CountTracks() const {
    // A file being written has no track until CreateTrack has made the writer.
    return reader != nullptr || writer != nullptr ? 1 : 0;
}

BMediaTrack* BMediaFile::TrackAt(int32 index) {
    if (index != 0 || CountTracks() == 0)
        return nullptr;
    // The track object outlives its release. Taking it again after a release restarts the reader,
    // while a second call without a release returns the same track with its position untouched.
    if (track == nullptr)
        track.reset(new BMediaTrack(reader.get(), writer.get(), subtype));
    else if (!track_taken && reader != nullptr)
        reader->Restart();
    track_taken = true;
    return track.get();
}

status_t BMediaFile::ReleaseTrack(BMediaTrack* released) {
    // Only a track that is currently taken can be released. It is not deleted here, so the pointer
    // stays allocated until the sound file is closed.
    if (released == nullptr || released != track.get() || !track_taken)
        return B_BAD_VALUE;
    track_taken = false;
    return B_OK;
}

status_t BMediaFile::ReleaseAllTracks() {
    track_taken = false;
    return B_OK;
}

BMediaTrack* BMediaFile::CreateTrack(media_format* format, const media_codec_info* codec) {
    // A file that was opened for reading has no replacement, and an existing writer means that the
    // one track is already made. A codec refused by its trial leaves both status and writer as
    // they were, so the caller can try another.
    if (status != B_OK || replacement == nullptr || writer != nullptr || format == nullptr ||
        codec == nullptr || !IsWritableRaw(*format))
        return nullptr;
    if (!OpenForWriting(format->u.raw_audio, *codec))
        return nullptr;
    return TrackAt(0);
}

bool BMediaFile::OpenForWriting(const media_raw_audio_format& raw, const media_codec_info& codec) {
    SF_INFO info{};
    // Fractional rates go to the nearest whole one: 44099.6 becomes 44100.
    info.samplerate = int(std::lround(raw.frame_rate));
    info.channels = int(raw.channel_count);
    info.format = file_format | (codec.sndfile_subtype & SF_FORMAT_SUBMASK);
    // The trial runs in memory, so a codec refused here has not touched the replacement file.
    if (!EncoderTrial::Succeeds(info.format, info.samplerate, info.channels))
        return false;
    // An earlier refused attempt may have left bytes behind.
    // The codec passed its trial, so from here a refusal is the file's own (a full disk, most
    // often): it becomes the file's status, telling it apart from a codec that cannot store this.
    int descriptor = replacement->Descriptor();
    // Clearing errno lets the check after sf_open_fd tell a system error from a refusal by
    // libsndfile itself, which leaves errno at 0 and status unchanged.
    errno = 0;
    if (ftruncate(descriptor, 0) != 0 || lseek(descriptor, 0, SEEK_SET) != 0) {
        status = status_from_errno(errno);
        return false;
    }
    // SF_FALSE keeps sf_close from closing the descriptor, which belongs to the replacement and is
    // still there when it is committed.
    file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (file == nullptr) {
        if (errno != 0)
            status = status_from_errno(errno);
        return false;
    }
    // Floats beyond full scale are limited instead of wrapping around in integer codecs.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    subtype = info.format & SF_FORMAT_SUBMASK;
    writer = std::make_unique<SndfileWriter>(file, raw, subtype);
    return true;
}

status_t BMediaFile::CommitHeader() {
    if (status != B_OK)
        return status;
    // A file being written lacks only its track, whereas one opened for reading has no header to
    // commit.
    if (writer == nullptr)
        return replacement != nullptr ? B_NO_INIT : B_NOT_ALLOWED;
    return writer->Status();
}

status_t BMediaFile::CloseFile() {
    if (status != B_OK)
        return status;
    // This has to come before CloseSoundFile, which drops the writer and the replacement.
    status_t result = replacement != nullptr ? FinishWriting() : B_OK;
    CloseSoundFile();
    // A second CloseFile then stops at the status check instead of finishing the file twice.
    status = B_NO_INIT;
    return result;
}

status_t BMediaFile::FinishWriting() {
    // The writer's own error is read first and wins over one from closing. Without a writer there
    // is nothing to keep, so the replacement is abandoned.
    status_t result = writer != nullptr ? writer->Status() : B_NO_INIT;
    if (file != nullptr) {
        // Closing can still write buffered data and the final header, so its result decides
        // whether the file may be committed. The handle is cleared so that CloseSoundFile does not
        // close it again.
        int closed = sf_close(file);
        file = nullptr;
        if (result == B_OK && closed != SF_ERR_NO_ERROR)
            result = status_from_sndfile(closed);
    }
    if (result == B_OK)
        return replacement->Commit();
    replacement->Abandon();
    return result;
}

void BMediaFile::CloseSoundFile() {
    // The order follows the dependencies: the track was given the reader and writer, these were
    // given the handle, and the handle writes through the replacement's descriptor. Nothing is
    // committed here, since only FinishWriting calls Commit; destroying the object without
    // CloseFile therefore skips that step.
    track.reset();
    track_taken = false;
    reader.reset();
    writer.reset();
    if (file != nullptr) {
        sf_close(file);
        file = nullptr;
    }
    replacement.reset();
}
