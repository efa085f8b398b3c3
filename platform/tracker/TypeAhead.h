#pragma once

#include <OS.h>

#include <string>

// What the user types in quick succession to find an entry by the start of its name; a pause
// longer than kPause starts over.
class TypeAhead {
public:
    static constexpr bigtime_t kPause = 1000000;

    // Adds the typed bytes, typed at `when`, and gives the text typed so far.
    const std::string& Add(const char* bytes, int32 count, bigtime_t when);
    void Reset() { typed.clear(); }

private:
    std::string typed;
    bigtime_t last_key = 0;
};
