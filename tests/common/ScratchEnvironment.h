#pragma once

#include "ScopedVariable.h"

#include <sys/types.h>
#include <unistd.h>

#include <deque>
#include <string>

// A fresh scratch folder, made in the temporary folder in force, with a folder for every place
// where programs keep a user's files, and the variables that name those places pointed at them
// for the life of the object: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_RUNTIME_DIR and TMPDIR, each folder with mode 0700 as a runtime folder must have it. The
// desktop's display stays reachable: an X authority file found through the old HOME and a
// Wayland socket named relative to the old runtime folder are then named by absolute paths.
// Going, the object gives the variables their old values back and removes the scratch folder
// with everything in it, except in a child forked from the process that made it.
//
// Every test program runs in one for the whole process, made before any other global (see
// ScratchEnvironment.cpp), so that no test, no global of the editor and no program a test starts
// reaches the folders of whoever runs the tests.
class ScratchEnvironment {
public:
    ScratchEnvironment();
    ~ScratchEnvironment();
    ScratchEnvironment(const ScratchEnvironment&) = delete;
    ScratchEnvironment& operator=(const ScratchEnvironment&) = delete;

    // The one the test program runs in.
    static const ScratchEnvironment& OfProcess();

    const std::string& Path() const { return path; }

private:
    const pid_t owner = getpid();
    const std::string path;
    std::deque<ScopedVariable> variables;
};
