/*
 * Tests copying, cutting and pasting between the document in Pool and the clipboard file
 * VexoClipBoard in a temporary folder. A typical test fills Pool with SetDocument and Select, or
 * plants a file with WriteClip, runs one ClipBoard operation and compares Samples(), the cursor
 * fields and the raw file bytes. Refusals are recognised by the text AlertDuring returns, together
 * with an unchanged document. Pool, Prefs and ClipBoard are globals, so the order of set-up calls
 * within a test matters.
 */
#include "EditFixture.h"

#include "edit/History.h"
#include "edit/MyClipBoard.h"
#include "settings/Preferences.h"

#include <Application.h>
#include <File.h>
#include <List.h>
#include <Message.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

namespace {

// A stereo document of four frames: left 1 … 4, right −1 … −4.
const std::vector<float> kStereo = {1, -1, 2, -2, 3, -3, 4, -4};
const std::vector<float> kMono = {1, 2, 3, 4};
// Clips of two frames; the stereo clip's channels average to 20 and 30.
const std::vector<float> kMonoClip = {10, 20};
const std::vector<float> kStereoClip = {10, 30, 20, 40};

// The 20 bytes in front of the samples in the clipboard file. The fields lie at offsets 0, 4, 8,
// 12 and 16, which the tests that damage or enlarge a clip write to directly.
struct ClipFileHeader {
    int32 has_clip;
    int32 byte_count;
    int32 channels;
    float frequency;
    int32 sample_bits;
};

ClipFileHeader HeaderOf(const std::string& bytes) {
    ClipFileHeader header = {};
    // A file shorter than the header, such as the four bytes of an empty clipboard, leaves the
    // remaining fields zero.
    memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof(header)));
    return header;
}

std::vector<float> SamplesOf(const std::string& bytes) {
    const ClipFileHeader header = HeaderOf(bytes);
    // The count comes from the header, not from the file's length, so the file must really hold
    // that many bytes: this helper is for intact clips.
    std::vector<float> samples(size_t(header.byte_count) / sizeof(float));
    memcpy(samples.data(), bytes.data() + sizeof(header), header.byte_count);
    return samples;
}

} // namespace

using ClipboardTest = EditTest;

TEST_F(ClipboardTest, InitMakesAnEmptyClipboardAndKeepsAClipThatIsThere) {
    EXPECT_FALSE(ClipBoard.HasClip());
    // An empty clipboard file is just the has_clip flag, four zero bytes without the rest of the
    // header.
    EXPECT_EQ(temp.ReadFile("VexoClipBoard"), std::string(4, '\0'));
    WriteClip(1, kMonoClip);
    // A second Init meets a file that already holds a clip and must not reset it to the empty
    // form.
    ClipBoard.Init();
    EXPECT_TRUE(ClipBoard.HasClip());
    EXPECT_EQ(SamplesOf(temp.ReadFile("VexoClipBoard")), kMonoClip);
}

TEST_F(ClipboardTest, CopyingTenStereoFramesWritesTheHeaderAndEightyBytes) {
    // 60 samples are 30 stereo frames. Selections include both ends, so 10 to 19 is ten frames: 10
    // * 2 channels * 4 bytes = 80, and the 20-byte header makes 100. In the sample array they
    // start at 10 * 2 = 20 and end before 40.
    std::vector<float> samples = Ramp(60);
    SetDocument(2, samples);
    Pool.frequency = 32000;
    Pool.sample_bits = 32;
    Select(10, 19);
    ASSERT_TRUE(ClipBoard.Copy());
    const std::string bytes = temp.ReadFile("VexoClipBoard");
    ASSERT_EQ(bytes.size(), 100u);
    const ClipFileHeader header = HeaderOf(bytes);
    EXPECT_EQ(header.has_clip, 1);
    EXPECT_EQ(header.byte_count, 80);
    EXPECT_EQ(header.channels, 2);
    EXPECT_EQ(header.frequency, 32000);
    EXPECT_EQ(header.sample_bits, 32);
    EXPECT_EQ(SamplesOf(bytes), std::vector<float>(samples.begin() + 20, samples.begin() + 40));
    EXPECT_TRUE(ClipBoard.HasClip());
}

