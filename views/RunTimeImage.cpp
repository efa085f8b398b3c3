/*
 * Builds an image's path and has the Translation Kit decode it.
 */
#include "views/RunTimeImage.h"

#include "app/ExecutableFolder.h"

#include <Path.h>
#include <TranslationUtils.h>

#include <string>

BBitmap* LoadRunTimeImage(const char* name, const char* folder) {
    // A folder given by the caller is final: a failed load there returns null without trying the
    // other places.
    if (folder != nullptr)
        return BTranslationUtils::GetBitmapFile((std::string(folder) + "/" + name).c_str());
    const std::string relative = std::string("Bitmaps/") + name;
    BPath beside;
    if (RunTimePath(relative.c_str(), &beside) == B_OK) {
        if (BBitmap* image = BTranslationUtils::GetBitmapFile(beside.Path()))
            return image;
    }
    return BTranslationUtils::GetBitmapFile(("./" + relative).c_str());
}
