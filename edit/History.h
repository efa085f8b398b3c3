#pragma once

#include "common/Relaxed.h"
#include "common/UserTempFolder.h"

#include <EntryRef.h>
#include <OS.h>
#include <String.h>

class BFile;
// One saved state as its record in the file says it.
struct UndoRecord;

// The undo history: one state that takes back the last edit, kept in the file "VexoUndo" and
// the main thread's number in the temporary folder, so that undoing a filter over a long sound
// does not double the memory in use and every running instance has a file of its own. Each
// saved state replaces the one before; there is no redo.
//
// Kinds of state: 0 overwrite (the samples of a range), 1 removal (the removed frames), 2 the
// whole document with its format, 3 insertion (the inserted range, no samples). Records are
// little-endian from offset 0; positions are kept as their low 32 bits.
class History {
public:
    enum Kind : uint32 {
        OVERWRITE = 0,
        REMOVAL = 1,
        WHOLE_DOCUMENT = 2,
        INSERTION = 3,
    };
    // The undo file's name is this and the number of the main thread, the process id.
    static constexpr const char* kFilePrefix = "VexoUndo";

    History() = default;
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Creates the file, empty, in the temporary folder of the preferences. Called again, it
    // starts over with a new file.
    void Init();
    // Saves a state of the kind for frames first … last; false when nothing was saved, and
    // then the previous state is forgotten too, since the edit goes on without one.
    bool Save(uint32 kind, uint32 first, uint32 last);
    // Applies the state; false when there was none or it could not be applied.
    bool Restore();
    bool HasUndo() const { return has_undo; }
    // Forgets the state.
    void Reset();

    // Where the undo file of this instance is.
    BString FilePath() const { return folder.FilePath(file_name.String()); }

private:
    void Close();
    bool CanSave(uint32 kind, uint32 first, uint32 last) const;
    bool WriteRecord(const UndoRecord& record);
    bool ReadRecord(UndoRecord* record);
    bool RecordFits(const UndoRecord& record) const;
    int64 RestoredSize(const UndoRecord& record) const;
    bool RestoreRange(const UndoRecord& record);
    bool RestoreDocument(const UndoRecord& record);
    void RestoreInsertion(const UndoRecord& record);

    UserTempFolder folder;
    BString file_name;
    BFile* file = nullptr;
    entry_ref file_ref;
    // Read by the window that enables "UNDO" while a filter's thread may save.
    Relaxed<bool> has_undo = false;
    // The saved removal took every frame of the document, which a cut leaves as one frame.
    bool removed_everything = false;
    sem_id lock = -1;
};

extern History Hist;