TEST_F(ClipboardTest, CopyTakesTheSelectedChannels) {
    // Frames 1 and 2 are selected in each case. One selected channel of a stereo document gives a
    // mono clip, so the right channel of 2, -2, 3, -3 comes out as -2, -3 with a channel count of
    // 1.
    struct Case {
        const char* name;
        int32 channels;
        int32 selection;
        int32 clip_channels;
        std::vector<float> clip;
    } cases[] = {
        {"mono", 1, BOTH, 1, {2, 3}},
        {"stereo, both channels", 2, BOTH, 2, {2, -2, 3, -3}},
        {"stereo, left channel", 2, LEFT, 1, {2, 3}},
        {"stereo, right channel", 2, RIGHT, 1, {-2, -3}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetDocument(test.channels, test.channels == 1 ? kMono : kStereo);
        Select(1, 2, test.selection);
        ASSERT_TRUE(ClipBoard.Copy());
        const std::string bytes = temp.ReadFile("VexoClipBoard");
        EXPECT_EQ(HeaderOf(bytes).channels, test.clip_channels);
        EXPECT_EQ(SamplesOf(bytes), test.clip);
        EXPECT_EQ(Samples(), test.channels == 1 ? kMono : kStereo) << "copying changes nothing";
    }
}

TEST_F(ClipboardTest, CopyWithoutSelectionCopiesNothing) {
    SetDocument(1, kMono);
    EXPECT_FALSE(ClipBoard.Copy());
    EXPECT_FALSE(ClipBoard.HasClip());
}

// Every combination of clip and document: empty, mono and stereo documents, with and without
// a selection, one channel with a clip longer and shorter than the selection.
TEST_F(ClipboardTest, PasteFitsTheClipToTheDocumentAndSelection) {
    // Without a selection, first is the frame the clip goes in front of and last is not
    // meaningful. With one channel selected, only that channel shifts and the shorter one is
    // filled with zeros. Left 1 2 3 4 with frame 1 replaced by 10 20 becomes 1 10 20 3 4, so the
    // right channel gets a fifth sample of 0. When the clip is shorter than the selection, the
    // document keeps its length and the zeros go at the end of the pasted channel.
    struct Case {
        const char* name;
        int32 clip_channels;
        int32 channels; // 0: an empty document
        int32 selection;
        int64 first;
        int64 last;
        int32 pasted_channels;
        std::vector<float> pasted;
        int32 pasted_selection;
    } cases[] = {
        {"mono clip, empty document", 1, 0, NONE, 0, 0, 1, {10, 20}, BOTH},
        {"stereo clip, empty document", 2, 0, NONE, 0, 0, 2, {10, 30, 20, 40}, BOTH},
        {"mono clip into mono", 1, 1, NONE, 1, 0, 1, {1, 10, 20, 2, 3, 4}, BOTH},
        {"stereo clip into mono", 2, 1, NONE, 1, 0, 1, {1, 20, 30, 2, 3, 4}, BOTH},
        {"mono clip into stereo",
         1,
         2,
         NONE,
         1,
         0,
         2,
         {1, -1, 10, 10, 20, 20, 2, -2, 3, -3, 4, -4},
         BOTH},
        {"stereo clip into stereo",
         2,
         2,
         NONE,
         1,
         0,
         2,
         {1, -1, 10, 30, 20, 40, 2, -2, 3, -3, 4, -4},
         BOTH},
        {"mono clip at the last frame", 1, 1, NONE, 3, 0, 1, {1, 2, 3, 10, 20, 4}, BOTH},
        {"mono clip over a mono selection", 1, 1, BOTH, 1, 2, 1, {1, 10, 20, 4}, BOTH},
        {"stereo clip over a longer stereo selection",
         2,
         2,
         BOTH,
         1,
         3,
         2,
         {1, -1, 10, 30, 20, 40},
         BOTH},
        {"mono clip over a shorter stereo selection",
         1,
         2,
         BOTH,
         2,
         2,
         2,
         {1, -1, 2, -2, 10, 10, 20, 20, 4, -4},
         BOTH},
        {"mono clip longer than a left selection",
         1,
         2,
         LEFT,
         1,
         1,
         2,
         {1, -1, 10, -2, 20, -3, 3, -4, 4, 0},
         LEFT},
        {"stereo clip longer than a right selection",
         2,
         2,
         RIGHT,
         1,
         1,
         2,
         {1, -1, 2, 20, 3, 30, 4, -3, 0, -4},
         RIGHT},
        {"stereo clip shorter than a right selection",
         2,
         2,
         RIGHT,
         0,
         2,
         2,
         {1, 20, 2, 30, 3, -4, 4, 0},
         RIGHT},
        {"mono clip as long as a left selection",
         1,
         2,
         LEFT,
         2,
         3,
         2,
         {1, -1, 2, -2, 10, -3, 20, -4},
         LEFT},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.channels == 0) {
            // The samples of an earlier test are freed and the pointer cleared before Init, so
            // that these cases start with no document at all.
            free(Pool.sample_memory);
            Pool.sample_memory = nullptr;
            Pool.Init();
        } else {
            SetDocument(test.channels, test.channels == 1 ? kMono : kStereo);
            Select(test.first, test.last, test.selection);
        }
        WriteClip(test.clip_channels, test.clip_channels == 1 ? kMonoClip : kStereoClip);
        ClipBoard.Paste();
        EXPECT_EQ(Pool.channels, test.pasted_channels);
        EXPECT_EQ(Samples(), test.pasted);
        // Pool.size is the index of the last frame, not a count: 12 samples in 2 channels are 6
        // frames, so size is 5.
        EXPECT_EQ(Pool.size, int64(test.pasted.size()) / test.pasted_channels - 1);
        EXPECT_EQ(Pool.r_pointer, Pool.size) << "a view of the whole document still shows it";
        EXPECT_EQ(Pool.pointer, test.first);
        // Both clips have two frames, so the selection ends one frame after its start.
        EXPECT_EQ(Pool.r_sel_pointer, test.first + 1) << "the pasted frames are selected";
        EXPECT_EQ(Pool.selection, test.pasted_selection);
        EXPECT_TRUE(Pool.changed);
        // Cleared so that the next case's check sees the flag set by its own paste.
        Pool.changed = false;
    }
}

