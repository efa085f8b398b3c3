/*
 * Exercises the one-level undo through the global Hist and Pool. A test makes a document, saves a
 * state directly with Hist.Save or through an edit, changes the document, and lets Restore or
 * Pool.Undo bring it back. One file holds the state, so a later save replaces the earlier one, and
 * a save that fails leaves none. The helpers treat that file as 4-byte words, which lets tests
 * check its layout, damage it or make it too big for memory.
 */
#include "EditFixture.h"

#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "edit/ZeroCrossing.h"
#include "settings/Preferences.h"

#include <Application.h>
#include <File.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// Words past the end of the bytes stay 0: 20 bytes read as 8 words give 5 words and 3 zeros.
std::vector<uint32> WordsOf(const std::string& bytes, size_t count) {
    std::vector<uint32> words(count);
    memcpy(words.data(), bytes.data(), std::min(bytes.size(), count * 4));
    return words;
}

uint32 FloatBits(float value) {
    uint32 bits;
    memcpy(&bits, &value, 4);
    return bits;
}

} // namespace

class HistoryTest : public EditTest {
protected:
    std::string UndoFile() const { return Hist.FilePath().String(); }
    std::string UndoBytes() const {
        // The folder is given the bare name, so this works only while the undo file lies in the
        // test's own folder.
        return temp.ReadFile(std::filesystem::path(UndoFile()).filename());
    }
    void WriteUndoBytes(const std::string& bytes) const {
        temp.WriteFile(std::filesystem::path(UndoFile()).filename(), bytes);
    }
    // Replaces 4-byte words of the undo file, keeping the rest.
    void PatchUndoWord(size_t index, uint32 value) const {
        std::string bytes = UndoBytes();
        memcpy(bytes.data() + index * 4, &value, 4);
        WriteUndoBytes(bytes);
    }
    // Writes a state whose samples lie in a sparse file: the file holds them, memory does not.
    void WriteHugeRecord(const std::vector<uint32>& words, off_t file_size) const {
        WriteUndoBytes(std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4));
        BFile file(UndoFile().c_str(), B_READ_WRITE);
        file.SetSize(file_size);
    }
};

// Each edit saves its kind of state; undoing it brings back the samples, the selection and the
// view from before the edit.
TEST_F(HistoryTest, UndoBringsBackTheDocumentFromBeforeEachEdit) {
    struct Case {
        const char* name;
        int32 channels;
        int64 frames;
        int64 first;
        int64 last;
        int32 selection;
        void (*edit)();
        // The last frame's index after the edit: 100 frames and 30 pasted give 129, and 100 cut
        // from 300 leave 199. An edit of one channel keeps the length, except the trim, which cuts
        // both channels down to 100 frames. A document cut away whole ends at 0.
        int64 edited_size;
    } cases[] = {
        // First, while the clipboard holds the clip written for it.
        {"paste of 30 frames at frame 50", 1, 100, 50, 50, NONE, [] { ClipBoard.Paste(); }, 129},
        {"cut of frames 100 … 199", 1, 300, 100, 199, BOTH, [] { ClipBoard.Cut(true); }, 199},
        {"cut of the whole document", 2, 4, 0, 3, BOTH, [] { ClipBoard.Cut(true); }, 0},
        {"cut in the right channel", 2, 10, 2, 4, RIGHT, [] { ClipBoard.DoCut(); }, 9},
        {"silence of the left channel", 2, 20, 3, 12, LEFT, [] { ClipBoard.Cut(false); }, 19},
        {"trim", 2, 300, 100, 199, RIGHT, DoTrim, 99},
    };
    WriteClip(1, std::vector<float>(30, 0.25f));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<float> samples = Ramp(test.frames * test.channels);
        SetDocument(test.channels, samples);
        Pool.l_pointer = 1;
        Pool.r_pointer = test.frames - 2;
        Select(test.first, test.last, test.selection);
        test.edit();
        ASSERT_EQ(Pool.size, test.edited_size);
        ASSERT_TRUE(Hist.HasUndo());
        Pool.Undo();
        EXPECT_EQ(Samples(), samples);
        EXPECT_EQ(Pool.selection, test.selection);
        EXPECT_EQ(Pool.pointer, test.first);
        if (test.selection != NONE) {
            EXPECT_EQ(Pool.r_sel_pointer, test.last);
        }
        EXPECT_EQ(Pool.l_pointer, 1);
        EXPECT_EQ(Pool.r_pointer, test.frames - 2);
        EXPECT_FALSE(Hist.HasUndo());
    }
}

