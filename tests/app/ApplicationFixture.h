#pragma once

#include "app/AudioLoader.h"

#include <SupportDefs.h>

#include "RecordingWindow.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Loading and saving with a recording window standing for the main window, settings in a
// temporary home, sound files in a temporary folder, and the pool left empty afterwards.
class AudioFileTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the samples' bytes as they lie in the file (the machine's byte order) with
    // libsndfile, as another program would; the file's path.
    std::string WriteSound(const std::string& name, int sndfile_format, int channels, int rate,
                           const std::string& bytes) const;
    // Writes 16-bit samples through libsndfile's conversion, which compressed formats need.
    std::string WriteSound(const std::string& name, int sndfile_format, int channels, int rate,
                           const std::vector<int16>& samples) const;
    template <typename Sample>
    std::string WriteSound(const std::string& name, int sndfile_format, int channels, int rate,
                           const std::vector<Sample>& samples) const {
        return WriteSound(name, sndfile_format, channels, rate,
                          std::string(reinterpret_cast<const char*>(samples.data()),
                                      samples.size() * sizeof(Sample)));
    }
    // The bytes of a file's samples, as libsndfile reads them raw, and its layout.
    struct StoredSound {
        int format = 0;
        int channels = 0;
        int rate = 0;
        int64 frames = 0;
        std::string bytes;
    };
    static StoredSound ReadSound(const std::string& path);

    static bool Load(const std::string& path, AudioLoader::Moment moment = AudioLoader::LATER);
    // The text of the alert the action shows, answered with the button (the first unless told);
    // empty when none came up.
    static std::string AlertDuring(const std::function<void()>& action, int32 button = 0);
    static std::vector<float> DocumentSamples();
    // Returns once the window has received every message posted to it before.
    void WaitForPosted() const;
    std::string WindowTitle() const;

    static constexpr uint32 kMark = 'mark';

    SettingsHome home;
    TempFolder folder;
    RecordingWindow* window = nullptr;
};
