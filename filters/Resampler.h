#pragma once

#include <SupportDefs.h>

#include <vector>

class BPositionIO;
class UserTempFolder;

// Converts the whole document to another rate, channel layout and resolution. Every output frame
// is the most recent input frame (no interpolation, no filtering); the channels are mixed by the
// chosen levels when their count changes, and every sample is snapped down to a step of the chosen
// resolution. The converted sound goes through a work file of raw floats and is read back into a
// new block; the document is replaced only when all of that worked, and a failure leaves it as it
// was with an alert ("RESAMPLE_ERROR" for the work file, "MEM_ERROR" for memory).
class Resampler {
public:
    // Floats in the block that is written to the work file at a time (512 KiB).
    static constexpr int32 kBlockFloats = 131072;
    static constexpr int32 kMinBits = 4;
    static constexpr int32 kMaxBits = 32;
    static constexpr int32 kMaxLevel = 400;
    // The work file's name is this, the number of the main thread (the process id) and, when
    // that name is taken, a dash and a count.
    static constexpr const char* kWorkFilePrefix = "VexoTmp";

    struct Target {
        float frequency = 44100;
        int32 channels = 1;
        int32 bits = 16;
        // Percentages: of the left and right channel in a mono mix of a stereo document, or of
        // the mono signal on each side of a stereo one; unused while the channel count stays.
        int32 left_level = 100;
        int32 right_level = 100;

        // What the resample preferences ask of the document now in the pool.
        static Target FromPreferences();
    };

    // The resolution and the levels are limited to what the resample window offers.
    explicit Resampler(const Target& target);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Converts the document through a work file made in the temporary folder of the preferences
    // (temp_dir, or the private folder inside it that UserTempFolder chooses); true when the
    // document was replaced.
    bool Run();
    // The same through a work file the caller has opened for reading and writing.
    bool Run(BPositionIO* work_file);

private:
    // `work_folder` is the folder of the work file, when the resampler makes it.
    bool Prepare(const UserTempFolder* work_folder);
    bool Finish(BPositionIO* work_file);
    bool Convert(BPositionIO* work_file);
    bool ReadBack(BPositionIO* work_file);
    void Replace();
    // Restores playback and shows the alert, with the cause of `status` where there is one.
    bool Fail(const char* alert_key, status_t status = B_OK,
              const std::vector<const char*>& values = {});
    template <typename WholePair> bool ConvertFor(BPositionIO* work_file);
    template <int32 InputChannels, int32 OutputChannels, typename WholePair>
    bool ConvertAs(BPositionIO* work_file);

    const Target target;
    int64 new_size = 0;
    // Bytes of converted frames in the work file.
    off_t written = 0;
    // The output block written at a time, and the input frames it is made from (up to two
    // channels for each output frame).
    float* block = nullptr;
    float* gathered = nullptr;
    float* new_memory = nullptr;
};
