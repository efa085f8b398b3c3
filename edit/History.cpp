/*
 * Keeps a single undo state in a file and puts it back into the pool. Save builds a record from
 * the pool and writes a header with the samples directly behind it, so it has to run before the
 * edit changes them. Restore reads the header, checks it against the document and the length of
 * the file, and then branches by kind; an insertion is taken back by a cut of the clipboard. The
 * flag has_undo is cleared before the file is overwritten or a state is applied, and set again
 * once a record is completely written.
 */
#include "edit/History.h"

#include "app/CommonPool.h"
#include "common/StaticOrder.h"
#include "edit/EditSupport.h"
#include "edit/MyClipBoard.h"
#include "common/SemaphoreHold.h"
#include "edit/TransferProgress.h"
#include "settings/Preferences.h"

#include <Application.h>
#include <File.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

// The priority fixes when this global is constructed relative to other globals that have one,
// whichever file they are in; destruction runs in the reverse order.
History Hist __attribute__((init_priority(VEXO_ORDER_HISTORY)));

// Every field but the format is a 4-byte word of the file; positions are their low 32 bits and
// the rate is the float's bits.
struct UndoRecord {
    // A field that a kind's layout leaves out keeps its 0 after reading. RecordFits relies on this
    // for a whole document, whose first frame is not in the file.
    uint32 kind = 0;
    uint32 selection = 0;
    uint32 first = 0;
    uint32 last = 0;
    uint32 pointer = 0;
    uint32 l_pointer = 0;
    uint32 r_pointer = 0;
    uint32 r_sel_pointer = 0;
    uint32 sample_bits = 0;
    uint32 frequency = 0;
    uint32 channels = 0;
    media_format format;
};

namespace {

// The resolutions a document may have: those of its files and any the resampler makes.
constexpr uint32 kMinSampleBits = 4;
constexpr uint32 kMaxSampleBits = 32;

using Word = uint32 UndoRecord::*;

// The words of each kind's record in file order; the whole document's format follows its words.
constexpr Word kRangeLayout[] = {
    &UndoRecord::kind,      &UndoRecord::selection,     &UndoRecord::first,
    &UndoRecord::last,      &UndoRecord::r_sel_pointer, &UndoRecord::r_pointer,
    &UndoRecord::l_pointer, &UndoRecord::pointer,
};
constexpr Word kDocumentLayout[] = {
    &UndoRecord::kind,          &UndoRecord::selection,   &UndoRecord::last,
    &UndoRecord::pointer,       &UndoRecord::l_pointer,   &UndoRecord::r_pointer,
    &UndoRecord::r_sel_pointer, &UndoRecord::sample_bits, &UndoRecord::frequency,
    &UndoRecord::channels,
};
// Selection and cursor are missing because RestoreInsertion sets them itself. The five words make
// a header of 20 bytes.
constexpr Word kInsertionLayout[] = {
    &UndoRecord::kind,      &UndoRecord::first,     &UndoRecord::last,
    &UndoRecord::l_pointer, &UndoRecord::r_pointer,
};
// The document's ten words, 40 bytes, and the format. WriteRecord and ReadRecord size their header
// buffers by this, so a kind with a longer header has to raise it.
constexpr size_t kLongestRecord = sizeof(kDocumentLayout) / sizeof(Word) * 4 + sizeof(media_format);

// An unknown kind gets the insertion layout, so kinds above 3 must be refused beforehand, as
// CanSave and ReadRecord do. The kind is the first word of each layout, which lets it be read
// before the layout is known.
std::span<const Word> Layout(uint32 kind) {
    switch (kind) {
    case History::OVERWRITE:
    case History::REMOVAL:
        return kRangeLayout;
    case History::WHOLE_DOCUMENT:
        return kDocumentLayout;
    default:
        return kInsertionLayout;
    }
}

off_t WordBytes(uint32 kind) {
    return off_t(Layout(kind).size() * 4);
}

off_t HeaderBytes(uint32 kind) {
    return WordBytes(kind) + (kind == History::WHOLE_DOCUMENT ? off_t(sizeof(media_format)) : 0);
}

// The samples a record holds: the range's frames, all of the document, or none.
int64 SampleBytes(const UndoRecord& record, int32 document_channels) {
    // Both ends of a range count: frames 10 to 19 in stereo are 10 × 2 × 4 = 80 bytes. A whole
    // document uses the channels of its record, since the document it replaces may have another
    // number. The casts to int64 come before the sums, which could wrap in 32 bits.
    switch (record.kind) {
    case History::OVERWRITE:
    case History::REMOVAL:
        return (int64(record.last) - record.first + 1) * document_channels * int64(sizeof(float));
    case History::WHOLE_DOCUMENT:
        return (int64(record.last) + 1) * record.channels * int64(sizeof(float));
    default:
        return 0;
    }
}

// For a whole document the given range is ignored and frames 0 to the pool's size are taken.
UndoRecord RecordOfPool(uint32 kind, uint32 first, uint32 last) {
    UndoRecord record;
    record.kind = kind;
    record.selection = uint32(Pool.selection);
    record.first = kind == History::WHOLE_DOCUMENT ? 0 : first;
    record.last = kind == History::WHOLE_DOCUMENT ? uint32(Pool.size) : last;
    record.pointer = uint32(Pool.pointer);
    record.l_pointer = uint32(Pool.l_pointer);
    record.r_pointer = uint32(Pool.r_pointer);
    record.r_sel_pointer = uint32(Pool.r_sel_pointer);
    record.sample_bits = uint32(Pool.sample_bits);
    record.frequency = std::bit_cast<uint32>(float(Pool.frequency));
    record.channels = uint32(Pool.channels);
    record.format = Pool.format;
    return record;
}

// Call this after RecordFits: a position of -1, for example, was saved as 4294967295 and would
// come back as that large number.
void ApplyPositions(const UndoRecord& record) {
    Pool.selection = int32(record.selection);
    Pool.pointer = record.pointer;
    Pool.l_pointer = record.l_pointer;
    Pool.r_pointer = record.r_pointer;
    Pool.r_sel_pointer = record.r_sel_pointer;
}

bool HasDocument() {
    return (Pool.channels == 1 || Pool.channels == 2) && Pool.sample_memory != nullptr;
}

} // namespace

