#pragma once

#include <MediaDefs.h>
#include <MediaFormats.h>

class BMessage;
struct entry_ref;

// Writes frames of the document as a new audio file through the media services, in a file format
// and codec chosen by the caller (the save panel's menus) and the document's sample format and
// rate. The media kit writes beside an existing file and puts the new one in its place only when
// the write is complete, so a failed save leaves the old file as it was. Only a complete write
// of the whole document clears `changed` (a saved part leaves the rest of the edits unsaved) and
// makes the new file the document's; the window is renamed after a complete write from frame 0.
class AudioSaver {
public:
    // The action that was to follow the save (the pool's `after_save`) is carried out after a
    // complete write and dropped after a failed one.
    static bool Save(const BMessage* message, int64 first, int64 last,
                     const media_file_format* file_format, const media_codec_info* codec);

    // The raw audio the document is written as: its rate and channel count, and the sample
    // format it was loaded in (unsigned for signed 8-bit, from `sample_bits` when there is none,
    // as after a paste into an empty document).
    static media_format TrackFormat();

    // Converts `samples` floats into the sample format: round(x × full scale), where round(v) is
    // ⌊v + 0.5⌋, limited to the format's range; unsigned 8-bit is offset by 128.
    static void Convert(const float* source, int64 samples, uint32 sample_format,
                        void* destination);

private:
    // What kept a save from being made: the language key of its alert (none when the save was
    // made) and, where the system refused, the status that names the cause.
    struct Problem {
        const char* key = nullptr;
        status_t status = B_OK;
    };

    static Problem PrepareTarget(const BMessage* message, int64 first, int64 last,
                                 const media_file_format* file_format,
                                 const media_codec_info* codec, entry_ref* ref, bool* made);
    static Problem Write(const entry_ref& ref, int64 first, int64 last,
                         const media_file_format& file_format, const media_codec_info& codec);
    static status_t WriteFrames(class BMediaTrack* track, const media_format& format, int64 first,
                                int64 last);
    static void Saved(const entry_ref& ref, int64 first, int64 last,
                      const media_file_format& file_format);
    // Saving over the file the document came from, when the document kept fewer channels than
    // the file has, loses the others: the user is asked first. True when the save may go on.
    static bool MayReplaceLoadedFile(const entry_ref& ref);
    static void FinishAfterSave(bool saved);
};
