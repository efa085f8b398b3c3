#pragma once

#include "FuzzScratch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// A settings folder of the fuzz run's own scratch folder, so that the settings code reads and
// writes only there. Each input
// is written as one file of the folder "Vexo", and what the code left there is removed again.
class FuzzSettingsFolder {
public:
    static FuzzSettingsFolder& Get() {
        static FuzzSettingsFolder folder;
        return folder;
    }

    // Writes the input as the settings file `name`, with no other file beside it.
    void WriteInput(const char* name, const uint8_t* data, size_t size) {
        std::filesystem::remove_all(vexo_folder);
        std::filesystem::create_directories(vexo_folder);
        std::ofstream(vexo_folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    std::string Read(const std::string& path) const {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::string File(const char* name) const { return vexo_folder + "/" + name; }

private:
    FuzzSettingsFolder() : vexo_folder(MakeFuzzScratch("settings") + "/Vexo") {}

    std::string vexo_folder;
};
