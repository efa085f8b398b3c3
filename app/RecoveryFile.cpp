/*
 * Keeps the document held in Pool on disk and gives it back in a later run. Keep writes two files
 * with a common base name: the samples as a float sound file, then a record with the document's
 * path, rate, formats and the samples' name. KeptRecords lists the records, and an object made for
 * one of them must Claim it before Open, DocumentName or SamplesPath can be relied on, since Claim
 * locks the record and fills the fields from it. Open loads the samples through AudioLoader,
 * overwrites them with the exact values, applies the record to Pool and deletes both files if the
 * exact reading succeeded.
 */
#include "app/RecoveryFile.h"

#include "app/AudioLoader.h"
#include "app/CommonPool.h"
#include "app/DocumentWindow.h"
#include "app/UserDataFolder.h"
#include "lang/ZuLanguageClass.h"

#include <Entry.h>
#include <MediaFile.h>
#include <MediaTrack.h>
#include <Message.h>
#include <ReplacementFile.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr uint32 kRecordCode = 'Rcvr';
// A record holds some names and a few numbers; anything much larger is no record of ours.
constexpr off_t kLongestRecord = 65536;
// Frames written or read at a time.
constexpr int64 kPieceFrames = 65536;
constexpr mode_t kPrivateMode = 0600;
// The file format and codec of the kept samples, as the media kit names them.
constexpr const char* kSamplesExtension = "caf";
constexpr const char* kFloatCodec = "32-bit-float";

// Describes interleaved float samples in the machine's own byte order, laid out as in
// Pool.sample_memory, so that frames pass to and from the media kit unconverted. The buffer holds
// one piece: for two channels 65536 * 2 * 4 = 524288 bytes.
media_format FloatFormat(int32 channels, float frequency) {
    media_format format;
    format.type = B_MEDIA_RAW_AUDIO;
    format.u.raw_audio.frame_rate = frequency;
    format.u.raw_audio.channel_count = uint32(channels);
    format.u.raw_audio.format = media_raw_audio_format::B_AUDIO_FLOAT;
    format.u.raw_audio.byte_order = B_MEDIA_HOST_ENDIAN;
    format.u.raw_audio.buffer_size = size_t(kPieceFrames) * size_t(channels) * sizeof(float);
    return format;
}

// Both results are overwritten at each step of the search, so it returns from inside the inner
// loop, while file_format and codec still belong together. A format with the right extension but
// without the codec doesn't end the search. After B_MEDIA_BAD_FORMAT the two hold leftovers and
// must not be used.
status_t FindFloatCodec(const media_format& input, media_file_format* file_format,
                        media_codec_info* codec) {
    int32 format_cookie = 0;
    while (get_next_file_format(&format_cookie, file_format) == B_OK) {
        if (strcmp(file_format->file_extension, kSamplesExtension) != 0)
            continue;
        int32 codec_cookie = 0;
        media_format output;
        while (get_next_encoder(&codec_cookie, file_format, &input, &output, codec) == B_OK) {
            if (strcmp(codec->short_name, kFloatCodec) == 0)
                return B_OK;
        }
    }
    return B_MEDIA_BAD_FORMAT;
}

