#pragma once

#include <SupportDefs.h>

class BPath;

// The folder of the running executable, beside which the run-time folders Bitmaps, Languages and
// Help lie: the editor finds them there whatever the shell's folder.
status_t ExecutableFolder(BPath* folder);
// A file of a run-time folder, given by its path below the executable's folder
// ("Bitmaps/SplashBasic.png").
status_t RunTimePath(const char* relative, BPath* path);
