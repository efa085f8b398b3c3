#pragma once

#include <SupportDefs.h>

// Nearest-neighbour scaling along one axis: each destination pixel takes the source pixel under
// its centre, so equal sizes map one to one and every source pixel of a doubled image is drawn
// twice.
class PainterAxisMap {
public:
    PainterAxisMap(int32 source_start, int32 source_count, int32 destination_start,
                   int32 destination_count);

    bool IsOneToOne() const { return source_count == destination_count; }
    int32 SourceAt(int32 destination) const;
    // The destination pixels first…last whose source pixels lie within source_first…source_last;
    // false when there are none.
    bool DestinationsOf(int32 source_first, int32 source_last, int32* first, int32* last) const;

private:
    int64 source_start = 0;
    int64 source_count = 1;
    int64 destination_start = 0;
    int64 destination_count = 1;
};
