#pragma once

#include <SupportDefs.h>

#include <sys/types.h>

#include <vector>

class BFile;
class TransferProgress;

// Steps that the clipboard, the undo history and trim share.

// Stops playback, waiting until the player has stopped, before the sample memory changes, and
// posts "Tstp" to the main window so that the transport display follows.
void StopForEdit();

// A modal alert with the translated text of the key and a translated "OK".
void ShowEditAlert(const char* key);
// The same with the key's places filled by the values and then by the cause of `status`; a
// status of B_OK names no cause.
void ShowEditAlert(const char* key, status_t status, const std::vector<const char*>& values = {});

// The bytes the sample memory takes for a document whose last frame is `size`: channels × size
// × 4 + 1024. 0 when that is more than memory can hold.
size_t SampleMemoryBytes(int32 channels, int64 size);

// Resizes the pool's sample memory for a last frame `size` of `channels` channels; false, with
// the memory as it was, when it cannot be had.
bool ResizeSampleMemory(int32 channels, int64 size);

// Moves `count` frames of one channel of interleaved frames from frame `from` to frame `to`, in
// the order that keeps overlapping frames intact.
void MoveChannel(float* memory, int32 channels, int32 channel, int64 from, int64 to, int64 count);

// Writes or reads `bytes` bytes at the file's position in pieces, advancing the progress by each
// piece; false when the file took or gave fewer.
bool WriteInPieces(BFile* file, off_t position, const void* data, size_t bytes,
                   TransferProgress* progress);
bool ReadInPieces(BFile* file, off_t position, void* data, size_t bytes,
                  TransferProgress* progress);

// Whether the pool has a document with a selection inside it: 0 ≤ pointer ≤ r_sel_pointer ≤ size.
bool HasSelection();
