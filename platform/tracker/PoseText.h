#pragma once

#include <SupportDefs.h>

#include <ctime>
#include <string>
#include <sys/types.h>

class BView;

// The texts a file panel shows for its entries and their count.
class PoseText {
public:
    // Bytes below a kibibyte, else the largest binary unit that keeps the number at least 1,
    // with one decimal below 10: "512 bytes", "1.5 KiB", "230 MiB".
    static std::string Size(off_t bytes);
    // The local date and time to the minute: "2024-03-07 14:05".
    static std::string Date(time_t when);
    // "1 item", "12 items".
    static std::string Count(int32 count);
    // The text cut at its end, with an ellipsis, to fit the width in the view's font.
    static std::string Fitted(const BView* view, const std::string& text, float width);
};
