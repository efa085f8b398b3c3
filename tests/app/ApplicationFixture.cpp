/*
 * Sets up and clears the shared Pool around each test, and gives tests the means to write and read
 * sound files, load them, answer alerts and wait for the window. A sound usually goes from
 * WriteSound through Load into Pool, where DocumentSamples copies it out. ReadSound goes back to
 * the file instead, so a saved result is checked apart from Pool.
 */
#include "ApplicationFixture.h"

#include "app/CommonPool.h"
#include "app/PlayCookie.h"

#include <EntryRef.h>
#include <Message.h>
#include <Messenger.h>
#include <SoundPlayer.h>

#include "DummyAudio.h"
#include "ShownAlert.h"
#include "WindowDriver.h"

#include <sndfile.h>

#include <cstdlib>
#include <thread>

void AudioFileTest::SetUp() {
    window = new RecordingWindow();
    window->Run();
    Pool.main_window = window;
}

// The player goes too: SDL's dummy driver opens one device at a time, and other tests open theirs.
void AudioFileTest::TearDown() {
    // Playing ends before the sample memory is freed, so that no player is left reading it.
    Pool.StopPlaying();
    Pool.DeletePlayer();
    free(Pool.sample_memory);
    Pool.sample_memory = nullptr;
    Pool.Init();
    Pool.format = media_format();
    Pool.changed = false;
    Pool.after_save = 0;
    Pool.save_selection = false;
    play_cookie.current = play_cookie.start = play_cookie.end = nullptr;
    // Test classes that override SetUp with an empty one never make this window.
    if (window == nullptr)
        return;
    Pool.main_window = nullptr;
    // Quit needs the lock and destroys the window, so no Unlock follows.
    if (window->Lock())
        window->Quit();
}

namespace {

template <typename Write>
std::string WriteWithSndfile(const std::string& path, int sndfile_format, int channels, int rate,
                             Write write) {
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = sndfile_format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    // EXPECT_NE records the failure but carries on, so the null file is kept from the writer here.
    if (file == nullptr)
        return path;
    write(file);
    sf_close(file);
    return path;
}

} // namespace

std::string AudioFileTest::WriteSound(const std::string& name, int sndfile_format, int channels,
                                      int rate, const std::string& bytes) const {
    return WriteWithSndfile(folder.File(name), sndfile_format, channels, rate, [&](SNDFILE* file) {
        EXPECT_EQ(sf_write_raw(file, bytes.data(), sf_count_t(bytes.size())),
                  sf_count_t(bytes.size()));
    });
}

std::string AudioFileTest::WriteSound(const std::string& name, int sndfile_format, int channels,
                                      int rate, const std::vector<int16>& samples) const {
    // sf_write_short counts single samples, not frames: 500 stereo frames are 1000 items.
    return WriteWithSndfile(folder.File(name), sndfile_format, channels, rate, [&](SNDFILE* file) {
        EXPECT_EQ(sf_write_short(file, samples.data(), sf_count_t(samples.size())),
                  sf_count_t(samples.size()));
    });
}

AudioFileTest::StoredSound AudioFileTest::ReadSound(const std::string& path) {
    StoredSound sound;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return sound;
    sound.format = info.format;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.frames = info.frames;
    char buffer[4096];
    sf_count_t count = 0;
    while ((count = sf_read_raw(file, buffer, sizeof(buffer))) > 0)
        sound.bytes.append(buffer, size_t(count));
    sf_close(file);
    return sound;
}

bool AudioFileTest::Load(const std::string& path, AudioLoader::Moment moment) {
    entry_ref ref;
    get_ref_for_path(path.c_str(), &ref);
    BMessage refs(B_REFS_RECEIVED);
    refs.AddRef("refs", &ref);
    return AudioLoader::Load(&refs, moment);
}

std::string AudioFileTest::AlertDuring(const std::function<void()>& action, int32 button) {
    // The action may block until its alert is answered, so it runs in its own thread while this
    // one plays the user.
    std::thread acting(action);
    BAlert* alert = ShownAlert();
    std::string text;
    // The alert is known by its messenger: a later alert may be made at the same address.
    const BMessenger answered(alert);
    if (alert != nullptr) {
        text = alert->Text();
        ClickAlertButton(alert, button);
    }
    acting.join();
    // The next alert looked for must not be this one, which quits itself once answered.
    for (int attempt = 0; attempt < 500 && answered.IsValid(); attempt++)
        snooze(10000);
    return text;
}

void AudioFileTest::WaitForPosted() const {
    // Counted before posting: a mark handled earlier than the count would leave the loop waiting
    // its full 2.5 seconds. Messages arrive in the order posted, so a higher count means the
    // earlier ones are through.
    const int32 before = window->CountReceived(kMark);
    window->PostMessage(kMark);
    for (int attempt = 0; attempt < 500 && window->CountReceived(kMark) == before; attempt++)
        snooze(5000);
}

std::vector<float> AudioFileTest::DocumentSamples() {
    const float* memory = Pool.sample_memory;
    if (memory == nullptr || Pool.channels == 0)
        return {};
    // Pool.size is the index of the last frame, hence the added one: size 499 with 2 channels
    // gives 1000 floats.
    return std::vector<float>(memory, memory + Pool.channels * (Pool.size + 1));
}

std::string AudioFileTest::WindowTitle() const {
    if (!window->Lock())
        return std::string();
    // Copied while the lock is held, as the window may change its title afterwards.
    std::string title = window->Title();
    window->Unlock();
    return title;
}
