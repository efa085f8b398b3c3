// Loads arbitrary bytes as a sound file the way the editor does: written to a file, opened
// through the media kit (libsndfile, with every format it knows) and decoded into floats by the
// editor's own TrackDecoder. Whatever decodes must be finite samples within full scale, and no
// header may buy an allocation beyond what the bytes hold: libFuzzer's default memory limits
// stop the run on one.
//
// The first byte chooses the file's extension, which libsndfile consults for streams without a
// header of their own (MPEG frames, VOX, GSM); the rest are the file's bytes.
#include "FuzzScratch.h"
#include "app/TrackDecoder.h"

#include <EntryRef.h>
#include <MediaFile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kExtensions[] = {"wav", "mp3", "vox", "gsm", "au", "raw"};

std::string& FuzzFolder() {
    static std::string folder;
    return folder;
}

void MakeFuzzFolder() {
    FuzzFolder() = MakeFuzzScratch("audio");
}

std::string WriteInput(const uint8_t* data, size_t size) {
    const size_t choice = size > 0 ? data[0] % std::size(kExtensions) : 0;
    const std::string path = FuzzFolder() + "/Fuzz." + kExtensions[choice];
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        abort();
    if (size > 1)
        fwrite(data + 1, 1, size - 1, file);
    fclose(file);
    return path;
}

void CheckSamples(const float* samples, int64 count) {
    for (int64 index = 0; index < count; index++) {
        if (!std::isfinite(samples[index]) || std::fabs(samples[index]) > 1.0f)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteInput(data, size);
    entry_ref ref;
    if (get_ref_for_path(path.c_str(), &ref) != B_OK)
        abort();
    BMediaFile file(&ref);
    if (file.InitCheck() != B_OK)
        return 0;
    TrackDecoder decoder(file, int64(size > 0 ? size - 1 : 0));
    if (decoder.Decode([](int64) {}) != B_OK || decoder.FramesRead() == 0)
        return 0;
    const int64 frames = decoder.DocumentFrames();
    if (frames < decoder.FramesRead())
        abort();
    float* samples = decoder.TakeSamples();
    if (samples == nullptr)
        return 0;
    CheckSamples(samples, frames * decoder.KeptChannels());
    free(samples);
    file.ReleaseAllTracks();
    return 0;
}
