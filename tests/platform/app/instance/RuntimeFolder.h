#pragma once

#include "ScopedVariable.h"
#include "TempFolder.h"

#include <string>

// Points $XDG_RUNTIME_DIR at a fresh folder, so that the instances a test publishes (and the
// programs it starts, which inherit the variable) meet there and nowhere else.
class RuntimeFolder {
public:
    const TempFolder& Folder() const { return folder; }
    std::string InstanceFolder() const { return folder.File("vexo"); }

private:
    TempFolder folder;
    ScopedVariable variable{"XDG_RUNTIME_DIR", folder.Path().c_str()};
};
