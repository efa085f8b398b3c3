#pragma once

#include <Bitmap.h>

#include <memory>

// An image of the run-time folder Bitmaps: beside the executable, else in the working folder as
// "./Bitmaps"; or in `folder` when one is given. Null when it cannot be read.
std::unique_ptr<BBitmap> LoadRunTimeImage(const char* name, const char* folder = nullptr);
