/*
 * Builds the cursor data at compile time from drawings kept as text. MakeCursor() checks the
 * drawing, writes the four header bytes, lays the main drawing down and then the badge over it,
 * both through SetPixel(), which sets the image and mask bits. An uncaught throw in a consteval
 * function does not compile, so a bad drawing breaks the build instead of reaching a running
 * program. The finished arrays are constants that need no initialisation at start-up.
 */
#include "views/Cursors.h"

#include <string_view>

namespace {

using Rows = std::array<std::string_view, Cursors::kSide>;

// A small drawing laid over a cursor with its top left at (top, left); rows may be left empty.
struct Badge {
    int top = 0;
    int left = 0;
    // Nine rows hold the tallest badge, kFourWay; the letters fill seven, and a row left empty
    // draws nothing. The default badge is empty throughout.
    std::array<std::string_view, 9> rows{};
};

// Row 9, column 10 is byte 9 * 2 + 10 / 8 = 19 and bit 0x80 >> 2 = 0x20, written at 4 + 19 = 23 in
// the image and 36 + 19 = 55 in the mask.
consteval void SetPixel(Cursors::Data& data, int row, int column, char pixel) {
    if (row < 0 || row >= Cursors::kSide || column < 0 || column >= Cursors::kSide)
        throw "a cursor pixel lies outside the square";
    const int byte = row * 2 + column / 8;
    const uint8 bit = uint8(0x80 >> (column % 8));
    // White clears the image bit rather than leaving it, so that a badge pixel laid over a black
    // one turns white.
    if (pixel == 'X')
        data[Cursors::kImageOffset + byte] |= bit;
    else
        data[Cursors::kImageOffset + byte] &= uint8(~bit);
    data[Cursors::kMaskOffset + byte] |= bit;
}

consteval void Draw(Cursors::Data& data, int top, int left, const auto& rows) {
    for (int row = 0; row < int(rows.size()); row++) {
        for (int column = 0; column < int(rows[row].size()); column++) {
            const char pixel = rows[row][column];
            if (pixel != 'X' && pixel != 'o' && pixel != '.')
                throw "a cursor pixel is neither 'X', 'o' nor '.'";
            // Transparent pixels write nothing, so a '.' in a badge keeps what the arrow drew
            // there. They also skip the check against the square.
            if (pixel != '.')
                SetPixel(data, top + row, left + column, pixel);
        }
    }
}

// Turns a drawing into cursor data while compiling: 'X' is black, 'o' white, '.' transparent.
// A row of the wrong length, another character or a hot spot outside the square stops the build.
consteval Cursors::Data MakeCursor(int hot_row, int hot_column, const Rows& rows,
                                   const Badge& badge = {}) {
    if (hot_row < 0 || hot_row >= Cursors::kSide || hot_column < 0 || hot_column >= Cursors::kSide)
        throw "the hot spot lies outside the cursor";
    for (std::string_view row : rows) {
        if (row.size() != size_t(Cursors::kSide))
            throw "a cursor row is not 16 pixels long";
    }
    // All zero means fully transparent, which is what '.' relies on.
    Cursors::Data data{};
    data[0] = Cursors::kSide;
    data[1] = 1;
    data[Cursors::kHotRowOffset] = uint8(hot_row);
    data[Cursors::kHotColumnOffset] = uint8(hot_column);
    Draw(data, 0, 0, rows);
    Draw(data, badge.top, badge.left, badge.rows);
    return data;
}

// Drawings keep one row of pixels to a line.
// clang-format off

// The arrow that carries a badge at its lower right: shorter than the plain arrow.
constexpr Rows kBadgedArrow = {
    "X...............",
    "XX..............",
    "XoX.............",
    "XooX............",
    "XoooX...........",
    "XooooX..........",
    "XoooooX.........",
    "XooXXXX.........",
    "XoX.............",
    "XX..............",
    "X...............",
    "................",
    "................",
    "................",
    "................",
    "................",
};

constexpr Badge kLetterL = {9, 8, {
    "ooooooo",
    "oXooooo",
    "oXooooo",
    "oXooooo",
    "oXooooo",
    "oXXXXXo",
    "ooooooo",
}};

constexpr Badge kLetterR = {9, 8, {
    "ooooooo",
    "oXXXXoo",
    "oXoooXo",
    "oXXXXoo",
    "oXooXoo",
    "oXoooXo",
    "ooooooo",
}};

// From (7, 7) this fills up to row and column 15, so one step further down or right stops the
// build. The arrow's row 7 ends at column 6, so the two touch without overlapping.
constexpr Badge kFourWay = {7, 7, {
    "ooooooooo",
    "ooooXoooo",
    "oooXXXooo",
    "ooXoXoXoo",
    "oXXXXXXXo",
    "ooXoXoXoo",
    "oooXXXooo",
    "ooooXoooo",
    "ooooooooo",
}};
} // namespace

constinit const Cursors::Data Cursors::IMouse_Arrow = MakeCursor(0, 0, {
    "X...............",
    "XX..............",
    "XoX.............",
    "XooX............",
    "XoooX...........",
    "XooooX..........",
    "XoooooX.........",
    "XooooooX........",
    "XoooooooX.......",
    "XooooooooX......",
    "XoooooXXXXX.....",
    "XooXooX.........",
    "XoX.XooX........",
    "XX..XooX........",
    "X....XooX.......",
    ".....XXX........",
});

constinit const Cursors::Data Cursors::IMouse_ArrowLeft = MakeCursor(0, 0, kBadgedArrow, kLetterL);

constinit const Cursors::Data Cursors::IMouse_ArrowRight = MakeCursor(0, 0, kBadgedArrow, kLetterR);

// The drawing spans columns 0 to 14 and rows 3 to 11, so (7, 7) is its centre.
constinit const Cursors::Data Cursors::IMouse_LeftRight = MakeCursor(7, 7, {
    "................",
    "................",
    "................",
    "....X.....X.....",
    "...XX.....XX....",
    "..XoX.....XoX...",
    ".XooXXXXXXXooX..",
    "XoooooooooooooX.",
    ".XooXXXXXXXooX..",
    "..XoX.....XoX...",
    "...XX.....XX....",
    "....X.....X.....",
    "................",
    "................",
    "................",
    "................",
});

constinit const Cursors::Data Cursors::IMouse_Move = MakeCursor(7, 7, {
    ".......X........",
    "......XoX.......",
    ".....XoooX......",
    "....XXXoXXX.....",
    "...X..XoX..X....",
    "..XX..XoX..XX...",
    ".XoXXXXoXXXXoX..",
    "XoooooooooooooX.",
    ".XoXXXXoXXXXoX..",
    "..XX..XoX..XX...",
    "...X..XoX..X....",
    "....XXXoXXX.....",
    ".....XoooX......",
    "......XoX.......",
    ".......X........",
    "................",
});

// The hot spot's row comes first: (15, 0) is the bottom left pixel, the pencil's point.
constinit const Cursors::Data Cursors::IMouse_Pencil = MakeCursor(15, 0, {
    "............XX..",
    "...........XooX.",
    "..........XoooX.",
    ".........XoooX..",
    "........XoooX...",
    ".......XoooX....",
    "......XoooX.....",
    ".....XoooX......",
    "....XoooX.......",
    "...XoooX........",
    "..XoooX.........",
    ".XXooX..........",
    ".XXXX...........",
    "XXX.............",
    "XX..............",
    "X...............",
});

constinit const Cursors::Data Cursors::IMouse_MoveArrow = MakeCursor(0, 0, kBadgedArrow, kFourWay);
// clang-format on
