#include "filters/EchoFilter.h"

EchoFilter::EchoFilter(const char* name, bool realtime, int32 ring_seconds)
    : RealtimeFilter(name, realtime), ring_seconds(ring_seconds)
{
}

EchoFilter::~EchoFilter() { DeAllocate(); }
bool EchoFilter::InitFilter(float f, long c, long p, long s) { return RealtimeFilter::InitFilter(f, c, p, s); }
void EchoFilter::DeAllocate() {}
void EchoFilter::FilterBuffer(float*, unsigned long) {}
