/*
 * Holds the button symbols as text, one character to a pixel, and assembles them into icons. An
 * icon lists pieces of art with their offsets in the 15 × 15 box, and a later piece covers an
 * earlier one where it has ink. The two public functions build their tables on the first call and
 * return references to them from then on. The rows of a piece must be equally long and use '.' or
 * a character of `kInks`, or stamping it reports malformed art.
 */
#include "bitmaps/IconArt.h"

namespace {

// Pixel art keeps one row of pixels to a line.
// clang-format off
const Art kPage = {
    "KKKKKKKK.....",
    "KWWWWWWKK....",
    "KWWWWWWKWK...",
    "KWWWWWWKWWK..",
    "KWWWWWWKKKKK.",
    "KWWWWWWWWWWK.",
    "KWWWWWWWWWWK.",
    "KWWWWWWWWWWK.",
    "KWWWWWWWWWWK.",
    "KWWWWWWWWWWK.",
    "KWWWWWWWWWWK.",
    "KWWWWWWWWWWK.",
    "KWWWWWWWWWWK.",
    "KWWWWWWWWWWK.",
    "KKKKKKKKKKKK.",
};

const Art kFolder = {
    "...............",
    "...............",
    ".KKKKK.........",
    "KOOOOOK........",
    "KOOOOOOKKKKKK..",
    "KOOOOOOOOOOOK..",
    "KOOOOOOOOOOOK..",
    "KOOOKKKKKKKKKKK",
    "KOOKYYYYYYYYYYK",
    "KOKYYYYYYYYYYK.",
    "KOKYYYYYYYYYYK.",
    "KKYYYYYYYYYYK..",
    "KKYYYYYYYYYYK..",
    "KKKKKKKKKKKK...",
};

const Art kDisk = {
    "KKKKKKKKKKKKKK",
    "KBKWWWWWWWWKBK",
    "KBKWWWWWWWWKBK",
    "KBKWWWWWWWWKBK",
    "KBKWWWWWWWWKBK",
    "KBKKKKKKKKKKBK",
    "KBBBBBBBBBBBBK",
    "KBBBBBBBBBBBBK",
    "KBBKKKKKKKKKBK",
    "KBBKLLLLDDLKBK",
    "KBBKLLLLDDLKBK",
    "KBBKLLLLDDLKBK",
    "KBBKLLLLLLLKBK",
    "KKKKKKKKKKKKKK",
};

// A stretch of selected sound, as the waveform view marks it.
const Art kSelectionBadge = {
    "KKKKKKK",
    "KCCCCCK",
    "KCCBCCK",
    "KBCBCBK",
    "KCBCBCK",
    "KCCCCCK",
    "KKKKKKK",
};

// Matches `kLane` pixel for pixel, with C and B in place of W and G, so a change of shape belongs
// in both.
const Art kLaneSelected = {
    "KKKKKKKKKKKKKKK",
    "KCCCCCCCCCCCCCK",
    "KCCBCCCBCCCBCCK",
    "KCBCBCBCBCBCBCK",
    "KBCCCBCCCBCCCBK",
    "KCCCCCCCCCCCCCK",
    "KKKKKKKKKKKKKKK",
};

// Seven rows high so that two lanes and a one-row gap fill the box exactly: 7 + 1 + 7 = 15.
const Art kLane = {
    "KKKKKKKKKKKKKKK",
    "KWWWWWWWWWWWWWK",
    "KWWGWWWGWWWGWWK",
    "KWGWGWGWGWGWGWK",
    "KGWWWGWWWGWWWGK",
    "KWWWWWWWWWWWWWK",
    "KKKKKKKKKKKKKKK",
};

const Art kUndo = {
    "...............",
    "...............",
    "....K..........",
    "...KK..........",
    "..KBKKKKKK.....",
    ".KBBBBBBBBKK...",
    "..KBKKKKKKBBK..",
    "...KK.....KBBK.",
    "....K......KBK.",
    "...........KBK.",
    "..........KBBK.",
    "........KKBBK..",
    "........KBBK...",
    "........KKK....",
};

const Art kScissors = {
    "..K.........K..",
    "..KK.......KK..",
    "...K.......K...",
    "...KK.....KK...",
    "....K.....K....",
    "....KK...KK....",
    ".....K...K.....",
    "......K.K......",
    ".......D.......",
    "......K.K......",
    "..RRRR...RRRR..",
    ".R...R...R...R.",
    ".R...R...R...R.",
    ".R...R...R...R.",
    "..RRR.....RRR..",
};

// Small enough for two copies, four pixels apart, in one box: 9 + 4 columns and 11 + 4 rows. The
// sheet has no '.' pixels, so the second copy hides the part of the first behind it.
const Art kSheet = {
    "KKKKKKKKK",
    "KWWWWWWWK",
    "KWDDDDDWK",
    "KWWWWWWWK",
    "KWDDDDDWK",
    "KWWWWWWWK",
    "KWDDDDDWK",
    "KWWWWWWWK",
    "KWDDDWWWK",
    "KWWWWWWWK",
    "KKKKKKKKK",
};

const Art kClipboard = {
    "....KKKKK......",
    "KKKKKGGGKKKKK..",
    "KOOKGGGGGKOOK..",
    "KOOKKKKKKKOOK..",
    "KOOOOOOOOOOOK..",
    "KOOOOKKKKKKKKK.",
    "KOOOOKWWWWWWWK.",
    "KOOOOKWDDDDDWK.",
    "KOOOOKWWWWWWWK.",
    "KOOOOKWDDDDDWK.",
    "KOOOOKWWWWWWWK.",
    "KOOOOKWDDDWWWK.",
    "KOOOOKWWWWWWWK.",
    "KKKKKKKKKKKKKK.",
};

// Rows 3 to 7 are the widest, with ink C in columns 1 to 9. A 5 × 5 mark at (3, 3) covers just
// these rows and leaves two columns of C on either side.
const Art kLens = {
    "...KKKKK.......",
    ".KKCCCCCKK.....",
    ".KCCCCCCCK.....",
    "KCCCCCCCCCK....",
    "KCCCCCCCCCK....",
    "KCCCCCCCCCK....",
    "KCCCCCCCCCK....",
    "KCCCCCCCCCK....",
    ".KCCCCCCCK.....",
    ".KKCCCCCKKK....",
    "...KKKKKKDDK...",
    ".........KDDK..",
    "..........KDDK.",
    "...........KDDK",
    "............KK.",
};

// What each zoom shows inside the lens, a 5 × 5 mark over its centre.
const Art kPlus = {
    "..K..",
    "..K..",
    "KKKKK",
    "..K..",
    "..K..",
};
// The blank rows count: they put the bar on row 2 of the mark, which lands on row 3 + 2 = 5, the
// middle of the lens.
const Art kMinus = {
    ".....",
    ".....",
    "KKKKK",
    ".....",
    ".....",
};
// `kSelectionEnd` is the mirror image of this mark, and `kSelectionBoth` is the two laid over each
// other.
const Art kSelectionStart = {
    "K....",
    "KBBB.",
    "KBBB.",
    "KBBB.",
    "K....",
};
const Art kSelectionEnd = {
    "....K",
    ".BBBK",
    ".BBBK",
    ".BBBK",
    "....K",
};
const Art kWhole = {
    "KKKKK",
    "K...K",
    "K...K",
    "K...K",
    "KKKKK",
};
const Art kSelectionBoth = {
    "K...K",
    "KBBBK",
    "KBBBK",
    "KBBBK",
    "K...K",
};

const Art kInsertArrow = {
    "....K..",
    "KKKKBK.",
    "KBBBBBK",
    "KKKKBK.",
    "....K..",
};

const Art kArrow = {
    "K.........",
    "KK........",
    "KWK.......",
    "KWWK......",
    "KWWWK.....",
    "KWWWWK....",
    "KWWWWWK...",
    "KWWWWWWK..",
    "KWWWWKKKK.",
    "KWKWWK....",
    "KK.KWWK...",
    "K...KWWK..",
    ".....KWWK.",
    "......KK..",
};

const Art kPencil = {
    "...........KKK.",
    "..........KRRRK",
    ".........KGRRRK",
    "........KYGGRK.",
    ".......KYYYGK..",
    "......KYYYYK...",
    ".....KYYYYK....",
    "....KYYYYK.....",
    "...KYYYYK......",
    "..KWYYYK.......",
    "..KWWYK........",
    ".KWWWK.........",
    ".KKWK..........",
    "KKK............",
};

// The last two columns are blank, so the ink is 9 columns wide and an offset of 3 centres it in
// the box.
const Art kPlayFromHere = {
    "K..........",
    "K..........",
    "K.K........",
    "K.KK.......",
    "K.KNK......",
    "K.KNNK.....",
    "K.KNNNK....",
    "K.KNNNNK...",
    "K.KNNNNNK..",
    "K.KNNNNK...",
    "K.KNNNK....",
    "K.KNNK.....",
    "K.KNK......",
    "K.KK.......",
    "K.K........",
};

const Art kScrub = {
    ".......K.......",
    ".......K.......",
    ".......K.......",
    ".......K.......",
    "...K...K...K...",
    "..KK...K...KK..",
    ".KNK...K...KNK.",
    "KNNK...K...KNNK",
    ".KNK...K...KNK.",
    "..KK...K...KK..",
    "...K...K...K...",
    ".......K.......",
    ".......K.......",
    ".......K.......",
    ".......K.......",
};

// An icon without layers paints nothing and counts as well formed. Its cell of the strip keeps the
// transparent colour, and the icons after it keep their numbers.
const Icon kUnused = {};

// The lens goes first, because its ink would cover a mark stamped before it. The '.' pixels of the
// mark let the lens show through.
Icon Zoom(const Art& mark) {
    return {{0, 0, kLens}, {3, 3, mark}};
}

// The upper lane, rows 0 to 6, is the left channel and the lower one, rows 8 to 14, the right.
// `Lanes(true, false)` thus gives a coloured lane above a white one.
Icon Lanes(bool left_selected, bool right_selected) {
    return {{0, 0, left_selected ? kLaneSelected : kLane},
            {0, 8, right_selected ? kLaneSelected : kLane}};
}

const Art kPlay = {
    "K.....",
    "KK....",
    "KKK...",
    "KKKK..",
    "KKKKK.",
    "KKKKKK",
    "KKKKK.",
    "KKKK..",
    "KKK...",
    "KK....",
    "K.....",
};
const Art kBrackets = {
    "KKK.........KKK",
    "K.............K",
    "K.............K",
    "K.............K",
    "K.............K",
    "K.............K",
    "K.............K",
    "K.............K",
    "K.............K",
    "K.............K",
    "KKK.........KKK",
};
const Art kSmallPlay = {
    "K....",
    "KK...",
    "KKK..",
    "KKKK.",
    "KKKKK",
    "KKKK.",
    "KKK..",
    "KK...",
    "K....",
};
const Art kBackward = {
    "....K",
    "...KK",
    "..KKK",
    ".KKKK",
    "KKKKK",
    ".KKKK",
    "..KKK",
    "...KK",
    "....K",
};
const Art kBar = {
    "K",
    "K",
    "K",
    "K",
    "K",
    "K",
    "K",
    "K",
    "K",
};
// Two of these at columns 3 and 9 leave a gap as wide as a bar and together span columns 3 to 11,
// centred on column 7.
const Art kPauseBar = {
    "KKK",
    "KKK",
    "KKK",
    "KKK",
    "KKK",
    "KKK",
    "KKK",
    "KKK",
    "KKK",
    "KKK",
    "KKK",
};
const Art kSquare = {
    "KKKKKKKKK",
    "KKKKKKKKK",
    "KKKKKKKKK",
    "KKKKKKKKK",
    "KKKKKKKKK",
    "KKKKKKKKK",
    "KKKKKKKKK",
    "KKKKKKKKK",
    "KKKKKKKKK",
};
const Art kRecordDot = {
    "..KKKKK..",
    ".KRRRRRK.",
    "KRRRRRRRK",
    "KRRRRRRRK",
    "KRRRRRRRK",
    "KRRRRRRRK",
    "KRRRRRRRK",
    ".KRRRRRK.",
    "..KKKKK..",
};
const Art kLoop = {
    "..KKKKKKKKK....",
    ".KKKKKKKKKKK...",
    "KK.........KK..",
    "KK.........KK..",
    "KK.......KKKKKK",
    "KK........KKKK.",
    "KK.........KK..",
    "KK.............",
    ".KKKKKKKKK.....",
    "..KKKKKKKK.....",
};

// clang-format on

} // namespace

