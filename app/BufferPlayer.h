#pragma once

#include <MediaDefs.h>

#include <cstddef>

// The sound player's fill function, run on the player's real-time thread for every buffer: plays
// the document from the playback record `cookie` points to into `buffer` (`size` bytes of stereo
// floats) at the player's rate, then lets the play hooks process the buffer, keeps its peaks for
// the level meter and tells the main window where playing is. A format other than float leaves
// the buffer untouched. It allocates nothing, takes no lock and never blocks.
void BufferPlayer(void* cookie, void* buffer, size_t size,
                  const media_raw_audio_format& format) noexcept;
