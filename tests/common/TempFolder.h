#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
    void WriteFile(const std::string& name, const std::string& contents) const;
    std::string ReadFile(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string path;
};

// Points the user settings folder ($XDG_CONFIG_HOME, and $HOME) at a temporary folder for the
// life of the object, so that a test never touches the real settings.
class SettingsHome {
public:
    SettingsHome();
    ~SettingsHome();

    const TempFolder& Folder() const { return folder; }
    std::string SettingsFile(const std::string& name) const { return folder.File("Vexo/" + name); }

private:
    TempFolder folder;
    std::string old_config_home;
    std::string old_home;
    bool had_config_home;
    bool had_home;
};
