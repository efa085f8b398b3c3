/*
 * Gives the abstract filter its virtual destructor, which has nothing to release.
 */
#include <RefFilter.h>

BRefFilter::~BRefFilter() = default;
