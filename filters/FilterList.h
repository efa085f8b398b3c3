#pragma once

#include <SupportDefs.h>

// Which documents a filter may run on and how it is offered.
enum : uint32 {
    FILTER_MONO = 1,     // usable on mono documents
    FILTER_STEREO = 2,   // usable on stereo documents
    FILTER_REALTIME = 4, // may be previewed live while the sound plays
    FILTER_DIALOG = 8,   // has a parameter window; its menu label ends in "..."
};

// One row of the filter registry. The row index is the "filter" number that "FXrn" carries, so
// the order of the rows is fixed.
struct FilterEntry {
    const char* name; // language key and key-binding identifier; "---" is a menu separator
    uint32 flags;
    int32 passes; // passes over the selection when the filter is applied
};

// The registry of every filter, ended by a row whose name is null.
extern const FilterEntry __FilterList[];

// The name that marks a separator row.
inline constexpr const char* FILTER_SEPARATOR = "---";
