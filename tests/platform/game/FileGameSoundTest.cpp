/*
 * Plays short generated WAV files through BFileGameSound and checks what comes out by reading back
 * the raw file into which SDL's disk driver plays. The fixture picks the driver through
 * environment variables before a test makes its sound, and writes files of one constant value, so
 * that a test can count samples instead of judging them. Playing goes on beside the test's own
 * thread, so the tests poll IsPlaying() or the count with a time limit, or sleep briefly before
 * they look. One test switches to the dummy driver to check how a taken output is reported.
 */
#include <FileGameSound.h>

#include <EntryRef.h>

#include "ScopedVariable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// In frames per second: 6615 frames last 0.3 s, 2205 last 0.1 s.
constexpr int kRate = 22050;

// SDL's disk driver plays into a file, a buffer every 10 ms: faster than a sound card, and what
// was played can be read back.
class FileGameSoundTest : public testing::Test {
protected:
    void SetUp() override {
        // These have to be in place before a sound opens the output, because SDL looks them up
        // when it starts audio and opens a device.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", folder.File("played.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "10", 1);
    }

    // A mono 16-bit file of one value throughout.
    entry_ref SoundFile(const char* name, int frames, short value = 16384) {
        std::string path = folder.File(name);
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr);
        // With one channel a frame is a single short, so the vector holds exactly the frames
        // written.
        std::vector<short> samples(size_t(frames), value);
        sf_writef_short(file, samples.data(), frames);
        // Closing completes the WAV header, so it has to happen before a sound opens the file.
        sf_close(file);
        return Ref(name);
    }

    // The file need not exist: "missing.wav" gets a valid ref here too, and it is the sound that
    // must then fail.
    entry_ref Ref(const char* name) {
        entry_ref ref;
        EXPECT_EQ(get_ref_for_path(folder.File(name).c_str(), &ref), B_OK);
        return ref;
    }

    // How many of the floats played so far are the file's value.
    size_t PlayedFromFile() const {
        std::ifstream file(folder.File("played.raw"), std::ios::binary);
        size_t count = 0;
        float sample = 0;
        // 16384 / 32768 is exactly 0.5f, so the comparison needs no tolerance, and silence is not
        // counted. An incomplete float at the end of the file fails the read and ends the loop.
        while (file.read(reinterpret_cast<char*>(&sample), sizeof(sample)))
            count += sample == 0.5f ? 1 : 0;
        return count;
    }

    // False means that the sound still played after 10 s, which turns a hang into a failed test.
    static bool WaitUntilStopped(const BFileGameSound& sound) {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < 10s; std::this_thread::sleep_for(5ms)) {
            if (!sound.IsPlaying())
                return true;
        }
        return false;
    }

    TempFolder folder;
};

TEST_F(FileGameSoundTest, PlaysAFileOnceToItsEnd) {
    entry_ref ref = SoundFile("short.wav", 6615);
    BFileGameSound sound(&ref, false);
    ASSERT_EQ(sound.InitCheck(), B_OK);
    EXPECT_FALSE(sound.IsPlaying());
    ASSERT_EQ(sound.StartPlaying(), B_OK);
    EXPECT_TRUE(sound.IsPlaying());
    ASSERT_TRUE(WaitUntilStopped(sound));
    sound.StopPlaying();
    EXPECT_EQ(PlayedFromFile(), 6615u);

    // Played again, it starts from the beginning.
    ASSERT_EQ(sound.StartPlaying(), B_OK);
    ASSERT_TRUE(WaitUntilStopped(sound));
    sound.StopPlaying();
    // Both playings land in the same file, so the count goes on from the first: 13230.
    EXPECT_EQ(PlayedFromFile(), 2 * 6615u);
}