TEST_F(HistoryTest, UndoOfAnOverwriteWritesTheSamplesBack) {
    // More than 2 MiB, so that the state moves in pieces.
    const std::vector<float> samples = Ramp(700000);
    SetDocument(1, samples);
    // The range covers 699980 samples, 2799920 bytes, and leaves ten frames untouched at each end,
    // so samples written back at the wrong place would show too.
    Select(10, 699989);
    ASSERT_TRUE(Hist.Save(History::OVERWRITE, 10, 699989));
    for (int64 frame = 10; frame <= 699989; frame++)
        Pool.sample_memory[frame] = 0.5f;
    EXPECT_TRUE(Hist.Restore());
    EXPECT_EQ(Samples(), samples);
}

TEST_F(HistoryTest, UndoOfATrimBringsBackTheWholeDocumentAndItsFormat) {
    const std::vector<float> samples = Ramp(600);
    SetDocument(2, samples);
    Pool.frequency = 32000;
    // Any resolution the resampler makes, not only those of files.
    Pool.sample_bits = 24;
    Pool.format.type = B_MEDIA_RAW_AUDIO;
    Pool.format.u.raw_audio.frame_rate = 32000;
    Pool.format.u.raw_audio.channel_count = 2;
    Select(100, 199, RIGHT);
    DoTrim();
    ASSERT_EQ(Pool.size, 99);
    // Resampling saves the same kind of state and then changes the format.
    Pool.frequency = 8000;
    Pool.sample_bits = 8;
    Pool.format = media_format();
    EXPECT_TRUE(Hist.Restore());
    EXPECT_EQ(Samples(), samples);
    EXPECT_EQ(Pool.size, 299);
    EXPECT_EQ(Pool.channels, 2);
    EXPECT_EQ(Pool.frequency, 32000);
    EXPECT_EQ(Pool.sample_bits, 24);
    EXPECT_EQ(Pool.format.type, B_MEDIA_RAW_AUDIO);
    EXPECT_EQ(Pool.format.u.raw_audio.frame_rate, 32000);
    EXPECT_EQ(Pool.selection, RIGHT);
    EXPECT_EQ(Pool.pointer, 100);
    EXPECT_EQ(Pool.r_sel_pointer, 199);
}

TEST_F(HistoryTest, AWholeDocumentStateBringsBackItsChannels) {
    const std::vector<float> samples = Ramp(40);
    SetDocument(2, samples);
    ASSERT_TRUE(Hist.Save(History::WHOLE_DOCUMENT, 0, uint32(Pool.size)));
    // The stereo samples are freed here, so they can only come back from the file, into a document
    // that is now mono and shorter.
    SetDocument(1, Ramp(7));
    EXPECT_TRUE(Hist.Restore());
    EXPECT_EQ(Pool.channels, 2);
    EXPECT_EQ(Samples(), samples);
}

TEST_F(HistoryTest, TwoEditsThenUndoTwiceTakesBackOnlyTheSecond) {
    SetDocument(1, Ramp(10));
    Select(0, 1);
    ClipBoard.Cut(true);
    const std::vector<float> after_first = Samples();
    Select(0, 1);
    // The second save overwrites the first: 10 samples become 8, then 6, and undoing leads back to
    // the 8 and no further.
    ClipBoard.Cut(true);
    EXPECT_TRUE(Hist.Restore());
    EXPECT_EQ(Samples(), after_first);
    EXPECT_FALSE(Hist.HasUndo());
    EXPECT_FALSE(Hist.Restore());
    EXPECT_EQ(Samples(), after_first);
}

