// Reads arbitrary bytes as a language file and looks texts up in what it loaded.
#include "lang/ZuLanguageClass.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The folder is made on the first call and kept for the whole process, so every input rewrites the
// same file.
const std::string& FuzzFolder() {
    static const std::string folder = [] {
        const char* temporary = getenv("TMPDIR");
        std::string pattern =
            std::string(temporary != nullptr ? temporary : "/tmp") + "/vexo-fuzz-language-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            abort();
        return pattern;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzFolder() + "/Fuzz";
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        abort();
    fwrite(data, 1, size, file);
    // Closing flushes the buffered bytes, which must be on file before SetName loads them.
    fclose(file);

    ZuLanguageClass language(FuzzFolder().c_str());
    language.SetName("Fuzz");
    // Whatever was loaded, a key that is not null must give a pointer, since get falls back to the
    // key itself.
    const char* keys[] = {"FILE_OPEN", "", "KEY", "// a", "KEY "};
    for (const char* key : keys) {
        const char* text = language.get(key);
        if (text == nullptr)
            abort();
    }
    return 0;
}