// Any resolution the resample window makes travels with the clip.
TEST_F(ClipboardTest, PasteIntoAnEmptyDocumentTakesTheClipsFormat) {
    for (int32 bits : {4, 8, 12, 24, 32}) {
        SCOPED_TRACE(bits);
        Pool.Init();
        WriteClip(2, kStereoClip, 22050, bits);
        ClipBoard.Paste();
        EXPECT_EQ(Pool.channels, 2);
        EXPECT_EQ(Pool.frequency, 22050);
        EXPECT_EQ(Pool.sample_bits, bits);
        // Two frames were pasted, and size names the last of them.
        EXPECT_EQ(Pool.size, 1);
    }
}

// Whoever wrote the clipboard file, a float that is not a number pastes as silence and an
// infinite one as full scale, into the document's channels or mixed into one.
TEST_F(ClipboardTest, PastedValuesThatNoSumCanTakeAreMadeFinite) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The finite 0.5 must come through untouched beside the replaced values.
    WriteClip(1, {kNan, kInfinity, -kInfinity, 0.5f});
    Pool.Init();
    ClipBoard.Paste();
    EXPECT_EQ(Samples(), (std::vector<float>{0, 1, -1, 0.5f}));
    // Mixed into one channel, a frame of two NaNs gives 0 and a frame of two infinities gives 1.
    // The mix must not turn them back into values that are not finite.
    WriteClip(2, {kNan, kNan, kInfinity, kInfinity});
    SetDocument(1, kMono);
    ClipBoard.Paste();
    EXPECT_EQ(Samples(), (std::vector<float>{0, 1, 1, 2, 3, 4}));
}

