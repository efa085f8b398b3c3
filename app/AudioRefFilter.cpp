#include "app/AudioRefFilter.h"

#include <File.h>
#include <MimeType.h>
#include <Node.h>

#include <cstring>

namespace {

constexpr char kFolderType[] = "application/x-vnd.Be-directory";
constexpr char kAudioSupertype[] = "audio/";

// Enough of the start of a file for every signature the type sniffer knows.
constexpr size_t kSniffLength = 64;

// Whatever the name says: a sound under a wrong name is still a sound.
bool HasAudioContent(const entry_ref* ref) {
    BFile file(ref, B_READ_ONLY);
    uint8 bytes[kSniffLength];
    const ssize_t length = file.InitCheck() == B_OK ? file.ReadAt(0, bytes, sizeof(bytes)) : -1;
    BMimeType guessed;
    return length > 0 && BMimeType::GuessMimeType(bytes, int32(length), &guessed) == B_OK &&
           AudioRefFilter::IsAudioType(guessed.Type());
}

} // namespace

// A link counts as what it points at. Only regular files are opened to look at their bytes, so
// that a pipe or a device never blocks the panel.
bool AudioRefFilter::Filter(const entry_ref* ref, BNode* node, struct stat* /*info*/,
                            const char* mime_type) {
    if (ref == nullptr || mime_type == nullptr)
        return false;
    if (strcmp(mime_type, kFolderType) == 0)
        return true;
    struct stat target;
    if (node == nullptr || node->InitCheck() != B_OK || node->GetStat(&target) != B_OK)
        return false;
    if (S_ISDIR(target.st_mode))
        return true;
    if (!S_ISREG(target.st_mode))
        return false;
    return IsAudioType(mime_type) || HasAudioContent(ref);
}

bool AudioRefFilter::IsAudioType(const char* mime_type) {
    return mime_type != nullptr &&
           strncasecmp(mime_type, kAudioSupertype, strlen(kAudioSupertype)) == 0;
}
