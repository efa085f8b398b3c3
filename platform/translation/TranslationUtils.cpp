#include <TranslationUtils.h>

#include <PngDecoder.h>

#include <File.h>

BBitmap* BTranslationUtils::GetBitmapFile(const char* path) {
    if (path == nullptr)
        return nullptr;
    BFile file(path, B_READ_ONLY);
    if (file.InitCheck() != B_OK)
        return nullptr;
    return PngDecoder::Decode(&file);
}

// Without resources in the executable, a name can only be a file.
BBitmap* BTranslationUtils::GetBitmap(const char* path) {
    return GetBitmapFile(path);
}