TEST_F(ClipboardTest, PasteIntoADocumentKeepsItsFormat) {
    SetDocument(1, kMono);
    WriteClip(1, kMonoClip, 8000, 8);
    ClipBoard.Paste();
    // The document's own format stays, although the clip says 8000 and 8.
    EXPECT_EQ(Pool.frequency, 44100);
    EXPECT_EQ(Pool.sample_bits, 16);
}

TEST_F(ClipboardTest, WithoutSelectPasteTheCursorStaysWithoutSelection) {
    Prefs.select_paste = false;
    SetDocument(1, kMono);
    Select(1, 2);
    WriteClip(1, kMonoClip);
    ClipBoard.Paste();
    // The selection is still replaced, frames 1 and 2 by 10 and 20; the preference affects just
    // what is selected afterwards.
    EXPECT_EQ(Samples(), (std::vector<float>{1, 10, 20, 4}));
    EXPECT_EQ(Pool.selection, NONE);
    EXPECT_EQ(Pool.pointer, 1);
    // Prefs is a global that outlives this test. The checks above are EXPECTs, so this line is
    // reached even when one of them fails.
    Prefs.select_paste = true;
}

TEST_F(ClipboardTest, AnEmptyClipboardPastesNothing) {
    SetDocument(1, kMono);
    ClipBoard.Paste();
    EXPECT_EQ(Samples(), kMono);
    EXPECT_FALSE(Pool.changed);
}

TEST_F(ClipboardTest, CutCopiesAndRemovesOrSilences) {
    SetDocument(2, kStereo);
    Select(1, 2);
    // With true the selected frames are taken out and the document gets shorter; with false,
    // further down, they are set to zero and it keeps its length. Both put the old samples in the
    // clipboard first.
    ClipBoard.Cut(true);
    EXPECT_EQ(Samples(), (std::vector<float>{1, -1, 4, -4}));
    EXPECT_EQ(SamplesOf(temp.ReadFile("VexoClipBoard")), (std::vector<float>{2, -2, 3, -3}));
    EXPECT_EQ(Pool.selection, NONE);
    EXPECT_TRUE(Pool.changed);

    SetDocument(2, kStereo);
    Select(1, 2, RIGHT);
    ClipBoard.Cut(false);
    EXPECT_EQ(Samples(), (std::vector<float>{1, -1, 2, 0, 3, 0, 4, -4}));
    EXPECT_EQ(SamplesOf(temp.ReadFile("VexoClipBoard")), (std::vector<float>{-2, -3}));
}

TEST_F(ClipboardTest, DoCutOfOneChannelClosesTheGapWithinIt) {
    SetDocument(2, kStereo);
    Select(1, 2, LEFT);
    ClipBoard.DoCut();
    // The left channel 1 2 3 4 loses 2 and 3, its 4 moves up and zeros fill the end. The right
    // channel stays in place, so from frame 1 on the two channels no longer line up as before.
    EXPECT_EQ(Samples(), (std::vector<float>{1, -1, 4, -2, 0, -3, 0, -4}));
    EXPECT_EQ(Pool.size, 3) << "the document keeps its length";
}

TEST_F(ClipboardTest, DoCutKeepsTheVisibleWidth) {
    SetDocument(1, Ramp(100));
    Pool.l_pointer = 80;
    Pool.r_pointer = 99;
    // Thirty frames go, so the last index falls from 99 to 69. The view's right edge would lie
    // beyond that and moves to 69, and the left edge follows to 69 - 19 = 50, which keeps the
    // distance between them.
    Select(10, 39);
    ClipBoard.DoCut();
    EXPECT_EQ(Pool.size, 69);
    EXPECT_EQ(Pool.r_pointer, 69);
    EXPECT_EQ(Pool.l_pointer, 50);
}

