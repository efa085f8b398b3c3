/*
 * Turns sizes, dates and counts into short display texts, and shortens a text until it fits a
 * given width. The methods keep no state; only the fitting needs a view, for measuring in its
 * current font.
 */
#include <PoseText.h>

#include <View.h>

#include <cstdio>

std::string PoseText::Size(off_t bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = double(bytes) / 1024;
    size_t unit = 0;
    // Stops at the last unit so the index stays inside the table. For 241172480 bytes the value
    // goes from 235520 to 230 in one pass, giving "230 MiB".
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        unit++;
    }
    char text[32];
    std::snprintf(text, sizeof(text), value < 10 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
    return text;
}

std::string PoseText::Date(time_t when) {
    struct tm local;
    char text[32];
    if (localtime_r(&when, &local) == nullptr ||
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local) == 0)
        return "";
    return text;
}

std::string PoseText::Count(int32 count) {
    return std::to_string(count) + (count == 1 ? " item" : " items");
}

std::string PoseText::Fitted(const BView* view, const std::string& text, float width) {
    if (view->StringWidth(text.c_str()) <= width)
        return text;
    static const char kEllipsis[] = "\xe2\x80\xa6";
    std::string kept = text;
    while (!kept.empty()) {
        // Cut whole characters: the continuation bytes of UTF-8, then the byte that starts them.
        while (!kept.empty() && (uint8(kept.back()) & 0xc0) == 0x80)
            kept.pop_back();
        if (!kept.empty())
            kept.pop_back();
        // Measured with the ellipsis included, since that is what gets drawn. When even the
        // ellipsis alone is too wide, the loop runs out and the result is empty.
        std::string shown = kept + kEllipsis;
        if (view->StringWidth(shown.c_str()) <= width)
            return shown;
    }
    return "";
}
