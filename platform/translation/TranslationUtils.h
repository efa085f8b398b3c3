#pragma once

class BBitmap;

// Loading images into bitmaps. Only PNG files are read.
class BTranslationUtils {
public:
    BTranslationUtils() = delete;

    // A new B_RGBA32 bitmap the caller owns, or null when the file cannot be read as an image.
    // A relative path is taken from the working folder.
    static BBitmap* GetBitmapFile(const char* path);
    static BBitmap* GetBitmap(const char* path);
};
