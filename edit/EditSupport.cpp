/*
 * Stops playback, shows alerts, resizes and shifts interleaved sample memory, and moves blocks
 * between memory and a file. The functions keep no state of their own: they work on the pool or on
 * the pointers they are given. A size is the number of the last frame, so a document of size n has
 * n + 1 frames. A resize may move the block, so pointers into the sample memory have to be fetched
 * again after it.
 */
#include "edit/EditSupport.h"

#include "app/CommonPool.h"
#include "edit/TransferProgress.h"
#include "lang/FailureText.h"
#include "lang/ZuLanguageClass.h"

#include <Alert.h>
#include <File.h>
#include <Window.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint32 TRANSPORT_STOP = 'Tstp';
// The product channels × size leaves out the last frame; this spare has to hold it, 8 bytes in
// stereo.
constexpr size_t kMemorySpare = 1024;

// A failed step ends the loop at once, with the earlier pieces already transferred and counted;
// zero bytes succeed without a step.
template <typename Step> bool InPieces(size_t bytes, TransferProgress* progress, Step step) {
    for (size_t offset = 0; offset < bytes;) {
        const size_t piece = std::min(TransferProgress::kPieceBytes, bytes - offset);
        if (!step(offset, piece))
            return false;
        offset += piece;
        if (progress != nullptr)
            progress->Advance(int64(piece));
    }
    return true;
}

} // namespace

void StopForEdit() {
    Pool.StopPlaying();
    if (Pool.main_window != nullptr)
        Pool.main_window->PostMessage(TRANSPORT_STOP);
}

void ShowEditAlert(const char* key) {
    (new BAlert("", Language.get(key), Language.get("OK")))->Go();
}

void ShowEditAlert(const char* key, status_t status, const std::vector<const char*>& values) {
    if (status == B_OK) {
        ShowEditAlert(key);
        return;
    }
    const std::string text = FailureText::Of(key, status, values);
    (new BAlert("", text.c_str(), Language.get("OK")))->Go();
}

size_t SampleMemoryBytes(int32 channels, int64 size) {
    if (channels < 0 || size < 0)
        return 0;
    const uint64 floats = uint64(channels) * uint64(size);
    // Dividing the limit keeps the test from wrapping. Two channels and size 99 give 198 floats,
    // so 792 + 1024 = 1816 bytes; size 0 still gives 1024, so a result of 0 means refusal.
    if (floats > (SIZE_MAX - kMemorySpare) / sizeof(float))
        return 0;
    return size_t(floats) * sizeof(float) + kMemorySpare;
}

bool ResizeSampleMemory(int32 channels, int64 size) {
    const size_t bytes = SampleMemoryBytes(channels, size);
    if (bytes == 0)
        return false;
    // When realloc fails the old block stays valid, so the pool's pointer is replaced after the
    // check.
    void* resized = realloc(Pool.sample_memory, bytes);
    if (resized == nullptr)
        return false;
    Pool.sample_memory = static_cast<float*>(resized);
    return true;
}

void MoveChannel(float* memory, int32 channels, int32 channel, int64 from, int64 to, int64 count) {
    float* source = memory + from * channels + channel;
    float* target = memory + to * channels + channel;
    // Moving 3 frames from 0 to 1 has to go 2 to 3, 1 to 2, 0 to 1; ascending order would copy
    // frame 0 into all three.
    if (to < from) {
        for (int64 frame = 0; frame < count; frame++)
            target[frame * channels] = source[frame * channels];
    } else {
        for (int64 frame = count - 1; frame >= 0; frame--)
            target[frame * channels] = source[frame * channels];
    }
}

bool WriteInPieces(BFile* file, off_t position, const void* data, size_t bytes,
                   TransferProgress* progress) {
    const char* source = static_cast<const char*>(data);
    return InPieces(bytes, progress, [&](size_t offset, size_t piece) {
        return file->WriteAt(position + off_t(offset), source + offset, piece) == ssize_t(piece);
    });
}

bool ReadInPieces(BFile* file, off_t position, void* data, size_t bytes,
                  TransferProgress* progress) {
    char* target = static_cast<char*>(data);
    return InPieces(bytes, progress, [&](size_t offset, size_t piece) {
        return file->ReadAt(position + off_t(offset), target + offset, piece) == ssize_t(piece);
    });
}

bool HasSelection() {
    return Pool.channels > 0 && Pool.sample_memory != nullptr && Pool.selection != NONE &&
           Pool.pointer >= 0 && Pool.pointer <= Pool.r_sel_pointer &&
           Pool.r_sel_pointer <= Pool.size;
}
