#pragma once

#include "bitmaps/Canvas.h"

#include <string>
#include <vector>

// An image and the name of its file in the images folder.
struct NamedImage {
    std::string file_name;
    Canvas canvas;
};

using ImageList = std::vector<NamedImage>;