// The file is made first, private and under a name nobody else has; the media kit then writes
// beside it and puts the complete file in its place, keeping its mode.
status_t WriteSamples(const std::string& path) {
    const int made =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
    if (made < 0)
        return status_from_errno(errno);
    close(made);
    const int32 channels = Pool.channels;
    media_format format = FloatFormat(channels, Pool.frequency);
    media_file_format file_format;
    media_codec_info codec;
    status_t result = FindFloatCodec(format, &file_format, &codec);
    if (result != B_OK)
        return result;
    entry_ref ref;
    get_ref_for_path(path.c_str(), &ref);
    BMediaFile file(&ref, &file_format, B_MEDIA_FILE_REPLACE_MODE);
    if (file.InitCheck() != B_OK)
        return file.InitCheck();
    BMediaTrack* track = file.CreateTrack(&format, &codec);
    if (track == nullptr)
        return B_MEDIA_BAD_FORMAT;
    // Pool.size is the index of the last frame, not the count, hence the 1 added here and in
    // ReadExactSamples. With 150000 frames the loop writes 65536, 65536 and then 18928.
    const int64 frames = Pool.size + 1;
    for (int64 frame = 0; frame < frames && result == B_OK; frame += kPieceFrames) {
        const int64 count = std::min(kPieceFrames, frames - frame);
        result = track->WriteFrames(Pool.sample_memory + frame * channels, int32(count));
    }
    // The file is closed even after a failed write, and a failure to close counts too, but the
    // earlier error is the one reported.
    const status_t closed = file.CloseFile();
    return result != B_OK ? result : closed;
}

// An empty path stands for a document that has no file; DocumentName later turns it into the
// untitled name.
std::string DocumentPath() {
    char path[B_PATH_NAME_LENGTH];
    if (Pool.file_ref.name == nullptr || Pool.file_ref.get_path(path, sizeof(path)) != B_OK)
        return std::string();
    return path;
}

status_t WriteRecord(const std::string& path, const std::string& samples_name, time_t kept_at) {
    BMessage record(kRecordCode);
    record.AddString("samples", samples_name.c_str());
    record.AddString("document", DocumentPath().c_str());
    record.AddInt64("kept", int64(kept_at));
    record.AddFloat("frequency", Pool.frequency);
    record.AddInt32("sample_bits", Pool.sample_bits);
    // The two format structures are stored as raw bytes, so a record can be read back only where
    // they have the same size; FindRaw checks that.
    record.AddData("format", B_RAW_TYPE, &Pool.format, sizeof(Pool.format));
    record.AddData("file_format", B_RAW_TYPE, &Pool.file_format, sizeof(Pool.file_format));
    record.AddInt32("file_channels", Pool.file_channels);
    const ssize_t size = record.FlattenedSize();
    std::unique_ptr<char[]> bytes(new char[size_t(size)]);
    status_t result = record.Flatten(bytes.get(), size);
    ReplacementFile file;
    if (result == B_OK)
        result = file.Create(path, false);
    // The mode is narrowed before the first byte is written, because the record contains the path
    // of the user's document. Commit is reached only when all the bytes were written.
    if (result == B_OK && (fchmod(file.Descriptor(), kPrivateMode) != 0 ||
                           write(file.Descriptor(), bytes.get(), size_t(size)) != size))
        result = status_from_errno(errno);
    return result == B_OK ? file.Commit() : result;
}

// Copies the bytes out, since the found data belongs to the message and goes with it. A size other
// than that of Value means a different layout, and the value is then left untouched.
template <typename Value> bool FindRaw(const BMessage& record, const char* name, Value* value) {
    const void* data = nullptr;
    ssize_t size = 0;
    if (record.FindData(name, B_RAW_TYPE, &data, &size) != B_OK || size != sizeof(Value))
        return false;
    memcpy(value, data, sizeof(Value));
    return true;
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

} // namespace

// The samples are written before the record, so a record is not listed while its samples are still
// incomplete. If either step fails the samples are removed, as no record would lead to them.
status_t RecoveryFile::Keep() {
    if (!HasDocument())
        return B_NO_INIT;
    const std::string folder = UserDataFolder::Subfolder(kFolderName);
    if (folder.empty())
        return B_NOT_ALLOWED;
    const time_t kept_at = time(nullptr);
    char base[64];
    // Padding to eleven digits makes the order of the names the order of time: 999999999 becomes
    // 00999999999 and sorts before 01000000000, which it would not do unpadded. The process id
    // separates two instances that keep a document in the same second.
    snprintf(base, sizeof(base), "%011lld-%d", static_cast<long long>(kept_at), int(getpid()));
    const std::string samples_name = std::string(base) + kSamplesEnding;
    const std::string samples_path = folder + "/" + samples_name;
    status_t result = WriteSamples(samples_path);
    if (result == B_OK)
        result = WriteRecord(folder + "/" + base + kRecordEnding, samples_name, kept_at);
    if (result != B_OK)
        unlink(samples_path.c_str());
    return result;
}

