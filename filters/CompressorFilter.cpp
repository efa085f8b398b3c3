#include "filters/CompressorFilter.h"

#include "lang/ZuLanguageClass.h"

CompressorFilter::CompressorFilter(bool realtime) : RealtimeFilter(Language.get("COMPRESSOR"), realtime) {}

CompressorFilter::~CompressorFilter() { DeAllocate(); }
bool CompressorFilter::InitFilter(float f, long c, long p, long s) { return RealtimeFilter::InitFilter(f, c, p, s); }
void CompressorFilter::DeAllocate() {}
void CompressorFilter::FilterBuffer(float*, unsigned long) {}
void CompressorFilter::UpdateValues() {}
BView* CompressorFilter::ConfigView() { return nullptr; }
