/*
 * Times the media kit decoding an hour of stereo sound against sox decoding the same file. The
 * first call to HourLongSound::Get writes that file, before any timing starts, and the destructor
 * removes its folder at exit. Each iteration then runs ReadThroughKit and ReadThroughSox in turn,
 * and the benchmark stops with an error unless the kit delivers exactly the number of frames
 * written.
 */
#include <MediaFile.h>
#include <MediaFormats.h>
#include <MediaTrack.h>

#include <EntryRef.h>

#include "ReferenceRun.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32 kRate = 44100;
constexpr int64 kFrames = int64(kRate) * 60 * 60;
constexpr int32 kWriteFrames = 65536;

entry_ref RefFor(const std::string& path) {
    entry_ref ref;
    get_ref_for_path(path.c_str(), &ref);
    return ref;
}

// A 60-minute stereo 16-bit WAV at 44.1 kHz, written through the kit into a temporary folder the
// first time it is asked for and removed when the program ends.
class HourLongSound {
public:
    static const HourLongSound& Get() {
        static HourLongSound sound;
        return sound;
    }

    ~HourLongSound() {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    const std::string& Path() const { return path; }
    bool IsMade() const { return made; }

private:
    HourLongSound() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-bench-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        // Set only once mkdtemp has created the folder and filled in the X's, so the destructor
        // never removes a folder that was not made here.
        folder = pattern;
        path = folder + "/hour.wav";
        made = Write();
    }

    bool Write() const {
        media_file_format wav;
        int32 cookie = 0;
        // The cookie carries the position in the format list from call to call; the empty body
        // leaves the matching entry in wav.
        while (get_next_file_format(&cookie, &wav) == B_OK && wav.sndfile_format != SF_FORMAT_WAV)
            ;
        media_codec_info codec;
        codec.sndfile_subtype = SF_FORMAT_PCM_16;
        entry_ref ref = RefFor(path);
        BMediaFile file(&ref, &wav);
        media_format format;
        format.type = B_MEDIA_RAW_AUDIO;
        format.u.raw_audio.frame_rate = kRate;
        format.u.raw_audio.channel_count = 2;
        format.u.raw_audio.format = media_raw_audio_format::B_AUDIO_SHORT;
        BMediaTrack* track = file.CreateTrack(&format, &codec);
        if (track == nullptr)
            return false;
        std::vector<int16> frames(2 * kWriteFrames);
        for (int64 start = 0; start < kFrames; start += kWriteFrames) {
            // The hour is 158,760,000 frames: 2,422 full blocks of 65,536 and a last one of
            // 31,808.
            int32 count = int32(std::min<int64>(kWriteFrames, kFrames - start));
            for (int32 frame = 0; frame < count; frame++) {
                double time = double(start + frame) / kRate;
                // Peaks of 12000 and 9000 stay inside the int16 range, so the casts cannot
                // overflow.
                frames[2 * frame] = int16(12000 * std::sin(2 * M_PI * 440 * time));
                frames[2 * frame + 1] = int16(9000 * std::sin(2 * M_PI * 660 * time));
            }
            if (track->WriteFrames(frames.data(), count) != B_OK)
                return false;
        }
        // A failed close leaves made false as well, so the benchmark is skipped rather than run on
        // that file.
        return file.CloseFile() == B_OK;
    }

    std::string folder;
    std::string path;
    bool made = false;
};

// The frames the kit delivers, buffer by buffer in the nearest decoded format, as the editor
// loads a file.
int64 ReadThroughKit(const std::string& path) {
    entry_ref ref = RefFor(path);
    BMediaFile file(&ref);
    BMediaTrack* track = file.InitCheck() == B_OK ? file.TrackAt(0) : nullptr;
    if (track == nullptr)
        return -1;
    media_format format;
    // The order matters: DecodedFormat takes the encoded format as the request and overwrites it
    // with what ReadFrames will deliver, including the buffer size used below.
    track->EncodedFormat(&format);
    track->DecodedFormat(&format);
    std::vector<char> buffer(format.u.raw_audio.buffer_size);
    int64 total = 0;
    int64 frames = 0;
    // Any status but B_OK ends the loop, so the end of the file and a read error look alike here;
    // the caller tells them apart by comparing the total with kFrames. The -1 for a missing track
    // fails the same comparison.
    while (track->ReadFrames(buffer.data(), &frames) == B_OK) {
        benchmark::DoNotOptimize(buffer.data());
        total += frames;
    }
    return total;
}

// sox decoding the same file to nothing: the reference.
bool ReadThroughSox(const std::string& path) {
    return RunReference({"sox", path, "-n"});
}

// Each iteration reads the hour once through the kit and once through sox; the time reported is
// the kit's, and "ratio" is the kit's time over sox's (the target is at most 1.2).
void ReadHourLongWav(benchmark::State& state) {
    const HourLongSound& sound = HourLongSound::Get();
    if (!sound.IsMade()) {
        state.SkipWithError("the hour-long WAV could not be written");
        return;
    }
    double kit_seconds = 0;
    double sox_seconds = 0;
    for (auto _ : state) {
        int64 frames = 0;
        bool sox_read = false;
        // Opening the file, settling the format and allocating the buffer count towards the kit's
        // time, since ReadThroughKit does them on every call.
        double kit = SecondsOf([&] { frames = ReadThroughKit(sound.Path()); });
        double sox = SecondsOf([&] { sox_read = ReadThroughSox(sound.Path()); });
        if (frames != kFrames || !sox_read) {
            state.SkipWithError(frames != kFrames ? "the kit read a wrong number of frames"
                                                  : "sox did not run");
            return;
        }
        // UseManualTime reports the time set here, which keeps sox's run out of the result.
        state.SetIterationTime(kit);
        kit_seconds += kit;
        sox_seconds += sox;
    }
    state.counters["kit_s"] = kit_seconds / double(state.iterations());
    state.counters["sox_s"] = sox_seconds / double(state.iterations());
    // The ratio divides the summed times, not the mean of the per-iteration ratios: 3.3 s over 3.0
    // s across three iterations gives 1.1.
    state.counters["ratio"] = kit_seconds / sox_seconds;
    // Four bytes a frame, two channels of 16 bits: 635,040,000 bytes per iteration.
    state.SetBytesProcessed(int64(state.iterations()) * kFrames * 4);
}
BENCHMARK(ReadHourLongWav)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
