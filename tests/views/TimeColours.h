#pragma once

#include "settings/Preferences.h"

#include <Bitmap.h>
#include <WindowDriver.h>

#include <algorithm>
#include <iterator>

// The colours of the time ruler and the amplitude scale for the life of the object: a black
// background, white marks, blue small marks and red text; the preferences get theirs back after.
class TimeColours {
public:
    static constexpr rgb_color kBack = {0, 0, 0, 255};
    static constexpr rgb_color kMarks = {255, 255, 255, 255};
    static constexpr rgb_color kSmallMarks = {0, 0, 255, 255};
    static constexpr rgb_color kText = {255, 0, 0, 255};
    static constexpr rgb_color kBorder = {64, 64, 64, 255};

    TimeColours() {
        const rgb_color colours[] = {kBack, kMarks, kSmallMarks, kText};
        for (size_t i = 0; i < std::size(fields); i++) {
            saved[i] = *fields[i];
            *fields[i] = colours[i];
        }
    }
    ~TimeColours() {
        for (size_t i = 0; i < std::size(fields); i++)
            *fields[i] = saved[i];
    }
    TimeColours(const TimeColours&) = delete;
    TimeColours& operator=(const TimeColours&) = delete;

    // Whether a rectangle of the window holds label text: red without blue, which neither the
    // background nor the marks have.
    static bool TextIn(const BBitmap* pixels, BRect rect) {
        const BRect bounds = pixels->Bounds();
        for (int32 y = int32(std::max(rect.top, bounds.top));
             y <= int32(std::min(rect.bottom, bounds.bottom)); y++) {
            for (int32 x = int32(std::max(rect.left, bounds.left));
                 x <= int32(std::min(rect.right, bounds.right)); x++) {
                const rgb_color pixel = PixelAt(pixels, x, y);
                if (pixel.red > 100 && pixel.blue == 0)
                    return true;
            }
        }
        return false;
    }

private:
    rgb_color* const fields[4] = {&Prefs.time_back_color, &Prefs.time_marks_color,
                                  &Prefs.time_small_marks_color, &Prefs.time_text_color};
    rgb_color saved[4];
};