TEST_F(HistoryTest, ResetForgetsTheState) {
    SetDocument(1, Ramp(10));
    ASSERT_TRUE(Hist.Save(History::OVERWRITE, 0, 3));
    Hist.Reset();
    EXPECT_FALSE(Hist.HasUndo());
    EXPECT_FALSE(Hist.Restore());
}

TEST_F(HistoryTest, AnEmptyDocumentSavesNothingAndForgetsTheOldState) {
    SetDocument(1, Ramp(10));
    ASSERT_TRUE(Hist.Save(History::OVERWRITE, 0, 3));
    // One sample gives a size of 0, which counts as empty, so the save is refused and the state
    // from the ten-sample document goes with it.
    SetDocument(1, Ramp(1));
    EXPECT_FALSE(Hist.Save(History::OVERWRITE, 0, 0));
    EXPECT_FALSE(Hist.HasUndo());
}

TEST_F(HistoryTest, ThePasteThatSavesNoStateForgetsTheOldOne) {
    struct Case {
        const char* name;
        int32 selection;
        bool into_empty;
    } cases[] = {
        {"over a selection", BOTH, false},
        {"over one channel", LEFT, false},
        {"into an empty document", NONE, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetDocument(2, Ramp(20));
        // Gives the paste a state to forget; undoing it afterwards would write old samples into a
        // document that the paste has changed.
        ASSERT_TRUE(Hist.Save(History::OVERWRITE, 0, 3));
        if (test.into_empty)
            Pool.size = 0;
        Select(2, 4, test.selection);
        WriteClip(1, {0.5f, 0.5f});
        ClipBoard.Paste();
        EXPECT_FALSE(Hist.HasUndo());
    }
}

TEST_F(HistoryTest, RecordsFollowTheFileLayout) {
    SetDocument(2, Ramp(20));
    Pool.l_pointer = 1;
    Pool.r_pointer = 8;
    Select(2, 5, LEFT);
    ASSERT_TRUE(Hist.Save(History::REMOVAL, 2, 5));
    std::string bytes = UndoBytes();
    // Word by word: kind, selection, first and last frame, end of the selection, right and left
    // edge of the view, cursor. Four stereo frames of 8 bytes follow, making 64 bytes in all; they
    // start at float 4, frame 2 times 2 channels.
    EXPECT_EQ(bytes.size(), 32u + 4 * 2 * 4);
    EXPECT_EQ(WordsOf(bytes, 8), (std::vector<uint32>{1, LEFT, 2, 5, 5, 8, 1, 2}));
    EXPECT_EQ(memcmp(bytes.data() + 32, Pool.sample_memory + 4, 32), 0);

    Pool.frequency = 22050;
    Pool.sample_bits = 8;
    ASSERT_TRUE(Hist.Save(History::WHOLE_DOCUMENT, 0, 9));
    bytes = UndoBytes();
    // This kind puts the last frame's index right after the selection, then the cursor, the left
    // and right edge of the view, the end of the selection, bits, rate and channels. A
    // media_format stands between these 40 bytes and the samples.
    EXPECT_EQ(WordsOf(bytes, 10),
              (std::vector<uint32>{2, LEFT, 9, 2, 1, 8, 5, 8, FloatBits(22050), 2}));
    const size_t samples_at = 40 + sizeof(media_format);
    EXPECT_EQ(bytes.size(), samples_at + 10 * 2 * 4);
    EXPECT_EQ(memcmp(bytes.data() + samples_at, Pool.sample_memory, 80), 0);

    ASSERT_TRUE(Hist.Save(History::INSERTION, 3, 7));
    EXPECT_EQ(WordsOf(UndoBytes(), 5), (std::vector<uint32>{3, 3, 7, 1, 8}));
}

TEST_F(HistoryTest, EveryInstanceHasAnUndoFileOfItsOwn) {
    const std::string own_file = UndoFile();
    EXPECT_TRUE(std::filesystem::exists(own_file));
    std::string other_file;
    thread_id other_thread = -1;
    std::thread other([&] {
        // The undo file is named after the application's thread, so a second application in a
        // thread of its own stands for another instance.
        BApplication application("application/x-vnd.Vexo-EditTest");
        app_info info;
        application.GetAppInfo(&info);
        other_thread = info.thread;
        // Declared after the application, so destroyed before it. Its destructor takes the file
        // away, which is checked once the thread has ended.
        History history;
        history.Init();
        other_file = history.FilePath().String();
        EXPECT_TRUE(std::filesystem::exists(other_file));
        EXPECT_TRUE(std::filesystem::exists(own_file));
    });
    other.join();
    EXPECT_EQ(other_file, temp.File("VexoUndo" + std::to_string(other_thread)));
    EXPECT_NE(other_file, own_file);
    EXPECT_FALSE(std::filesystem::exists(other_file)) << "the file goes with its history";
}

TEST_F(HistoryTest, InitStartsWithAnEmptyFile) {
    SetDocument(1, Ramp(10));
    ASSERT_TRUE(Hist.Save(History::OVERWRITE, 0, 3));
    Hist.Init();
    EXPECT_FALSE(Hist.HasUndo());
    EXPECT_EQ(UndoBytes(), "");
}

TEST_F(HistoryTest, TooLittleFreeSpaceForgetsTheStateAndTheEditGoesOn) {
    SetDocument(1, Ramp(10));
    ASSERT_TRUE(Hist.Save(History::OVERWRITE, 0, 3));
    Prefs.keep_free = INT32_MAX;
    Select(0, 1);
    EXPECT_EQ(AlertDuring([] { ClipBoard.DoCut(); }), "UNDO_ERROR");
    EXPECT_EQ(Pool.size, 7) << "the cut is made all the same";
    EXPECT_FALSE(Hist.HasUndo()) << "the state from before the earlier edit is not kept";
}

// A temporary folder that cannot be used is named as the cause, not the free space.
TEST_F(HistoryTest, AnUnusableFolderIsToldAsSuch) {
    UseTempDir(temp.File("missing"));
    SetDocument(1, Ramp(10));
    EXPECT_EQ(AlertDuring([] { Hist.Save(History::OVERWRITE, 0, 3); }), "UNDO_FOLDER_ERROR");
    EXPECT_FALSE(Hist.HasUndo());
}

TEST_F(HistoryTest, TheCheckAsksRoomForTheWholeRecord) {
    SmallDisk disk(temp.Path());
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Opened again because the folder's path now leads to the mounted disk; files opened earlier
    // lie on the one beneath.
    UseTempDir(temp.Path());
    Prefs.keep_free = 1;
    // The most stereo frames whose kind-0 record fits beside one reserve unit.
    const int64 frames = (disk.FreeBytes() - 1253376 - 32) / 8;
    SetDocument(2, Ramp((frames + 1) * 2));
    // The range 0 to frames holds one frame more than fits, and the range to frames - 1 just fits:
    // with 803 bytes left for samples, frames is 100, and 101 frames need 808 bytes while 100 need
    // 800.
    EXPECT_EQ(AlertDuring([&] { Hist.Save(History::OVERWRITE, 0, uint32(frames)); }), "UNDO_ERROR");
    EXPECT_TRUE(Hist.Save(History::OVERWRITE, 0, uint32(frames - 1)));
}

TEST_F(HistoryTest, AFailedWriteForgetsTheState) {
    SetDocument(1, Ramp(10000));
    ASSERT_TRUE(Hist.Save(History::OVERWRITE, 0, 3));
    Select(0, 4999);
    {
        // The cut has to save 5000 floats, 20000 bytes, so its write hits this limit, while the
        // four samples saved before it did not. The limit ends with the block, before the checks.
        ScopedFileSizeLimit limit(1000);
        EXPECT_EQ(AlertDuring([] { ClipBoard.DoCut(); }), "UNDO_ERROR");
    }
    EXPECT_EQ(Pool.size, 4999);
    EXPECT_FALSE(Hist.HasUndo());
}

TEST_F(HistoryTest, ADamagedStateIsRefusedWithoutChange) {
    constexpr size_t kTruncate = SIZE_MAX;
    struct Case {
        const char* name;
        int32 kind;
        size_t word; // the word replaced with the value, or kTruncate to cut the file there
        // Word numbers follow the record layouts. Against the ten-sample document and its saved
        // range 1 to 2, a first frame of 5 comes after the last, and 40 or 12 lies past frame 9. A
        // file of 20 bytes ends inside the 32-byte header; one of 36 holds one of the two saved
        // samples.
        uint32 value;
    } cases[] = {
        {"unknown kind", History::OVERWRITE, 0, 7},
        {"first after last", History::OVERWRITE, 2, 5},
        {"range beyond the document", History::OVERWRITE, 3, 40},
        {"unknown selection", History::REMOVAL, 1, 5},
        {"positions beyond the document", History::REMOVAL, 7, 1000},
        {"truncated header", History::OVERWRITE, kTruncate, 20},
        {"truncated samples", History::OVERWRITE, kTruncate, 36},
        {"three channels", History::WHOLE_DOCUMENT, 9, 3},
        {"rate 0", History::WHOLE_DOCUMENT, 8, 0},
        {"2 bits", History::WHOLE_DOCUMENT, 7, 2},
        {"33 bits", History::WHOLE_DOCUMENT, 7, 33},
        {"cursor beyond its document", History::WHOLE_DOCUMENT, 3, 10},
        {"truncated document", History::WHOLE_DOCUMENT, kTruncate, 100},
        {"insertion beyond the document", History::INSERTION, 2, 12},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetDocument(1, Ramp(10));
        Select(1, 2);
        ASSERT_TRUE(Hist.Save(test.kind, 1, test.kind == History::WHOLE_DOCUMENT ? 9 : 2));
        if (test.word == kTruncate) {
            std::string bytes = UndoBytes();
            bytes.resize(test.value);
            WriteUndoBytes(bytes);
        } else {
            PatchUndoWord(test.word, test.value);
        }
        // Differs from the BOTH that was selected at the save, so a refusal after part of the
        // record was applied would show below.
        Pool.selection = NONE;
        EXPECT_EQ(AlertDuring([] { Hist.Restore(); }), "UNDO_READ_ERROR");
        EXPECT_EQ(Samples(), Ramp(10));
        EXPECT_EQ(Pool.selection, NONE);
        EXPECT_FALSE(Hist.HasUndo());
    }
}

TEST_F(HistoryTest, AnUndoThatDoesNotFitInMemoryKeepsTheDocument) {
    if (!MemoryLimitWorks())
        GTEST_SKIP() << "sanitizers reserve memory of their own";
    struct Case {
        const char* name;
        std::vector<uint32> words;
        // Each file is as long as its header claims, so it is memory that runs out: 2^31 mono
        // frames or 2^30 stereo frames of floats both take 2^33 bytes, 8 GiB.
        off_t file_size;
    } cases[] = {
        {"removal", {History::REMOVAL, NONE, 0, 0x7fffffff, 0, 0, 0, 0}, 32 + (off_t(1) << 33)},
        {"whole document",
         {History::WHOLE_DOCUMENT, NONE, 0x3fffffff, 0, 0, 0, 0, 16, FloatBits(44100), 2},
         40 + off_t(sizeof(media_format)) + (off_t(1) << 33)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetDocument(1, Ramp(10));
        // Restore needs a saved state to work on; the file behind it is then replaced by the huge
        // one.
        ASSERT_TRUE(Hist.Save(History::OVERWRITE, 0, 3));
        WriteHugeRecord(test.words, test.file_size);
        std::string alert;
        {
            // Lifted at the end of the block, since the comparisons after it allocate memory too.
            ScopedMemoryLimit limit;
            alert = AlertDuring([] { Hist.Restore(); });
        }
        EXPECT_EQ(alert, "UNDO_MEM_ERROR");
        EXPECT_EQ(Samples(), Ramp(10));
        EXPECT_EQ(Pool.channels, 1);
        EXPECT_FALSE(Hist.HasUndo());
    }
}
