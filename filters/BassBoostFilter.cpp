#include "filters/BassBoostFilter.h"

#include "lang/ZuLanguageClass.h"

BassBoostFilter::BassBoostFilter(bool realtime) : RealtimeFilter(Language.get("BASSBOOST"), realtime) {}

bool BassBoostFilter::InitFilter(float f, long c, long p, long s) { return RealtimeFilter::InitFilter(f, c, p, s); }
void BassBoostFilter::DeAllocate() {}
void BassBoostFilter::FilterBuffer(float*, unsigned long) {}
void BassBoostFilter::UpdateValues() {}
BView* BassBoostFilter::ConfigView() { return nullptr; }