TEST_F(ClipboardTest, CutOfTheWholeDocumentLeavesSizeZero) {
    SetDocument(2, kStereo);
    Select(0, 3);
    ClipBoard.Cut(true);
    // Size is a last index, yet it stops at 0 and does not become -1 when no frame is left.
    EXPECT_EQ(Pool.size, 0);
    EXPECT_EQ(Pool.r_pointer, 0);
    EXPECT_EQ(Pool.l_pointer, 0);
    EXPECT_EQ(SamplesOf(temp.ReadFile("VexoClipBoard")), kStereo);
}

TEST_F(ClipboardTest, LargeClipsMoveInPiecesUnchanged) {
    // 300000 stereo frames: more than 2 MiB as whole frames, and above the threshold of a
    // copy of one channel.
    const int64 frames = 300000;
    const std::vector<float> samples = Ramp(frames * 2);
    for (int32 selection : {BOTH, LEFT}) {
        SCOPED_TRACE(selection);
        SetDocument(2, samples);
        Select(0, frames - 1, selection);
        ASSERT_TRUE(ClipBoard.Copy());
        // Without a selection the paste inserts instead of replacing, so the document doubles to
        // 600000 frames with the clip in front of the old samples.
        Pool.selection = NONE;
        ClipBoard.Paste();
        // An ASSERT, because the loop below indexes the pasted samples and must not run past a
        // document that came out too short.
        ASSERT_EQ(Pool.size, frames * 2 - 1);
        const std::vector<float> pasted = Samples();
        // Mismatches are counted and checked once, as an expectation for each of 300000 frames
        // would flood the output on a failure.
        int64 wrong = 0;
        for (int64 frame = 0; frame < frames; frame++) {
            const float left = samples[frame * 2];
            // A clip of the left channel is mono, and pasting it into a stereo document puts the
            // same value in both channels.
            const float right = selection == BOTH ? samples[frame * 2 + 1] : left;
            wrong += pasted[frame * 2] != left || pasted[frame * 2 + 1] != right;
        }
        EXPECT_EQ(wrong, 0);
        // The original samples must follow the clip unchanged, starting at sample frames * 2.
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), pasted.begin() + frames * 2));
    }
}

TEST_F(ClipboardTest, TooLittleFreeSpaceRefusesTheCopyAndTheCut) {
    WriteClip(1, kMonoClip);
    const std::string clip_before = temp.ReadFile("VexoClipBoard");
    SetDocument(2, kStereo);
    Select(1, 2);
    // The largest reserve the setting can hold makes the free space check refuse. A cut must then
    // stop before it removes anything and leave the earlier clip in the file.
    Prefs.keep_free = INT32_MAX;
    EXPECT_EQ(AlertDuring([] { ClipBoard.Cut(true); }), "CLIP_ERROR");
    EXPECT_EQ(Samples(), kStereo) << "nothing is removed";
    EXPECT_EQ(Pool.selection, BOTH);
    EXPECT_EQ(temp.ReadFile("VexoClipBoard"), clip_before);
}

TEST_F(ClipboardTest, TheFreeSpaceCheckKeepsTheReserveAndTheClipSize) {
    SmallDisk disk(temp.Path());
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Called after the mount, so that the clipboard sets itself up on the small disk and the check
    // measures that disk's free space.
    UseTempDir(temp.Path());
    Prefs.keep_free = 1;
    // The most stereo frames the check lets through with one reserve unit kept free.
    const int64 frames = (disk.FreeBytes() - 1253376) / 8;
    SetDocument(2, Ramp((frames + 1) * 2));
    // Frames 0 to frames are one more than the limit and must be refused; one frame less must
    // pass. Testing both sides pins the limit to a single frame of 8 bytes.
    Select(0, frames);
    EXPECT_EQ(AlertDuring([] { ClipBoard.Copy(); }), "CLIP_ERROR");
    Select(0, frames - 1);
    EXPECT_TRUE(ClipBoard.Copy());
    EXPECT_EQ(HeaderOf(temp.ReadFile("VexoClipBoard")).byte_count, frames * 8);
}

