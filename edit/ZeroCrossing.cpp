/*
 * Moves the selection's edges, kept as frame numbers in the shared Pool, to zero crossings, and
 * cuts the document down to the selection. The four edge functions validate their frames first and
 * then share one search, differing in the edge they move and the limit they give. Trimming has a
 * fixed order: stop, save undo, move samples, update the positions, resize, and refresh the views.
 */
#include "edit/ZeroCrossing.h"

#include "app/CommonPool.h"
#include "edit/EditSupport.h"
#include "edit/History.h"
#include "settings/Preferences.h"

#include <cstring>

namespace {

bool HasFrame(int64 frame) {
    // A frame equal to Pool.size is accepted, because the sample memory holds one frame more than
    // the size.
    return (Pool.channels == 1 || Pool.channels == 2) && Pool.sample_memory != nullptr &&
           frame >= 0 && frame <= Pool.size;
}

bool Crosses(const float* start, const float* frame, int32 channels) {
    bool falls = true;
    bool rises = true;
    for (int32 channel = 0; channel < channels; channel++) {
        // From a stereo start of (0.2, 0.1), the frame (-0.1, -0.3) crosses but (-0.1, 0.3) does
        // not.
        falls = falls && start[channel] > 0 && frame[channel] < 0;
        rises = rises && start[channel] < 0 && frame[channel] > 0;
    }
    return falls || rises;
}

// The first frame from `position` towards `limit` that crosses zero against the start frame,
// or the limit.
int64 NextCrossing(int64 position, int64 limit) {
    const int32 channels = Pool.channels;
    const float* memory = Pool.sample_memory;
    const float* start = memory + position * channels;
    const int64 step = limit < position ? -1 : 1;
    // The start frame never crosses against itself, so the search moves at least one frame unless
    // it begins on its limit.
    while (position != limit && !Crosses(start, memory + position * channels, channels))
        position += step;
    return position;
}

} // namespace

void ZeroLL() {
    if (HasFrame(Pool.pointer))
        Pool.pointer = NextCrossing(Pool.pointer, 0);
}

void ZeroLR() {
    if (!HasFrame(Pool.pointer))
        return;
    Pool.pointer = NextCrossing(Pool.pointer, Pool.size);
    if (Pool.r_sel_pointer < Pool.pointer)
        Pool.selection = NONE;
}

void ZeroRL() {
    // The search takes its direction from the limit, so an end left of the cursor would send it
    // rightwards.
    if (Pool.selection == NONE || !HasFrame(Pool.r_sel_pointer) || !HasFrame(Pool.pointer) ||
        Pool.r_sel_pointer < Pool.pointer)
        return;
    Pool.r_sel_pointer = NextCrossing(Pool.r_sel_pointer, Pool.pointer);
}

void ZeroRR() {
    if (!HasFrame(Pool.pointer))
        return;
    if (Pool.selection == NONE) {
        Pool.selection = BOTH;
        Pool.r_sel_pointer = Pool.pointer;
    }
    if (HasFrame(Pool.r_sel_pointer))
        Pool.r_sel_pointer = NextCrossing(Pool.r_sel_pointer, Pool.size);
}

void DoTrim() {
    if (!HasSelection())
        return;
    StopForEdit();
    // The undo state must be taken before the samples move and the size changes.
    if (Prefs.save_undo)
        Hist.Save(History::WHOLE_DOCUMENT, 0, uint32(Pool.size));
    const int32 channels = Pool.channels;
    const int64 first = Pool.pointer;
    // Edges at 100 and 300 give a size of 200, and 201 frames are moved. The ranges may overlap,
    // hence memmove.
    const int64 kept_size = Pool.r_sel_pointer - first;
    float* memory = Pool.sample_memory;
    if (first != 0)
        memmove(memory, memory + first * channels,
                size_t(kept_size + 1) * channels * sizeof(float));
    Pool.size = kept_size;
    Pool.r_sel_pointer = kept_size;
    Pool.r_pointer = kept_size;
    Pool.pointer = 0;
    Pool.l_pointer = 0;
    // A shrinking block always fits; should the system refuse anyway, the larger one stays.
    ResizeSampleMemory(channels, kept_size);
    const size_t kept_floats = size_t(kept_size + 1) * channels;
    const size_t block_floats = SampleMemoryBytes(channels, kept_size) / sizeof(float);
    // The pointer is read from Pool again because resizing may have replaced the block. Clearing
    // the tail removes leftovers of the old sound.
    memset(Pool.sample_memory + kept_floats, 0, (block_floats - kept_floats) * sizeof(float));
    Pool.changed = true;
    Pool.ResetIndexView();
    Pool.UpdateMenu();
    Pool.RedrawWindow();
}
