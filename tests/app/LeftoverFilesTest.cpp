#include "app/LeftoverFiles.h"

#include "common/UserTempFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// No process has such a number: process ids stay below the kernel's limit.
std::string DeadProcess(long above_limit) {
    std::ifstream limit("/proc/sys/kernel/pid_max");
    long pid_max = 0;
    limit >> pid_max;
    return std::to_string((pid_max > 0 ? pid_max : 4194304) + above_limit);
}

struct Leftover {
    std::string name;
    bool removed;
};

// The temporary folder of earlier runs: files of a dead process go, those of a running one (this
// test) stay, and so does every name the editor does not give, and a link of such a name.
TEST(LeftoverFilesTest, OnlyTheRunFilesOfDeadProcessesAreRemoved) {
    const std::string dead = DeadProcess(0);
    const std::string alive = std::to_string(getpid());
    const Leftover leftovers[] = {
        {"VexoUndo" + dead, true},
        {"VexoTmp" + dead, true},
        {"VexoTmp" + dead + "-12", true},
        {"VexoUndo" + alive, false},
        {"VexoTmp" + alive + "-1", false},
        {"VexoUndo1", false},
        {"VexoUndo0" + dead, false},
        {"VexoUndo" + dead + "-1", false},
        {"VexoTmp" + dead + "-", false},
        {"VexoTmp" + dead + "-x", false},
        {"VexoUndo", false},
        {"VexoClipBoard", false},
        {"notes" + dead, false},
    };
    TempFolder temp;
    for (const Leftover& leftover : leftovers)
        temp.WriteFile(leftover.name, "state");
    const std::string link = "VexoUndo" + DeadProcess(1);
    const std::string folder = "VexoUndo" + DeadProcess(2);
    std::filesystem::create_symlink(temp.File("notes" + dead), temp.File(link));
    std::filesystem::create_directory(temp.File(folder));

    LeftoverFiles::Remove(UserTempFolder(temp.Path().c_str()));

    for (const Leftover& leftover : leftovers)
        EXPECT_EQ(temp.Exists(leftover.name), !leftover.removed) << leftover.name;
    EXPECT_TRUE(std::filesystem::is_symlink(temp.File(link)));
    EXPECT_TRUE(std::filesystem::is_directory(temp.File(folder)));
}

} // namespace
