/*
 * Asks the running application for its own file first and, when there is no be_app or it gives no
 * usable path, resolves the /proc/self/exe link instead; RunTimePath appends to the folder found
 * this way.
 */
#include "common/ExecutableFolder.h"

#include <Application.h>
#include <Entry.h>
#include <Path.h>
#include <Roster.h>

#include <climits>
#include <unistd.h>

status_t ExecutableFolder(BPath* folder) {
    app_info info;
    if (be_app != nullptr && be_app->GetAppInfo(&info) == B_OK) {
        BEntry executable(&info.ref);
        BPath path;
        if (executable.GetPath(&path) == B_OK)
            return path.GetParent(folder);
    }
    char executable_path[PATH_MAX];
    // readlink writes no terminating zero, so one byte is kept free for it.
    ssize_t length = readlink("/proc/self/exe", executable_path, sizeof(executable_path) - 1);
    if (length <= 0)
        return B_ENTRY_NOT_FOUND;
    executable_path[length] = '\0';
    return BPath(executable_path).GetParent(folder);
}

status_t RunTimePath(const char* relative, BPath* path) {
    status_t result = ExecutableFolder(path);
    if (result != B_OK)
        return result;
    return path->Append(relative);
}
