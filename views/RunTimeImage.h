#pragma once

class BBitmap;

// An image of the run-time folder Bitmaps: beside the executable, else in the working folder as
// "./Bitmaps"; or in `folder` when one is given. Null when it cannot be read; the caller owns it.
BBitmap* LoadRunTimeImage(const char* name, const char* folder = nullptr);
