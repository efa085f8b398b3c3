#pragma once

#include <MediaDefs.h>

#include <string>

class BMessage;
struct entry_ref;

// Turns the first file reference of a refs message into the document of the pool: it decodes
// the file's last audio track through the media services (TrackDecoder) and converts every
// sample to a float from −1 to 1. The old document counts as closed from the start; a file that
// cannot be loaded leaves the pool empty, as after CommonPool::Init, and an alert names the
// cause. A loaded file whose stream ended early, or whose channels beyond the second were left
// out, is told of once the document is open. The sound player is paused while the sample memory
// is replaced and made anew at the document's rate at the end.
class AudioLoader {
public:
    // Whether the editor is still starting, in which case a loaded file plays when the
    // preferences ask for it.
    enum Moment { AT_LAUNCH, LATER };

    // True when a document was loaded.
    static bool Load(const BMessage* refs, Moment moment);

    // The five sample formats of the media kit's raw audio that Convert knows.
    static bool Converts(uint32 sample_format);
    // Converts `samples` samples of the sample format into floats, keeping the first
    // `kept_channels` of every frame of `file_channels`. A format it does not know converts
    // nothing. The source is aligned for its sample type.
    static void Convert(const void* source, uint32 sample_format, int64 frames,
                        uint32 file_channels, uint32 kept_channels, float* destination);
    // A sample every later sum can take: a float that is not a number as silence, an infinite
    // one as full scale. What the clipboard brings in and what a save writes out goes through
    // this; loading also limits every sample to full scale.
    static float FiniteSample(float sample);

private:
    static bool LoadFile(const entry_ref& ref, Moment moment, std::string* notice);
    static void OpenDocument(int32 channels, Moment moment);
    static void CloseDocument();
    static void Refuse(const std::string& text);
    static void Finish(bool was_paused);
};