// Gives full paths, oldest first, and an empty list when the folder can't be had or read. Names
// that consist of the ending alone are passed over. Nothing is opened or locked here, so a listed
// record may still be refused by Claim.
std::vector<std::string> RecoveryFile::KeptRecords() {
    std::vector<std::string> records;
    const std::string folder = UserDataFolder::Subfolder(kFolderName);
    DIR* listing = folder.empty() ? nullptr : opendir(folder.c_str());
    if (listing == nullptr)
        return records;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() > strlen(kRecordEnding) && name.ends_with(kRecordEnding))
            records.push_back(folder + "/" + name);
    }
    closedir(listing);
    // The names start with the time they were kept, in digits of one width.
    std::sort(records.begin(), records.end());
    return records;
}

// A size of 0 passes, as it means one frame.
bool RecoveryFile::HasDocument() {
    return (Pool.channels == 1 || Pool.channels == 2) && Pool.sample_memory != nullptr &&
           Pool.size >= 0;
}

RecoveryFile::RecoveryFile(const std::string& record_path) : record_path(record_path) {}

// Closing the descriptor also gives up the lock taken in Claim, so the object must live as long as
// its claim is needed.
RecoveryFile::~RecoveryFile() {
    if (descriptor >= 0)
        close(descriptor);
}

// The lock doesn't wait: a record that another process has locked gives false at once. The
// descriptor stays open after success, because the lock lasts as long as it does.
bool RecoveryFile::Claim() {
    if (descriptor < 0)
        descriptor = open(record_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0 || flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return false;
    if (ReadRecord())
        return true;
    fprintf(stderr, "The record %s of a kept document is damaged; it stays as it is.\n",
            record_path.c_str());
    return false;
}

// The checks and the reading go through the locked descriptor, not the path, so both concern the
// same file. The fields are filled one after another, so after false some may already be set and
// none should be used.
bool RecoveryFile::ReadRecord() {
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
        info.st_size <= 0 || info.st_size > kLongestRecord)
        return false;
    std::unique_ptr<char[]> bytes(new char[size_t(info.st_size)]);
    BMessage record;
    if (pread(descriptor, bytes.get(), size_t(info.st_size), 0) != info.st_size ||
        record.Unflatten(bytes.get(), size_t(info.st_size)) != B_OK || record.what != kRecordCode)
        return false;
    const char* samples = nullptr;
    const char* document = nullptr;
    int64 kept = 0;
    if (record.FindString("samples", &samples) != B_OK ||
        record.FindString("document", &document) != B_OK ||
        record.FindInt64("kept", &kept) != B_OK ||
        record.FindFloat("frequency", &frequency) != B_OK ||
        record.FindInt32("sample_bits", &sample_bits) != B_OK ||
        record.FindInt32("file_channels", &file_channels) != B_OK ||
        !FindRaw(record, "format", &format) || !FindRaw(record, "file_format", &file_format))
        return false;
    samples_name = samples;
    document_path = document;
    kept_at = time_t(kept);
    // The name is joined to the record's folder and the result is later opened and deleted, so a
    // name with a slash, which could lead to another folder, is refused.
    return !samples_name.empty() && samples_name.find('/') == std::string::npos &&
           samples_name.ends_with(kSamplesEnding) && frequency > 0;
}

// With no slash in the path, rfind gives npos, which plus 1 wraps to 0, and the whole text is the
// name.
std::string RecoveryFile::DocumentName() const {
    if (document_path.empty())
        return Language.get("UNTITLED");
    return document_path.substr(document_path.rfind('/') + 1);
}

