#include <PainterAxisMap.h>

#include <PainterMath.h>

#include <algorithm>

PainterAxisMap::PainterAxisMap(int32 source_start, int32 source_count, int32 destination_start,
                               int32 destination_count)
    : source_start(source_start), source_count(source_count), destination_start(destination_start),
      destination_count(destination_count) {}

// Destination pixel k has its centre at k + 1/2 of destination_count, which is source position
// (2k + 1) * source_count / (2 * destination_count).
int32 PainterAxisMap::SourceAt(int32 destination) const {
    int64 step = destination - destination_start;
    return int32(source_start + (2 * step + 1) * source_count / (2 * destination_count));
}

// Solves SourceAt(k) >= source_first and SourceAt(k) <= source_last for k; SourceAt grows with
// k, so the answer is one range.
bool PainterAxisMap::DestinationsOf(int32 source_first, int32 source_last, int32* first,
                                    int32* last) const {
    int64 lowest = source_first - source_start;
    int64 highest = source_last - source_start;
    int64 first_step = CeilDivide(2 * lowest * destination_count - source_count, 2 * source_count);
    int64 last_step =
        CeilDivide(2 * (highest + 1) * destination_count - source_count, 2 * source_count) - 1;
    first_step = std::max<int64>(first_step, 0);
    last_step = std::min(last_step, destination_count - 1);
    if (first_step > last_step)
        return false;
    *first = int32(destination_start + first_step);
    *last = int32(destination_start + last_step);
    return true;
}
