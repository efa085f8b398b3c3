#pragma once

#include <cstdlib>
#include <string>

// A scratch folder of the fuzz run's own, made under the temporary folder, which also becomes the
// run's home and settings and data folders: the editor's code must not touch the files of
// whoever runs the fuzzer.
inline std::string MakeFuzzScratch(const char* name) {
    const char* temporary = getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr ? temporary : "/tmp") + "/vexo-fuzz-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        abort();
    setenv("HOME", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    return pattern;
}
