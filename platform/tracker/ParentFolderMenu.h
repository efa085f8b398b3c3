#pragma once

#include <PopUpMenu.h>

// The menu of the folders a file panel may go up to: the listed folder, marked, then each
// folder above it, up to the root. Choosing one sends kGoToFolder with its string "path".
class ParentFolderMenu : public BPopUpMenu {
public:
    static constexpr uint32 kGoToFolder = 'PFgo';

    ParentFolderMenu();

    void SetFolder(const char* path);
};
