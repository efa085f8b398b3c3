/*
 * Reads an image file through the translation kit and hands its ownership to the caller, trying a
 * second place when no folder was given.
 */
#include "views/RunTimeImage.h"

#include "common/ExecutableFolder.h"

#include <Path.h>
#include <TranslationUtils.h>

#include <string>

std::unique_ptr<BBitmap> LoadRunTimeImage(const char* name, const char* folder) {
    if (folder != nullptr)
        return std::unique_ptr<BBitmap>(
            BTranslationUtils::GetBitmapFile((std::string(folder) + "/" + name).c_str()));
    const std::string relative = std::string("Bitmaps/") + name;
    BPath beside;
    if (RunTimePath(relative.c_str(), &beside) == B_OK) {
        // A missing or unreadable file here falls through to the working folder.
        if (BBitmap* image = BTranslationUtils::GetBitmapFile(beside.Path()))
            return std::unique_ptr<BBitmap>(image);
    }
    return std::unique_ptr<BBitmap>(BTranslationUtils::GetBitmapFile(("./" + relative).c_str()));
}