// An icon's position in this table is its place in the strip: icon 8 has its cell at pixel 8 × 25
// = 200. The table needs exactly `kToolIconCount` entries, and an icon that is dropped gives way
// to `kUnused` so that the later ones do not move.
const std::vector<Icon>& IconArt::ToolIcons() {
    // Each layer copies its art, but the copies still view the string literals, which live as long
    // as the program. The arts are globals of this file, so the first call must come after they
    // have been initialised, not from another file's global.
    static const std::vector<Icon> icons = {
        {{2, 0, kPage}},                          // 0 new
        {{0, 0, kFolder}},                        // 1 open
        {{0, 0, kDisk}},                          // 2 save
        {{0, 0, kDisk}, {8, 8, kSelectionBadge}}, // 3 save the selection
        kUnused,                                  // 4
        Lanes(true, false),                       // 5 left channel
        Lanes(false, true),                       // 6 right channel
        Lanes(true, true),                        // 7 both channels
        {{0, 0, kUndo}},                          // 8 undo
        kUnused,                                  // 9
        {{0, 0, kScissors}},                      // 10 cut
        {{1, 0, kSheet}, {5, 4, kSheet}},         // 11 copy
        {{0, 0, kClipboard}},                     // 12 paste
        kUnused,                                  // 13
        kUnused,                                  // 14
        kUnused,                                  // 15
        Zoom(kPlus),                              // 16 zoom in
        Zoom(kMinus),                             // 17 zoom out
        Zoom(kSelectionStart),                    // 18 zoom to the selection's start
        Zoom(kSelectionEnd),                      // 19 zoom to the selection's end
        Zoom(kWhole),                             // 20 zoom to the whole sound
        Zoom(kSelectionBoth),                     // 21 zoom to the selection
        {{2, 0, kPage}, {0, 6, kInsertArrow}},    // 22 insert
        {{3, 0, kArrow}},                         // 23 select tool
        {{0, 0, kPencil}},                        // 24 draw tool
        {{3, 0, kPlayFromHere}},                  // 25 play tool
        {{0, 0, kScrub}},                         // 26 scrub tool
    };
    return icons;
}

