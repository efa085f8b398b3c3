#pragma once

#include "common/UserTempFolder.h"

#include <EntryRef.h>
#include <OS.h>

class BFile;
class TransferProgress;

// The clipboard: copied audio kept in the file "VexoClipBoard" of the temporary folder rather
// than in memory, so that a clip may be as large as the disk allows and every running instance
// pastes the same clip. It also carries the primitives that remove or silence the selection,
// which the undo history and the main window use too.
//
// The file, little-endian, every field 4 bytes: the has-clip flag (0 or 1), the byte count of
// the samples, the clip's channels (1 or 2), the sample rate (float) and bits per sample of the
// document it came from, then the float samples, interleaved, from offset 20. The file is never
// truncated; bytes after the samples are ignored.
class MyClipBoard {
public:
    MyClipBoard() = default;
    ~MyClipBoard();
    MyClipBoard(const MyClipBoard&) = delete;
    MyClipBoard& operator=(const MyClipBoard&) = delete;

    // Opens the file in the temporary folder of the preferences, creating an empty clipboard
    // when there is none; a clip already there is kept. Called again, it starts over.
    void Init();
    // Reads the has-clip flag again, since another instance may have copied meanwhile.
    bool HasClip();
    // Copies the selection into the file; false when nothing was copied.
    bool Copy();
    // Copies, then removes (true) or silences (false) the selection.
    void Cut(bool remove);
    // Removes the selection from the document without copying it.
    void DoCut();
    // Sets the selected samples to 0.0.
    void DoSilence();
    // Inserts the clip at the cursor, or replaces the selection with it.
    void Paste();
    // Stops playback and refreshes the document's views; it mixes nothing.
    void PasteMix();
    // Tells every running instance to refresh its menus.
    void Update();

private:
    struct ClipHeader;
    // A cut on its own saves an undo state and fits the memory to the shorter document; before
    // a paste it does neither, as the paste has made room already.
    enum CutMode { CUT_ALONE, CUT_FOR_PASTE };

    void Close();
    void RemoveSelection(CutMode mode);
    // Whether a clip of the bytes can be written, with an alert that says why not otherwise.
    bool CanTake(int64 byte_count);
    bool ReadClipHeader(ClipHeader* header);
    bool WriteClipSamples(int64 byte_count, int32 clip_channels);
    bool WriteSampleRange(int64 from, int64 to, bool whole_frames, TransferProgress* progress);
    void InsertFrames(const ClipHeader& header, int64 clip_frames, bool into_empty);
    void InsertIntoChannel(const ClipHeader& header, int64 clip_frames, int64 removed_frames);
    bool ReadClipInto(const ClipHeader& header, int64 first_frame, int32 target);

    UserTempFolder folder;
    BFile* file = nullptr;
    entry_ref file_ref;
    int32 has_clip = 0;
    sem_id lock = -1;
};

extern MyClipBoard ClipBoard;
