#pragma once

#include "bitmaps/Canvas.h"

#include <vector>

// A symbol drawn as pieces of pixel art, each at its place in a 15 × 15 box.
struct Layer {
    int x;
    int y;
    Art art;
};
using Icon = std::vector<Layer>;

// A transport button's file and symbol.
struct TransportSymbol {
    const char* file_name;
    Icon icon;
};

// The pixel art of the toolbar's icons and of the transport buttons' symbols.
class IconArt {
public:
    static constexpr int kBoxSide = 15;
    static constexpr int kToolIconCount = 27;

    IconArt() = delete;

    // The 27 icons of the strip in their order; the unused ones are empty.
    static const std::vector<Icon>& ToolIcons();
    static const std::vector<TransportSymbol>& TransportSymbols();
};
