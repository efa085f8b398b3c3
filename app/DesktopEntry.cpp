/*
 * Builds the text of a desktop entry and puts it in the user's applications folder. Install asks
 * Path for the place and, when the entry is to be written, has Text combine the executable, the
 * icon and the translated comment. The helpers fall back to plain names where the executable's
 * folder or the icon cannot be found, while a missing data folder or a failed write is reported as
 * an error status.
 */
#include "app/DesktopEntry.h"

#include "common/ExecutableFolder.h"
#include "lang/ZuLanguageClass.h"

#include <Path.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace {

constexpr const char* kFileName = "vexo.desktop";
constexpr const char* kProgramName = "vexo";
constexpr const char* kIconFile = "Bitmaps/VexoIcon.png";
constexpr const char* kThemeIcon = "audio-x-generic";

// What the media kit reads, as the shared MIME database names it.
constexpr const char* kAudioTypes =
    "audio/x-wav;audio/wav;audio/vnd.wave;audio/x-aiff;audio/aiff;audio/basic;audio/flac;"
    "audio/x-flac;audio/ogg;audio/x-vorbis+ogg;audio/x-opus+ogg;audio/mpeg;audio/x-caf;"
    "audio/x-w64;audio/x-rf64;audio/x-voc;audio/x-sd2;";

std::string DataHome() {
    const char* data_home = getenv("XDG_DATA_HOME");
    // The XDG base directory specification has relative paths ignored, hence the test for a
    // leading slash. With only HOME=/home/user set, the result is /home/user/.local/share.
    if (data_home != nullptr && data_home[0] == '/')
        return data_home;
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share";
    return std::string();
}

// An argument of Exec= in double quotes, with the characters the format reserves escaped and a
// literal percent sign doubled.
std::string QuotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char character : argument) {
        if (character == '"' || character == '`' || character == '$' || character == '\\')
            quoted += '\\';
        else if (character == '%')
            quoted += '%';
        // The character itself follows whatever was added for it, so 50% becomes 50%% and $
        // becomes \$.
        quoted += character;
    }
    return quoted + '"';
}

// A value of a key on one line: line breaks and backslashes are escaped.
std::string LineValue(const char* text) {
    std::string value;
    // A raw line break would end the value and let the rest be read as another key.
    for (const char* character = text; *character != '\0'; character++) {
        if (*character == '\n')
            value += "\\n";
        else if (*character == '\\')
            value += "\\\\";
        else
            value += *character;
    }
    return value;
}

std::string ExecutablePath() {
    BPath folder;
    // The bare name still works as a fallback where launchers can find it in PATH.
    if (ExecutableFolder(&folder) != B_OK)
        return kProgramName;
    folder.Append(kProgramName);
    return folder.Path();
}

// The program's image beside the executable, or the desktop's usual one for sound files.
std::string IconPath() {
    BPath icon;
    if (RunTimePath(kIconFile, &icon) != B_OK || access(icon.Path(), R_OK) != 0)
        return kThemeIcon;
    return icon.Path();
}

} // namespace

std::string DesktopEntry::Path() {
    const std::string data_home = DataHome();
    if (data_home.empty())
        return data_home;
    return data_home + "/applications/" + kFileName;
}

std::string DesktopEntry::Text(const std::string& executable, const std::string& icon,
                               const char* comment) {
    // %F stays outside the quotes, where launchers replace it with the chosen files.
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Vexo\n"
                       "Comment=") +
           LineValue(comment) +
           "\n"
           "Exec=" +
           QuotedArgument(executable) +
           " %F\n"
           "Icon=" +
           icon +
           "\n"
           "Terminal=false\n"
           "Categories=AudioVideo;Audio;AudioVideoEditing;\n"
           "MimeType=" +
           kAudioTypes + "\n";
}

status_t DesktopEntry::Install(bool replace) {
    const std::filesystem::path path = Path();
    if (path.empty())
        return B_ENTRY_NOT_FOUND;
    std::error_code error;
    if (!replace && std::filesystem::exists(path, error))
        return B_OK;
    // A failure here is not tested, because opening the file below then fails and is reported.
    std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << Text(ExecutablePath(), IconPath(), Language.get("DESKTOP_COMMENT"));
        // Flushing brings out write errors still held back by the buffer, such as a full disk; the
        // enclosing block then closes the file before the rename.
        if (!file.flush()) {
            std::filesystem::remove(partial, error);
            return B_IO_ERROR;
        }
    }
    std::filesystem::rename(partial, path, error);
    if (error) {
        // This call overwrites `error`, so the status returned does not depend on it.
        std::filesystem::remove(partial, error);
        return B_IO_ERROR;
    }
    return B_OK;
}
