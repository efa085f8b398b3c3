/*
 * Opens the progress window for a large enough total, scales that total to 32 bits and forwards
 * each advance in the scaled units.
 */
#include "edit/TransferProgress.h"

#include "app/CommonPool.h"
#include "lang/ZuLanguageClass.h"

TransferProgress::TransferProgress(const char* key, int64 total, int64 threshold) {
    if (total <= threshold)
        return;
    while ((total >> shift) > INT32_MAX)
        shift++;
    shown = true;
    Pool.StartProgress(Language.get(key), int32(total >> shift));
}

TransferProgress::~TransferProgress() {
    if (shown)
        Pool.HideProgress();
}

void TransferProgress::Advance(int64 amount) {
    if (!shown)
        return;
    // Shifting the running total keeps the remainders: with a shift of 1, two advances of 3 send 1
    // and then 2.
    const int64 before = done >> shift;
    done += amount;
    Pool.ProgressUpdate(int32((done >> shift) - before));
}
