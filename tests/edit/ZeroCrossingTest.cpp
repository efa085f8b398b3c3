/*
 * Puts samples and a selection into the shared Pool, runs one search or DoTrim, and checks the
 * positions, samples and undo state left behind. The searches take no arguments: they read and
 * move Pool.pointer, the start or cursor, and Pool.r_sel_pointer, the end, so the test sets these
 * first. A search has to leave the samples, the changed flag and the history alone, while trimming
 * a selection changes them, except that the history stays empty when the undo state finds no room.
 */
#include "EditFixture.h"

#include "edit/EditSupport.h"
#include "edit/History.h"
#include "edit/ZeroCrossing.h"
#include "settings/Preferences.h"

namespace {

// The sign changes once, between frames 1 and 2, so a search going right from frame 0 lands on 2
// and one going left from frame 3 lands on 1.
const std::vector<float> kFalling = {0.3f, 0.2f, -0.1f, -0.4f};

} // namespace

using ZeroCrossingTest = EditTest;

// In stereo both channels have to be on the other side together: from (0.3, 0.4) the search passes
// (-0.2, 0.1) and stops at (-0.1, -0.2), frame 2. Channels that keep opposite signs run to the
// last frame, although both flip at frame 1.
TEST_F(ZeroCrossingTest, EdgesMoveToTheFirstFrameOfTheOtherSign) {
    struct Case {
        const char* name;
        int32 channels;
        std::vector<float> samples;
        int64 pointer;
        int64 r_sel_pointer;
        int32 selection;
        void (*search)();
        int64 moved_pointer;
        int64 moved_r_sel_pointer;
        int32 moved_selection;
    } cases[] = {
        {"start rightwards", 1, kFalling, 0, 3, BOTH, ZeroLR, 2, 3, BOTH},
        {"end leftwards", 1, kFalling, 0, 3, BOTH, ZeroRL, 0, 1, BOTH},
        {"start leftwards", 1, kFalling, 3, 3, BOTH, ZeroLL, 1, 3, BOTH},
        {"end rightwards", 1, kFalling, 0, 0, BOTH, ZeroRR, 0, 2, BOTH},
        {"a zero start runs to frame 0",
         1,
         {0.5f, -0.5f, 0.0f, 0.4f},
         2,
         2,
         BOTH,
         ZeroLL,
         0,
         2,
         BOTH},
        {"a zero end runs to the last frame",
         1,
         {0.5f, 0.0f, -0.5f, 0.4f},
         0,
         1,
         BOTH,
         ZeroRR,
         0,
         3,
         BOTH},
        {"stereo crosses where both channels do",
         2,
         {0.3f, 0.4f, -0.2f, 0.1f, -0.1f, -0.2f},
         0,
         0,
         NONE,
         ZeroLR,
         2,
         0,
         NONE},
        {"stereo channels of opposite signs never stop",
         2,
         {0.3f, -0.3f, -0.2f, 0.2f, 0.1f, -0.1f, -0.4f, 0.4f},
         0,
         3,
         BOTH,
         ZeroLR,
         3,
         3,
         BOTH},
        {"the cursor passing the selection's end clears it", 1, kFalling, 0, 1, BOTH, ZeroLR, 2, 1,
         NONE},
        {"the end rightwards without a selection starts one", 1, kFalling, 1, 0, NONE, ZeroRR, 1, 2,
         BOTH},
        {"the end leftwards without a selection stays", 1, kFalling, 1, 3, NONE, ZeroRL, 1, 3,
         NONE},
        {"the end never passes the start", 1, kFalling, 2, 3, BOTH, ZeroRL, 2, 2, BOTH},
        {"the start leftwards stops at frame 0", 1, kFalling, 1, 1, BOTH, ZeroLL, 0, 1, BOTH},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetDocument(test.channels, test.samples);
        Select(test.pointer, test.r_sel_pointer, test.selection);
        test.search();
        EXPECT_EQ(Pool.pointer, test.moved_pointer);
        EXPECT_EQ(Pool.r_sel_pointer, test.moved_r_sel_pointer);
        EXPECT_EQ(Pool.selection, test.moved_selection);
        EXPECT_EQ(Samples(), test.samples);
        EXPECT_FALSE(Pool.changed);
        EXPECT_FALSE(Hist.HasUndo());
    }
}

