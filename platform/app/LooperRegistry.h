#pragma once

#include <SupportDefs.h>

#include <memory>
#include <mutex>
#include <vector>

class BLooper;
class LooperPort;

// Every live looper of the process, in the order they were made, with its port. Locking a looper
// and every messenger go through here, so that a looper that is gone is noticed instead of
// touched. Each looper gets a token that is never given again, so a messenger to a deleted
// looper stays invalid even when a new looper takes the same address.
class LooperRegistry {
public:
    // Never destroyed: global objects lock loopers while the program exits.
    static LooperRegistry& Default();

    std::shared_ptr<LooperPort> Add(BLooper* looper, int32 code_capacity);
    void Remove(const BLooper* looper);

    std::shared_ptr<LooperPort> PortOf(const BLooper* looper) const;
    std::shared_ptr<LooperPort> PortFor(int32 token, BLooper** looper = nullptr) const;

    int32 CountLoopers() const;
    BLooper* LooperAt(int32 index) const;

private:
    struct Entry {
        BLooper* looper;
        std::shared_ptr<LooperPort> port;
    };

    mutable std::mutex mutex;
    std::vector<Entry> entries;
    int32 next_token = 1;
};