TEST_F(FileGameSoundTest, StopsOnRequest) {
    // 30 s of sound, 661500 frames, so that the end of the file cannot be what stops it within the
    // short sleeps below.
    entry_ref ref = SoundFile("long.wav", kRate * 30);
    BFileGameSound sound(&ref, false);
    ASSERT_EQ(sound.StartPlaying(), B_OK);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(sound.StopPlaying(), B_OK);
    EXPECT_FALSE(sound.IsPlaying());
    size_t played = PlayedFromFile();
    EXPECT_GT(played, 0u);
    EXPECT_LT(played, size_t(kRate) * 30);
    // At a buffer every 10 ms, a driver still running would add about five more, so an unchanged
    // count shows that the output has ended.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(PlayedFromFile(), played);
}

TEST_F(FileGameSoundTest, ALoopingSoundPlaysUntilStopped) {
    // Reaching 5000 samples takes five passes over these 1000 frames.
    entry_ref ref = SoundFile("loop.wav", 1000);
    BFileGameSound sound(&ref, true);
    ASSERT_EQ(sound.StartPlaying(), B_OK);
    for (auto start = std::chrono::steady_clock::now();
         PlayedFromFile() < 5000 && std::chrono::steady_clock::now() - start < 10s;)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_GE(PlayedFromFile(), 5000u);
    sound.StopPlaying();
    EXPECT_FALSE(sound.IsPlaying());
}

TEST_F(FileGameSoundTest, DeletingAPlayingSoundStopsIt) {
    entry_ref ref = SoundFile("long.wav", kRate * 30);
    // On the heap, so that the test chooses the moment of destruction, without a StopPlaying()
    // before it.
    auto* sound = new BFileGameSound(&ref, false);
    ASSERT_EQ(sound->StartPlaying(), B_OK);
    std::this_thread::sleep_for(30ms);
    delete sound;
    size_t played = PlayedFromFile();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(PlayedFromFile(), played);
}

TEST_F(FileGameSoundTest, InitCheckFailsForWhatIsNoSound) {
    folder.WriteFile("notes.txt", "Only words in here, no sound at all.\n");
    std::filesystem::create_directory(folder.File("folder"));
    for (const char* name : {"notes.txt", "folder", "missing.wav"}) {
        SCOPED_TRACE(name);
        entry_ref ref = Ref(name);
        BFileGameSound sound(&ref, false);
        EXPECT_NE(sound.InitCheck(), B_OK);
        EXPECT_NE(sound.StartPlaying(), B_OK);
        EXPECT_FALSE(sound.IsPlaying());
    }
    BFileGameSound no_file(nullptr, false);
    EXPECT_NE(no_file.InitCheck(), B_OK);
}

// SDL's dummy driver, like a single-client output, opens one device at a time (the disk driver
// opens any number).
TEST_F(FileGameSoundTest, InitCheckTellsATakenOutputFromAFileThatIsNoSound) {
    // Replaces the disk driver chosen in SetUp(), so it has to come before the first sound.
    ScopedVariable dummy("SDL_AUDIODRIVER", "dummy");
    entry_ref good = SoundFile("good.wav", 2205);
    folder.WriteFile("notes.txt", "Only words in here, no sound at all.\n");
    entry_ref words = Ref("notes.txt");
    {
        // The block destroys the holder before the last sound below is made.
        BFileGameSound holder(&good, false);
        ASSERT_EQ(holder.InitCheck(), B_OK);
        ASSERT_EQ(holder.StartPlaying(), B_OK);
        BFileGameSound waiting(&good, false);
        EXPECT_EQ(waiting.InitCheck(), B_BUSY);
        EXPECT_EQ(waiting.StartPlaying(), B_BUSY);
        EXPECT_FALSE(waiting.IsPlaying());
        BFileGameSound no_sound(&words, false);
        EXPECT_NE(no_sound.InitCheck(), B_OK);
        EXPECT_NE(no_sound.InitCheck(), B_BUSY) << "a bad file is bad, free device or not";
        EXPECT_TRUE(holder.IsPlaying());
        EXPECT_TRUE(WaitUntilStopped(holder)) << "the sound that holds the device plays to its end";
    }
    BFileGameSound later(&good, false);
    EXPECT_EQ(later.InitCheck(), B_OK) << "the device is free again";
}

} // namespace