// A write that fails after the check, as on a disk that filled up meanwhile.
TEST_F(ClipboardTest, AFailedWriteKeepsTheDocumentAndThePreviousClip) {
    SetDocument(1, kMono);
    Select(0, 1);
    ASSERT_TRUE(ClipBoard.Copy());
    const std::string clip_before = temp.ReadFile("VexoClipBoard");
    SetDocument(2, Ramp(20000));
    Select(0, 9999);
    {
        // The limit equals the size of the old clip, 28 bytes, so the 80000 bytes of new samples
        // cannot be written while the old file still fits. It ends with this block, before the
        // results are read.
        ScopedFileSizeLimit limit(clip_before.size());
        EXPECT_EQ(AlertDuring([] { ClipBoard.Cut(true); }), "CLIP_ERROR");
    }
    EXPECT_EQ(Samples(), Ramp(20000));
    // Eight bytes are the two mono samples copied first, not the 10000 frames of the failed cut.
    EXPECT_EQ(HeaderOf(temp.ReadFile("VexoClipBoard")).byte_count, 8);
    EXPECT_EQ(SamplesOf(temp.ReadFile("VexoClipBoard")), (std::vector<float>{1, 2}));
    Pool.selection = NONE;
    ClipBoard.Paste();
    // 10000 stereo frames plus the two of the old clip are 10002, so the last index is 10001.
    EXPECT_EQ(Pool.size, 10001) << "the previous clip is still there to paste";
}

