#pragma once

#include <OS.h>

#include <string>
#include <vector>

enum class ProgramLookup { kExactPath, kSearchPath };

// Starts another program with an argument vector, never through a shell, in a session of its
// own, so that it outlives this process and no terminal signal meant for this one reaches it.
// A thread waits for the child's end, so that it never stays behind as a zombie.
class ChildProcess {
public:
    // `program` is a path, or with kSearchPath a name looked up in $PATH. arguments[0] is the
    // name the program sees for itself. The error when it cannot be started, B_ENTRY_NOT_FOUND
    // for a program that is not there.
    static status_t Start(const char* program, const std::vector<std::string>& arguments,
                          ProgramLookup lookup, team_id* team);

private:
    static status_t Reap(void* data);
};