std::string RecoveryFile::SamplesPath() const {
    return FolderOf(record_path) + "/" + samples_name;
}

// The loader makes the document and everything that goes with it; the samples are then read
// again as they were kept, since loading limits them to full scale, and the record gives back
// what the sound file does not hold.
bool RecoveryFile::Open() {
    entry_ref ref;
    if (get_ref_for_path(SamplesPath().c_str(), &ref) != B_OK)
        return false;
    BMessage refs(B_REFS_RECEIVED);
    refs.AddRef("refs", &ref);
    if (!AudioLoader::Load(&refs, AudioLoader::LATER))
        return false;
    // The exact samples are read while Pool still has the rate and channels that the loader set;
    // ApplyRecord then replaces the rate. The record is applied even if this reading fails, and
    // the result is still true, as a document is open by then.
    const bool exact = ReadExactSamples();
    ApplyRecord();
    if (exact)
        Discard();
    else
        fprintf(stderr, "The kept samples of %s could not be read again exactly; they stay.\n",
                SamplesPath().c_str());
    return true;
}

// The channel and frame counts must match the loaded document before anything is copied, since the
// copy goes straight into its sample memory. A failure part of the way leaves the frames copied so
// far in place and returns false, so that Open keeps the files.
bool RecoveryFile::ReadExactSamples() {
    entry_ref ref;
    get_ref_for_path(SamplesPath().c_str(), &ref);
    BMediaFile file(&ref);
    BMediaTrack* track = file.InitCheck() == B_OK ? file.TrackAt(0) : nullptr;
    media_format decoded = FloatFormat(Pool.channels, Pool.frequency);
    if (track == nullptr || track->DecodedFormat(&decoded) != B_OK ||
        decoded.u.raw_audio.format != media_raw_audio_format::B_AUDIO_FLOAT ||
        decoded.u.raw_audio.channel_count != uint32(Pool.channels) ||
        track->CountFrames() != Pool.size + 1)
        return false;
    const int32 channels = Pool.channels;
    // At least one frame must fit, or the count below would become 0 and the loop would not
    // advance.
    const size_t buffer_floats =
        std::max(decoded.u.raw_audio.buffer_size / sizeof(float), size_t(channels));
    std::unique_ptr<float[]> buffer(new float[buffer_floats]);
    const int64 frames = Pool.size + 1;
    int64 read = 0;
    while (read < frames) {
        int64 count = 0;
        if (track->ReadFrames(buffer.get(), &count) != B_OK || count <= 0)
            break;
        // The count reported by the track is limited to the frames still missing and to what the
        // buffer holds, which keeps the copy inside both.
        count = std::min({count, frames - read, int64(buffer_floats) / channels});
        WithDocumentWindowLocked([&] {
            std::copy_n(buffer.get(), count * channels, Pool.sample_memory + read * channels);
        });
        read += count;
    }
    return read == frames;
}

// The document has no file: saving asks where to put it, starting from the original's format.
void RecoveryFile::ApplyRecord() const {
    WithDocumentWindowLocked([this] {
        Pool.frequency = frequency;
        Pool.sample_bits = sample_bits;
        Pool.format = format;
        Pool.file_ref = entry_ref();
        Pool.file_format = file_format;
        Pool.file_channels = file_channels;
        // Marked as changed, the document is kept afresh if a signal ends this run too; Open
        // deletes the old files right after this.
        Pool.changed = true;
        Pool.samples_changed = true;
        Pool.update_draw = true;
        Pool.update_cache = true;
        Pool.ResetIndexView();
    });
    SetDocumentTitle(DocumentName().c_str());
    Pool.MatchPlayerTo(Pool.frequency);
    Pool.RedrawWindow();
    Pool.UpdateMenu();
}

// The samples go first: a stop between the two steps leaves a record that KeptRecords still lists,
// rather than samples that nothing refers to.
void RecoveryFile::Discard() {
    unlink(SamplesPath().c_str());
    unlink(record_path.c_str());
}
