#pragma once

#include <SupportDefs.h>

#include <array>

// The editor's seven mouse cursors, in the platform's cursor data that BCursor takes: the side
// 16, one bit per pixel, the hot spot's row and column, then 32 bytes of image and 32 of mask,
// two bytes a row with the leftmost pixel in the most significant bit. A pixel with its image
// bit set is black, one with only its mask bit white, one with neither shows what lies beneath.
class Cursors {
public:
    static constexpr int kSide = 16;
    static constexpr int kHotRowOffset = 2;
    static constexpr int kHotColumnOffset = 3;
    static constexpr int kImageOffset = 4;
    static constexpr int kMaskOffset = 36;
    static constexpr size_t kDataSize = 68;
    using Data = std::array<uint8, kDataSize>;

    Cursors() = delete;

    static const Data IMouse_Arrow;
    static const Data IMouse_ArrowLeft;
    static const Data IMouse_ArrowRight;
    static const Data IMouse_LeftRight;
    static const Data IMouse_Move;
    static const Data IMouse_Pencil;
    static const Data IMouse_MoveArrow;
};