TEST_F(ZeroCrossingTest, SearchesWithoutADocumentMoveNothing) {
    Pool.Init();
    Pool.pointer = 0;
    for (void (*search)() : {ZeroLL, ZeroLR, ZeroRL, ZeroRR}) {
        search();
        EXPECT_EQ(Pool.pointer, 0);
    }
}

TEST_F(ZeroCrossingTest, TrimKeepsTheSelectedFramesOfEveryChannel) {
    // These are 300 stereo frames. Frames 100 to 199, both included, are floats 200 to 399.
    // Pool.size holds the index of the last frame, so 100 kept frames give 99.
    const std::vector<float> samples = Ramp(600);
    // Selecting one channel still cuts both, and the choice of channel survives the trim.
    for (int32 selection : {BOTH, LEFT, RIGHT}) {
        SCOPED_TRACE(selection);
        SetDocument(2, samples);
        // The bound at 250 lies past the 100 frames that stay, so the trim has to reset both
        // bounds to the new document, 0 to 99.
        Pool.l_pointer = 150;
        Pool.r_pointer = 250;
        Select(100, 199, selection);
        DoTrim();
        EXPECT_EQ(Pool.size, 99);
        EXPECT_EQ(Samples(), std::vector<float>(samples.begin() + 200, samples.begin() + 400));
        EXPECT_EQ(Pool.pointer, 0);
        EXPECT_EQ(Pool.r_sel_pointer, 99);
        EXPECT_EQ(Pool.selection, selection);
        EXPECT_EQ(Pool.l_pointer, 0);
        EXPECT_EQ(Pool.r_pointer, 99);
        EXPECT_TRUE(Pool.changed);
        EXPECT_TRUE(Hist.HasUndo());
        // The block's spare floats after the last frame are silence.
        const size_t block_floats = SampleMemoryBytes(2, 99) / sizeof(float);
        for (size_t index = 200; index < block_floats; index++)
            ASSERT_EQ(Pool.sample_memory[index], 0.0f) << index;
    }
}

TEST_F(ZeroCrossingTest, TrimFromTheFirstFrameOnlyCutsTheEnd) {
    SetDocument(1, Ramp(20));
    Select(0, 9);
    DoTrim();
    EXPECT_EQ(Samples(), Ramp(10));
}

TEST_F(ZeroCrossingTest, TrimWithoutSelectionOrDocumentDoesNothing) {
    SetDocument(1, Ramp(20));
    DoTrim();
    EXPECT_EQ(Pool.size, 19);
    EXPECT_FALSE(Pool.changed);
    Pool.Init();
    // The selection is set by hand here, so the absent document alone has to stop the trim.
    Pool.selection = BOTH;
    DoTrim();
    EXPECT_FALSE(Pool.changed);
}

TEST_F(ZeroCrossingTest, TrimGoesOnWithoutRoomForTheUndoState) {
    const std::vector<float> samples = Ramp(20);
    SetDocument(1, samples);
    Select(5, 9);
    // Keeping this much memory free leaves no room for the undo state. DoTrim raises the alert and
    // still cuts down to frames 5 to 9, with nothing to undo.
    Prefs.keep_free = INT32_MAX;
    EXPECT_EQ(AlertDuring([] { DoTrim(); }), "UNDO_ERROR");
    EXPECT_EQ(Samples(), std::vector<float>(samples.begin() + 5, samples.begin() + 10));
    EXPECT_FALSE(Hist.HasUndo());
}