TEST_F(ClipboardTest, ADamagedClipIsRefusedWithoutChange) {
    // Each entry breaks one thing in a good mono clip of 28 bytes, by offset into the header: flag
    // at 0, byte count at 4, channels at 8, rate at 12, bits at 16. Setting the lowest byte is
    // enough, as the values are small and little-endian. A count of 12 exceeds the 8 sample bytes
    // present, and 6 is not a multiple of 4. Cutting to 10 bytes splits the header; cutting to 24
    // leaves one sample of two.
    struct Case {
        const char* name;
        std::function<void(std::string*)> damage;
    } cases[] = {
        {"wrong flag", [](std::string* bytes) { (*bytes)[0] = 2; }},
        {"byte count beyond the file", [](std::string* bytes) { (*bytes)[4] = 12; }},
        {"byte count of no whole frame", [](std::string* bytes) { (*bytes)[4] = 6; }},
        {"no samples", [](std::string* bytes) { (*bytes)[4] = 0; }},
        {"three channels", [](std::string* bytes) { (*bytes)[8] = 3; }},
        {"rate 0", [](std::string* bytes) { memset(bytes->data() + 12, 0, 4); }},
        {"3 bits", [](std::string* bytes) { (*bytes)[16] = 3; }},
        {"33 bits", [](std::string* bytes) { (*bytes)[16] = 33; }},
        {"truncated header", [](std::string* bytes) { bytes->resize(10); }},
        {"truncated samples", [](std::string* bytes) { bytes->resize(24); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A good clip is written anew for each case, so that damage does not add up and a refusal
        // is due to this entry.
        WriteClip(1, kMonoClip);
        std::string bytes = temp.ReadFile("VexoClipBoard");
        test.damage(&bytes);
        temp.WriteFile("VexoClipBoard", bytes);
        SetDocument(1, kMono);
        Select(1, 2);
        EXPECT_EQ(AlertDuring([] { ClipBoard.Paste(); }), "CLIP_DAMAGED");
        EXPECT_EQ(Samples(), kMono);
        EXPECT_EQ(Pool.selection, BOTH);
        EXPECT_FALSE(Pool.changed);
    }
}

TEST_F(ClipboardTest, APasteThatDoesNotFitInMemoryLeavesTheDocumentAsItWas) {
    if (!MemoryLimitWorks())
        GTEST_SKIP() << "sanitizers reserve memory of their own";
    // A clip of 2 GiB in a sparse file: the file holds it, memory does not.
    WriteClip(1, kMonoClip);
    {
        BFile file(ClipFile().c_str(), B_READ_WRITE);
        // The largest multiple of 4 an int32 can hold, 2147483644. It is a whole number of mono
        // frames, so the header stays valid and the refusal must come from memory, not from a
        // damaged clip.
        const int32 byte_count = INT32_MAX - 3;
        file.WriteAt(4, &byte_count, 4);
        // The file must be as long as its header claims, 20 bytes plus the samples. Growing it
        // with SetSize writes no data, so the gap takes up hardly any disk space.
        file.SetSize(20 + off_t(byte_count));
    }
    SetDocument(2, kStereo);
    Select(1, 2);
    std::string alert;
    {
        // The limit covers just the paste; the checks afterwards need memory of their own.
        ScopedMemoryLimit limit;
        alert = AlertDuring([] { ClipBoard.Paste(); });
    }
    EXPECT_EQ(alert, "MEM_ERROR");
    EXPECT_EQ(Samples(), kStereo);
    EXPECT_EQ(Pool.r_pointer, 3);
    EXPECT_EQ(Pool.selection, BOTH);
}

TEST_F(ClipboardTest, PasteMixOnlyMarksTheDocumentChanged) {
    SetDocument(1, kMono);
    ClipBoard.PasteMix();
    EXPECT_FALSE(Pool.changed) << "no clip, nothing to do";
    WriteClip(1, kMonoClip);
    ClipBoard.PasteMix();
    EXPECT_TRUE(Pool.changed);
    EXPECT_EQ(Samples(), kMono);
}

TEST_F(ClipboardTest, ASharedTempFolderGetsAPrivateFolderOfTheUser) {
    // The file from the fixture's set-up is removed first, so that its absence at the end shows
    // that nothing was written to the shared folder directly.
    std::filesystem::remove(ClipFile());
    chmod(temp.Path().c_str(), 01777);
    // The folder's mode has changed, so the clipboard has to choose its place again. In a folder
    // everyone can write to, it makes one named after the user's id.
    UseTempDir(temp.Path());
    const std::string private_folder = temp.File("vexo-" + std::to_string(geteuid()));
    struct stat info;
    // lstat does not follow links, so a link to a folder would not pass the S_ISDIR check.
    ASSERT_EQ(lstat(private_folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((private_folder + "/VexoClipBoard").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    SetDocument(1, kMono);
    Select(0, 1);
    EXPECT_TRUE(ClipBoard.Copy());
    EXPECT_FALSE(temp.Exists("VexoClipBoard"));
    // A header of 20 bytes and two mono samples of 4.
    EXPECT_EQ(std::filesystem::file_size(private_folder + "/VexoClipBoard"), 28u);
}

TEST_F(ClipboardTest, APrivateFolderOfAnotherUserOrALinkIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    chmod(temp.Path().c_str(), 01777);
    const std::string private_folder = temp.File("vexo-" + std::to_string(geteuid()));
    // This folder belongs to the current user, so in the second case the link itself is the reason
    // for the refusal, not the owner.
    TempFolder elsewhere;
    struct Case {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"another user's folder",
         [&] {
             mkdir(private_folder.c_str(), 0700);
             ASSERT_EQ(chown(private_folder.c_str(), 65534, 65534), 0);
         }},
        {"a link to a folder of this user",
         [&] { ASSERT_EQ(symlink(elsewhere.Path().c_str(), private_folder.c_str()), 0); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // remove_all deletes a link without following it, so the folder it points to is left
        // alone.
        std::filesystem::remove_all(private_folder);
        test.prepare();
        // Called after the preparation, so that the clipboard finds the private folder's name
        // already taken.
        UseTempDir(temp.Path());
        // Refusing the folder must already show during set-up: no file may appear in it or behind
        // the link, even before a copy is tried.
        EXPECT_FALSE(std::filesystem::exists(private_folder + "/VexoClipBoard"));
        EXPECT_FALSE(elsewhere.Exists("VexoClipBoard"));
        SetDocument(1, kMono);
        Select(0, 1);
        EXPECT_EQ(AlertDuring([] { ClipBoard.Copy(); }), "CLIP_FOLDER_ERROR");
        EXPECT_FALSE(ClipBoard.HasClip());
    }
    std::filesystem::remove_all(private_folder);
}

TEST_F(ClipboardTest, AClipboardFileThatIsALinkIsNotFollowed) {
    TempFolder elsewhere;
    elsewhere.WriteFile("target", "keep");
    // The regular file has to go first, as create_symlink throws when the name exists.
    std::filesystem::remove(ClipFile());
    std::filesystem::create_symlink(elsewhere.File("target"), ClipFile());
    UseTempDir(temp.Path());
    SetDocument(1, kMono);
    Select(0, 1);
    EXPECT_EQ(AlertDuring([] { ClipBoard.Copy(); }), "CLIP_FILE_ERROR");
    // The copy must fail before it truncates or writes anything through the link.
    EXPECT_EQ(elsewhere.ReadFile("target"), "keep");
}

namespace {

// An application that counts the menu refreshes other instances ask for.
class CountingApplication : public BApplication {
public:
    CountingApplication() : BApplication("application/x-vnd.Vexo-EditTest") {}
    void MessageReceived(BMessage* message) override {
        if (message->what == '_udm')
            refreshes++;
        else
            BApplication::MessageReceived(message);
    }
    thread_id RunWithoutArguments() {
        const char* argv[] = {"test_edit"};
        return RunWithArguments(1, argv);
    }
    // Atomic because the application's thread counts while the test's thread polls.
    std::atomic<int32> refreshes{0};
};

} // namespace

TEST_F(ClipboardTest, ACopyAsksEveryRunningInstanceToRefreshItsMenus) {
    // The application is made by the thread that runs it, which holds its lock until then.
    std::atomic<CountingApplication*> made{nullptr};
    std::thread running([&] {
        auto* made_here = new CountingApplication();
        // The pointer is published before the message loop starts, so the test thread can go on
        // while this thread stays inside the run call.
        made = made_here;
        made_here->RunWithoutArguments();
    });
    while (made == nullptr)
        snooze(1000);
    CountingApplication* application = made;
    BList teams;
    // Registration with the roster can lag behind the start of the application, so the list is
    // polled for up to 500 * 10 ms, about five seconds. Copying before the application is listed
    // could miss it.
    for (int attempt = 0; attempt < 500 && teams.CountItems() == 0; attempt++) {
        snooze(10000);
        be_roster->GetAppList(application->Signature(), &teams);
    }
    ASSERT_EQ(teams.CountItems(), 1) << "the application is listed among the running ones";
    SetDocument(1, kMono);
    Select(0, 1);
    ASSERT_TRUE(ClipBoard.Copy());
    // The refresh is handled on the other thread some time after Copy returns, so the test waits
    // up to about five seconds for the first one.
    for (int attempt = 0; attempt < 500 && application->refreshes == 0; attempt++)
        snooze(10000);
    EXPECT_EQ(application->refreshes, 1);
    // The order matters: the quit request ends the message loop, join waits until the thread has
    // left it, and the object may be deleted after that.
    application->PostMessage(B_QUIT_REQUESTED);
    running.join();
    delete application;
}
