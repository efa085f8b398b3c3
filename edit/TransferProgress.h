#pragma once

#include <SupportDefs.h>

// The progress window over a long operation, from construction to destruction: shown with the
// translated text of a language key when the operation's total exceeds a threshold. Totals
// beyond the bar's 32-bit range are counted in coarser units.
class TransferProgress {
public:
    // Transfers of more bytes than this show their progress, moving this many bytes at a time.
    static constexpr int64 kLargeTransfer = 2097151;
    static constexpr size_t kPieceBytes = 524288;
    static constexpr int64 kAlways = -1;

    TransferProgress(const char* key, int64 total, int64 threshold = kLargeTransfer);
    ~TransferProgress();
    TransferProgress(const TransferProgress&) = delete;
    TransferProgress& operator=(const TransferProgress&) = delete;

    void Advance(int64 amount);

private:
    bool shown = false;
    int32 shift = 0;
    int64 done = 0;
};
