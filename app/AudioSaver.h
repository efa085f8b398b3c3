#pragma once

#include <MediaDefs.h>
#include <MediaFormats.h>

class BMessage;
struct entry_ref;

// Writes frames of the document as a new audio file through the media services, in a file format
// and codec chosen by the caller (the save panel's menus) and the document's sample format and
// rate. The media kit writes beside an existing file and puts the new one in its place only when
// the write is complete, so a failed save leaves the old file as it was. `changed` is cleared,
// and the window renamed, only after a complete write.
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
    // Each gives the language key of the alert for what failed, or null.
    static const char* PrepareTarget(const BMessage* message, int64 first, int64 last,
                                     const media_file_format* file_format,
                                     const media_codec_info* codec, entry_ref* ref, bool* made);
    static const char* Write(const entry_ref& ref, int64 first, int64 last,
                             const media_file_format& file_format, const media_codec_info& codec);
    static bool WriteFrames(class BMediaTrack* track, const media_format& format, int64 first,
                            int64 last);
    static void FinishAfterSave(bool saved);
};
