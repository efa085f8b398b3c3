/*
 * Builds the state the edit tests share: a document in the global Pool, and a clipboard and an
 * undo history opened in a temporary folder. SetUp fixes the preferences the edits depend on and
 * opens both; a test then calls SetDocument before Select, since SetDocument clears the selection.
 * TearDown frees the samples and opens both again in the test's own folder, because a test may
 * have pointed them elsewhere.
 */
#include "EditFixture.h"

#include "edit/EditSupport.h"
#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "settings/Preferences.h"

#include <Alert.h>
#include <LooperRegistry.h>

#include <cstring>
#include <thread>

std::vector<float> Ramp(int64 count) {
    std::vector<float> samples(count);
    // Steps of 1/4096 are exact in a float; the values run from -0.5 to just under 0.5 and start
    // over at index 4096.
    for (int64 index = 0; index < count; index++)
        samples[index] = float(index % 4096) / 4096.0f - 0.5f;
    return samples;
}

void EditTest::SetUp() {
    ASSERT_TRUE(kHeadlessDisplay);
    Prefs.save_undo = true;
    Prefs.select_paste = true;
    Prefs.keep_free = 0;
    UseTempDir(temp.Path());
}

void EditTest::TearDown() {
    free(Pool.sample_memory);
    Pool.sample_memory = nullptr;
    Pool.Init();
    Prefs.keep_free = 0;
    UseTempDir(temp.Path());
}

void EditTest::UseTempDir(const std::string& folder) {
    Prefs.SetString(Prefs.temp_dir, folder.c_str());
    ClipBoard.Init();
    Hist.Init();
}

void EditTest::SetDocument(int32 channels, const std::vector<float>& samples) {
    // The pool holds the index of the last frame, not a count: 600 stereo samples are 300 frames
    // and give 299.
    const int64 size = int64(samples.size()) / channels - 1;
    free(Pool.sample_memory);
    Pool.sample_memory = static_cast<float*>(calloc(1, SampleMemoryBytes(channels, size)));
    memcpy(Pool.sample_memory, samples.data(), samples.size() * sizeof(float));
    Pool.channels = channels;
    Pool.size = size;
    Pool.frequency = 44100;
    Pool.sample_bits = 16;
    Pool.pointer = 0;
    Pool.r_sel_pointer = 0;
    Pool.selection = NONE;
    Pool.l_pointer = 0;
    Pool.r_pointer = size;
    Pool.changed = false;
}

void EditTest::Select(int64 first, int64 last, int32 selection) {
    Pool.pointer = first;
    Pool.r_sel_pointer = last;
    Pool.selection = selection;
}

std::vector<float> EditTest::Samples() const {
    const float* memory = Pool.sample_memory;
    return std::vector<float>(memory, memory + (Pool.size + 1) * Pool.channels);
}

void EditTest::WriteClip(int32 channels, const std::vector<float>& samples, float frequency,
                         int32 bits) {
    const int32 header[5] = {1, int32(samples.size() * sizeof(float)), channels, 0, bits};
    std::string bytes(reinterpret_cast<const char*>(header), sizeof(header));
    // Bytes 12 to 15, written as 0 above, take the rate as a float, which the int32 array cannot
    // hold.
    memcpy(bytes.data() + 12, &frequency, sizeof(frequency));
    bytes.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
    temp.WriteFile("VexoClipBoard", bytes);
}

std::string EditTest::AlertDuring(const std::function<void()>& action) {
    // The alert blocks the thread that shows it until a button is chosen, so the action cannot run
    // on this one.
    std::thread acting(action);
    BAlert* alert = ShownAlert();
    const BLooper* chosen = alert;
    std::string text;
    if (alert != nullptr) {
        text = alert->Text();
        BMessage key(B_KEY_DOWN);
        key.AddString("bytes", "\n");
        key.AddInt32("raw_char", B_RETURN);
        alert->PostMessage(&key);
    }
    acting.join();
    // The alert quits itself once chosen; the next one looked for must not be this one. It is
    // looked up by its address alone, since it may be gone already.
    for (int attempt = 0;
         chosen != nullptr && attempt < 500 && LooperRegistry::Default().PortOf(chosen) != nullptr;
         attempt++)
        snooze(10000);
    return text;
}