// The button that plays from the cursor to the end ("Tply") has the plain play symbol; the one
// that plays the selection ("Tpls") has it between the selection's brackets.
const std::vector<TransportSymbol>& IconArt::TransportSymbols() {
    // The offsets place a symbol in the box: the 9 × 9 square at (3, 3) covers 3 to 11 both ways
    // and is centred. The end button mirrors the begin button, with its bar in column 13 instead
    // of 1 and its triangles at 2 and 7 instead of 3 and 8.
    static const std::vector<TransportSymbol> symbols = {
        {"StopButton.png", {{3, 3, kSquare}}},
        {"PlaySelectionButton.png", {{5, 2, kPlay}}},
        {"PlayButton.png", {{0, 2, kBrackets}, {5, 3, kSmallPlay}}},
        {"PauseButton.png", {{3, 2, kPauseBar}, {9, 2, kPauseBar}}},
        {"RecButton.png", {{3, 3, kRecordDot}}},
        {"BeginButton.png", {{1, 3, kBar}, {3, 3, kBackward}, {8, 3, kBackward}}},
        {"RewButton.png", {{3, 3, kBackward}, {8, 3, kBackward}}},
        {"FwdButton.png", {{2, 3, kSmallPlay}, {7, 3, kSmallPlay}}},
        {"EndButton.png", {{2, 3, kSmallPlay}, {7, 3, kSmallPlay}, {13, 3, kBar}}},
        {"LoopButton.png", {{0, 3, kLoop}}},
    };
    return symbols;
}
