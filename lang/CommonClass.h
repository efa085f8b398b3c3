#pragma once

#include <OS.h>

class BView;

// Small services shared by every window: the translated text of a key, and tool tips.
class CommonClass {
public:
    CommonClass();
    ~CommonClass();
    CommonClass(const CommonClass&) = delete;
    CommonClass& operator=(const CommonClass&) = delete;

    const char* GetLanguageKey(const char* key);
    // Registers the view's tool tip with the document pool's tool-tip service.
    void AddTip(BView* view, const char* text);

private:
    sem_id common_sem = -1;
};

extern CommonClass Common;