History::~History() {
    Close();
}

void History::Close() {
    // The file is removed by the current folder and name, so Close has to come before either
    // changes. A second call finds no file and a lock of -1 and does nothing more.
    if (file != nullptr) {
        delete file;
        file = nullptr;
        folder.RemoveFile(file_name.String());
    }
    if (lock >= B_OK)
        delete_sem(lock);
    lock = -1;
    has_undo = false;
}

void History::Init() {
    Close();
    folder.SetTo(Prefs.temp_dir);
    app_info info;
    // The calling thread stands in for the main thread when there is no application to ask.
    thread_id main_thread = find_thread(nullptr);
    if (be_app != nullptr && be_app->GetAppInfo(&info) == B_OK)
        main_thread = info.thread;
    file_name.SetToFormat("%s%d", kFilePrefix, int(main_thread));
    file = new BFile();
    // A failure is just printed here; the file object stays, and Save later takes the error from
    // the folder or the file and shows it.
    const status_t result =
        folder.OpenFile(file_name.String(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE, file);
    if (result != B_OK)
        printf("Cannot create the undo file in %s: %s\n", folder.Path(), status_text(result));
    get_ref_for_path(FilePath().String(), &file_ref);
    lock = create_sem(1, "History Sem");
    if (lock < B_OK)
        debugger("Create History Sem failed");
}

void History::Reset() {
    has_undo = false;
}

bool History::CanSave(uint32 kind, uint32 first, uint32 last) const {
    const int64 size = Pool.size;
    // The record has 32 bits for a position, which limits the size. A size of 0 is what a cut of
    // everything leaves, and Paste treats it as an empty document.
    if (size == 0 || size > int64(UINT32_MAX) || !HasDocument() || first > last)
        return false;
    switch (kind) {
    case OVERWRITE:
    case REMOVAL:
        return last <= size;
    case WHOLE_DOCUMENT:
        return true;
    case INSERTION:
        // An insertion may start directly behind the last frame, at size + 1.
        return first <= size + 1;
    default:
        return false;
    }
}

// A state that cannot be saved leaves the one before stale, since the edit goes on: it is
// forgotten, so that "UNDO" is disabled rather than wrong.
bool History::Save(uint32 kind, uint32 first, uint32 last) {
    if (!CanSave(kind, first, last)) {
        Reset();
        return false;
    }
    // A folder or file that could not be opened is told, rather than leaving "UNDO" silently off.
    const status_t unusable = folder.InitCheck() != B_OK ? folder.InitCheck()
                              : file == nullptr          ? B_NO_INIT
                                                         : file->InitCheck();
    if (unusable != B_OK) {
        Reset();
        ShowEditAlert("UNDO_FOLDER_ERROR", unusable, {Prefs.temp_dir});
        return false;
    }
    SemaphoreHold hold(lock);
    const UndoRecord record = RecordOfPool(kind, first, last);
    const off_t record_bytes = HeaderBytes(kind) + SampleBytes(record, Pool.channels);
    // An insertion's record has just 20 bytes, so there the range decides: frames 0 to 1000 ask
    // for 4000 free bytes. For ranges that store samples, the record is the larger.
    const off_t required = std::max(off_t(last - first) * off_t(sizeof(float)), record_bytes);
    // The new record overwrites the old one in place, so after a failed write neither could be
    // restored.
    has_undo = false;
    if (!folder.HasRoomFor(required, Prefs.KeepFreeBytes()) || !WriteRecord(record)) {
        ShowEditAlert("UNDO_ERROR");
        return false;
    }
    has_undo = true;
    // The size cannot tell this later: cutting frames 0 to 99 of a document of size 99 leaves size
    // 0, and so does cutting 0 to 98, where one real frame remains. The flag is not in the file,
    // so it belongs to the last state saved by this object.
    removed_everything = kind == REMOVAL && first == 0 && last == Pool.size;
    return true;
}

bool History::WriteRecord(const UndoRecord& record) {
    uint8 header[kLongestRecord];
    const std::span<const Word> layout = Layout(record.kind);
    for (size_t index = 0; index < layout.size(); index++)
        memcpy(header + index * 4, &(record.*layout[index]), 4);
    if (record.kind == WHOLE_DOCUMENT)
        memcpy(header + WordBytes(record.kind), &record.format, sizeof(media_format));
    const off_t header_bytes = HeaderBytes(record.kind);
    if (file->WriteAt(0, header, size_t(header_bytes)) != ssize_t(header_bytes))
        return false;
    const int64 sample_bytes = SampleBytes(record, Pool.channels);
    TransferProgress progress("SAVE_UNDO", sample_bytes);
    // An insertion has zero sample bytes, so nothing more is written and the result is true.
    return WriteInPieces(file, header_bytes,
                         Pool.sample_memory + int64(record.first) * Pool.channels,
                         size_t(sample_bytes), &progress);
}

bool History::ReadRecord(UndoRecord* record) {
    uint8 header[kLongestRecord];
    // The kind is read alone first, because it decides how long the header is.
    if (file == nullptr || file->ReadAt(0, header, 4) != 4)
        return false;
    memcpy(&record->kind, header, 4);
    if (record->kind > INSERTION)
        return false;
    const off_t header_bytes = HeaderBytes(record->kind);
    if (file->ReadAt(0, header, size_t(header_bytes)) != ssize_t(header_bytes))
        return false;
    const std::span<const Word> layout = Layout(record->kind);
    for (size_t index = 0; index < layout.size(); index++)
        memcpy(&(record->*layout[index]), header + index * 4, 4);
    if (record->kind == WHOLE_DOCUMENT)
        memcpy(&record->format, header + WordBytes(record->kind), sizeof(media_format));
    return true;
}

// The size of the document once the state is applied.
int64 History::RestoredSize(const UndoRecord& record) const {
    switch (record.kind) {
    case REMOVAL:
        // Cutting 10 to 19 from size 99 leaves 89, and 89 + 10 gives 99 again. After a cut of all
        // 100 frames the size is 0 rather than -1, and the sum would give 100, so the last removed
        // frame is taken instead. The result holds only until Pool.size is changed.
        return removed_everything ? int64(record.last)
                                  : Pool.size + (int64(record.last) - record.first + 1);
    case WHOLE_DOCUMENT:
        return record.last;
    default:
        return Pool.size;
    }
}

// A state is applied only when its record makes sense and fits the document it is for, and the
// file holds all its samples: the file may have been damaged, and nothing of the document is
// replaced for a state that does not fit.
bool History::RecordFits(const UndoRecord& record) const {
    off_t file_size = 0;
    if (file->GetSize(&file_size) != B_OK || record.first > record.last)
        return false;
    const float frequency = std::bit_cast<float>(record.frequency);
    switch (record.kind) {
    case OVERWRITE:
        if (!HasDocument() || record.last > Pool.size)
            return false;
        break;
    case REMOVAL:
        // A range cut from the end starts just behind what is left: cutting 90 to 99 leaves size
        // 89 and first 90.
        if (!HasDocument() || (removed_everything ? Pool.size != 0 || record.first != 0
                                                  : record.first > Pool.size + 1))
            return false;
        break;
    case WHOLE_DOCUMENT:
        // The test for a finite rate is needed besides the comparison, since NaN is not ≤ 0 and
        // would pass it.
        if ((record.channels != 1 && record.channels != 2) || !std::isfinite(frequency) ||
            frequency <= 0 || record.sample_bits < kMinSampleBits ||
            record.sample_bits > kMaxSampleBits)
            return false;
        break;
    default:
        return HasDocument() && record.last <= Pool.size && file_size >= HeaderBytes(record.kind);
    }
    // Positions are compared with the size after restoring, as they date from before the edit and
    // may lie beyond the present end.
    const int64 size = RestoredSize(record);
    const bool positions_inside = record.selection <= BOTH && record.pointer <= size &&
                                  record.l_pointer <= size && record.r_pointer <= size &&
                                  record.r_sel_pointer <= size;
    const int32 channels =
        record.kind == WHOLE_DOCUMENT ? int32(record.channels) : int32(Pool.channels);
    // The file may be longer than the record, because a shorter state does not truncate what an
    // earlier one left behind.
    return positions_inside &&
           file_size >= HeaderBytes(record.kind) + SampleBytes(record, channels);
}

bool History::Restore() {
    if (!has_undo)
        return false;
    StopForEdit();
    // The state is spent from here on, even when it is refused below, so a second call returns
    // false.
    has_undo = false;
    UndoRecord record;
    if (!ReadRecord(&record) || !RecordFits(record)) {
        ShowEditAlert("UNDO_READ_ERROR");
        return false;
    }
    switch (record.kind) {
    case OVERWRITE:
    case REMOVAL:
        return RestoreRange(record);
    case WHOLE_DOCUMENT:
        return RestoreDocument(record);
    default:
        RestoreInsertion(record);
        return true;
    }
}

// A removal makes room again, the frames from the range's start moving up, and then both kinds
// read the range back. The positions are those from before the edit.
bool History::RestoreRange(const UndoRecord& record) {
    const int32 channels = Pool.channels;
    const int64 first = record.first;
    if (record.kind == REMOVAL) {
        const int64 restored_size = RestoredSize(record);
        if (!ResizeSampleMemory(channels, restored_size)) {
            ShowEditAlert("UNDO_MEM_ERROR");
            return false;
        }
        // Counted with the size after the cut, before it is replaced below. With 10 to 19 cut from
        // size 99, the 89 + 1 - 10 = 80 frames from 10 on move to 20 to 99. After a cut of
        // everything the one frame left is not real sound and is simply read over.
        const int64 frames_after = removed_everything ? 0 : Pool.size + 1 - first;
        float* memory = Pool.sample_memory;
        memmove(memory + (record.last + 1) * int64(channels), memory + first * channels,
                size_t(frames_after) * channels * sizeof(float));
        Pool.size = restored_size;
    }
    ApplyPositions(record);
    const int64 bytes = SampleBytes(record, channels);
    TransferProgress progress("RESTORE_UNDO", bytes);
    if (!ReadInPieces(file, HeaderBytes(record.kind), Pool.sample_memory + first * channels,
                      size_t(bytes), &progress)) {
        printf("Error reading the undo file %s\n", FilePath().String());
        return false;
    }
    return true;
}

// The document is read into a block of its own, so that the current one stays when memory or
// the file fails.
bool History::RestoreDocument(const UndoRecord& record) {
    const int32 channels = int32(record.channels);
    const size_t memory_bytes = SampleMemoryBytes(channels, record.last);
    // The block comes from malloc because it becomes the pool's, which ResizeSampleMemory passes
    // to realloc. A byte count of 0 means the size was refused and is treated like missing memory.
    float* memory = memory_bytes > 0 ? static_cast<float*>(malloc(memory_bytes)) : nullptr;
    if (memory == nullptr) {
        ShowEditAlert("UNDO_MEM_ERROR");
        return false;
    }
    const int64 bytes = SampleBytes(record, channels);
    bool read;
    {
        // The inner block destroys the progress object before the alert for a failed read is
        // shown.
        TransferProgress progress("RESTORE_UNDO", bytes);
        read = ReadInPieces(file, HeaderBytes(record.kind), memory, size_t(bytes), &progress);
    }
    if (!read) {
        free(memory);
        ShowEditAlert("UNDO_READ_ERROR");
        return false;
    }
    // Clears the spare, which malloc leaves undefined: for stereo and size 99, 800 of 1816 bytes
    // were read and 1016 are zeroed.
    memset(reinterpret_cast<char*>(memory) + bytes, 0, memory_bytes - size_t(bytes));
    free(Pool.sample_memory);
    Pool.sample_memory = memory;
    Pool.size = record.last;
    ApplyPositions(record);
    Pool.sample_bits = int32(record.sample_bits);
    Pool.frequency = std::bit_cast<float>(record.frequency);
    Pool.channels = channels;
    Pool.format = record.format;
    return true;
}

// Selects the inserted frames in all channels and cuts them, which leaves the cursor where the
// insertion began. The view's ends are set before the cut, so that DoCut can bring them inside the
// shortened document.
void History::RestoreInsertion(const UndoRecord& record) {
    Pool.l_pointer = record.l_pointer;
    Pool.r_pointer = record.r_pointer;
    Pool.pointer = record.first;
    Pool.r_sel_pointer = record.last;
    Pool.selection = BOTH;
    const bool save_undo = Prefs.save_undo;
    // With the preference on, DoCut would save a removal state of its own over this one and make
    // the undo itself undoable. The user's setting is put back right after.
    Prefs.save_undo = false;
    ClipBoard.DoCut();
    Prefs.save_undo = save_undo;
    // The right end of the selection still names the removed range, so the selection must not stay
    // active.
    Pool.selection = NONE;
}
