#pragma once

#include <SupportDefs.h>

// Finds out whether libsndfile can really write a file format (a major format and a subtype) at
// a rate and channel count. sf_format_check accepts pairs that cannot be written at all, and some
// formats store only rates of their own, so a trial writes a few frames into a file in memory the
// way a save writes them, and reads them back with the same rate and channels.
class EncoderTrial {
public:
    static bool Succeeds(int sndfile_format, int32 frame_rate, int32 channel_count);
};
