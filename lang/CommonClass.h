#pragma once

#include <OS.h>

// Small services shared by every window: the translated text of a key.
class CommonClass {
public:
    CommonClass();
    ~CommonClass();
    CommonClass(const CommonClass&) = delete;
    CommonClass& operator=(const CommonClass&) = delete;

    const char* GetLanguageKey(const char* key);

private:
    sem_id common_sem = -1;
};

extern CommonClass Common;
