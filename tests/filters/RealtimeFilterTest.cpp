/*
 * Tests the framework around the filters: making them from the list, their window, applying them
 * to a document, repeating them, and previewing them while the sound plays. Small filters of the
 * test's own make the framework's work visible, by doubling samples, recording the calls they get
 * or counting faults in the use of their preview memory. A filter window only sends requests; the
 * tests then call ExecuteFilter or CancelFilter themselves, and either call takes the preview out
 * of the play hooks and ends the window. Most of the state is in the globals Pool, Prefs and
 * __Last_Filter, so a test sets what it depends on.
 */
#include "RealtimeFilterTestFixture.h"

#include "app/ProgressWindow.h"
#include "edit/History.h"
#include "filters/FilterList.h"

#include <Button.h>
#include <CheckBox.h>
#include <StatusBar.h>

#include <cstring>

namespace {

// Doubles every float: a filter whose effect shows where it was applied.
class DoublingFilter : public RealtimeFilter {
public:
    // Without realtime the window has its bypass box switched on and disabled, so the effect is
    // not previewed.
    explicit DoublingFilter(bool realtime = true) : RealtimeFilter("Doubling", realtime) {}

    // The count is in floats, not frames, so both channels are doubled alike. Doubling is not its
    // own inverse, so running it twice shows as a factor of 4.
    void FilterBuffer(float* buffer, unsigned long count) override {
        for (unsigned long index = 0; index < count; index++)
            buffer[index] *= 2;
    }
};

struct InitCall {
    float frequency;
    long channels;
    long pass;
    long size;
};

// What a filter applied to the document was given, and where the progress bar stood before
// each chunk.
struct Runs {
    // One entry for each InitFilter call, that is for each pass; chunks and progress get one for
    // each FilterBuffer call, across all passes.
    std::vector<InitCall> inits;
    std::vector<unsigned long> chunks;
    std::vector<float> progress;
    float progress_maximum = 0;
};

// Writes what it sees into a Runs object that belongs to the test, because the filter itself is
// gone once ExecuteFilter returns. It is made without preview, so the records hold only the run
// over the document.
class RecordingFilter : public DoublingFilter {
public:
    explicit RecordingFilter(Runs* runs) : DoublingFilter(false), runs(runs) {}

    bool InitFilter(float frequency, long channels, long pass, long size) override {
        runs->inits.push_back({frequency, channels, pass, size});
        // The base class is still called, so that recording changes nothing in how the filter is
        // set up.
        return RealtimeFilter::InitFilter(frequency, channels, pass, size);
    }
    void FilterBuffer(float* buffer, unsigned long count) override {
        runs->chunks.push_back(count);
        // The progress window has a thread of its own, so its bar is read under its lock. Without
        // a progress window, only the chunk is recorded.
        if (Pool.progress != nullptr && Pool.progress->Lock()) {
            runs->progress.push_back(Pool.progress->status_bar->CurrentValue());
            runs->progress_maximum = Pool.progress->status_bar->MaxValue();
            Pool.progress->Unlock();
        }
        // The bar is read before the samples are doubled, so the first entry is the value at the
        // start, 0.
        DoublingFilter::FilterBuffer(buffer, count);
    }

private:
    Runs* runs;
};

// What the preview of an allocating filter found wrong.
struct PreviewFaults {
    // The preview runs in the player's thread while the test reads the counters, so they are
    // atomic.
    std::atomic<int32> calls{0};
    std::atomic<int32> calls_without_memory{0};
    std::atomic<int32> releases_during_a_call{0};
};

// Allocates its preview memory in InitFilter and releases it in DeAllocate, as the echoes do.
// Its preview takes a while, so that a release racing with it would be caught in the act.
class AllocatingFilter : public RealtimeFilter {
public:
    static constexpr int32 kMemoryFloats = 4096;

    explicit AllocatingFilter(PreviewFaults* faults)
        : RealtimeFilter("Allocating", true), faults(faults) {}
    ~AllocatingFilter() override { delete[] memory.load(); }

    // The new block is exchanged in before the old one is deleted, so a second call, as when a
    // previewed filter is applied, does not leak. The parentheses clear the floats, to which
    // FilterBuffer adds.
    bool InitFilter(float frequency, long channels, long pass, long size) override {
        RealtimeFilter::InitFilter(frequency, channels, pass, size);
        delete[] memory.exchange(new float[kMemoryFloats]());
        return true;
    }
    void DeAllocate() override {
        // The check comes before the release. A call still in progress at this point would be
        // using the memory about to go, which is the race the test looks for.
        if (in_call.load())
            faults->releases_during_a_call.fetch_add(1);
        delete[] memory.exchange(nullptr);
    }
    void FilterBuffer(float* buffer, unsigned long count) override {
        // Set before the memory is loaded, so that a release at any later point of the call is
        // noticed.
        in_call = true;
        if (float* preview = memory.load(); preview != nullptr) {
            // The index wraps at 4096, so a longer buffer stays inside the block: float 4096 is
            // added to element 0.
            for (unsigned long index = 0; index < count; index++)
                preview[index % kMemoryFloats] += buffer[index];
        } else {
            faults->calls_without_memory.fetch_add(1);
        }
        // Holds the call open for 3 milliseconds, which gives a badly timed release a wide window
        // to fall into.
        snooze(3000);
        in_call = false;
        // Counted last, so calls holds finished calls only.
        faults->calls.fetch_add(1);
    }

private:
    PreviewFaults* faults;
    std::atomic<float*> memory{nullptr};
    std::atomic<bool> in_call{false};
};

// Opens a filter of the test's own as RunFilter opens one with a parameter window.
void OpenWithPreview(RealtimeFilter* filter) {
    filter->Run();
    filter->InitFilter(Pool.player_frequency, 2, 0, 0);
    filter->Start();
    filter->Show();
}

// Rows of the filter list, like the plain numbers in the tests below; they have to follow its
// order.
const int32 kInvert = 15;
const int32 kSwap = 16;

std::vector<float> Inverted(std::vector<float> samples) {
    for (float& sample : samples)
        sample = -sample;
    return samples;
}

TEST_F(FilterFramework, EveryFilterIsMadeFromItsRowAndNothingElseIs) {
    // The list ends with a row without a name. Rows named "---" are separators: they keep their
    // index but make no filter.
    for (long index = 0; __FilterList[index].name != nullptr; index++) {
        const FilterEntry& row = __FilterList[index];
        SCOPED_TRACE(row.name);
        RealtimeFilter* filter = CreateFilter(index);
        if (strcmp(row.name, "---") == 0) {
            EXPECT_EQ(filter, nullptr);
            continue;
        }
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->Passes(), row.passes);
        EXPECT_EQ(filter->row, index);
        const bool previews = (row.flags & FILTER_REALTIME) != 0;
        EXPECT_EQ(filter->bypass->Value(), previews ? B_CONTROL_OFF : B_CONTROL_ON);
        EXPECT_EQ(filter->bypass->IsEnabled(), previews);
        // The filters with a parameter window are titled with their name.
        EXPECT_STREQ(filter->Title(), row.flags & FILTER_DIALOG ? row.name : "");
        // A filter without a dialog has nothing to set, so RunFilter can apply it without opening
        // a window.
        if (!(row.flags & FILTER_DIALOG)) {
            EXPECT_EQ(filter->ConfigView(), nullptr);
        }
        filter->Quit();
    }
    // An index from outside has to be refused before it is used to read the list.
    for (long index : {-1L, 17L, 18L, 1000L})
        EXPECT_EQ(CreateFilter(index), nullptr) << index;
}

// The window opens active: keys that none of its controls takes go on to the main window's
// bindings, as they did when the window never took the keyboard.
TEST_F(FilterFramework, KeysNoControlTakesReachTheMainWindow) {
    auto* filter = new DoublingFilter(true);
    WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
    filter_driver.Show({});
    filter_driver.Key(' ');
    // The key reaches the main window as a message, so the test waits until that has been handled
    // before it counts. A count of 1 also shows that the key is not passed on twice.
    ASSERT_TRUE(window->WaitUntilIdle(WindowDriver::kTimeout));
    EXPECT_EQ(window->CountReceived(B_KEY_DOWN), 1);
    // The window has been shown and runs in its own thread, so it has to be locked before Quit.
    ASSERT_TRUE(filter->Lock());
    filter->Quit();
}

TEST_F(FilterFramework, TheWindowIsAFloatingPanelWithApplyCancelAndBypass) {
    for (bool realtime : {true, false}) {
        SCOPED_TRACE(realtime ? "realtime" : "without preview");
        auto* filter = new DoublingFilter(realtime);
        WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
        EXPECT_STREQ(filter->Title(), "Doubling");
        EXPECT_EQ(filter->Look(), B_FLOATING_WINDOW_LOOK);
        EXPECT_EQ(filter->Feel(), B_FLOATING_SUBSET_WINDOW_FEEL);
        EXPECT_EQ(filter->Flags(), uint32(B_NOT_ZOOMABLE | B_NOT_RESIZABLE))
            << "it opens active, and cannot be resized";
        EXPECT_EQ(filter->Frame(), BRect(1, 1, 241, 200)) << "the minimum width is 240";
        float limits[4];
        filter->GetSizeLimits(&limits[0], &limits[1], &limits[2], &limits[3]);
        EXPECT_EQ(std::vector<float>(limits, limits + 4),
                  (std::vector<float>{240, 3000, 40, 3000}));
        BView* base = filter->ChildAt(0);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->Frame(), filter->Bounds());
        EXPECT_EQ(base->ViewColor(), ui_color(B_PANEL_BACKGROUND_COLOR));
        EXPECT_EQ(base->ResizingMode(), uint32(B_FOLLOW_ALL));
        auto* apply = dynamic_cast<BButton*>(base->ChildAt(0));
        auto* cancel = dynamic_cast<BButton*>(base->ChildAt(1));
        ASSERT_TRUE(apply != nullptr && cancel != nullptr);
        EXPECT_STREQ(apply->Label(), "APPLY");
        // Apply ends 8 from the right and bottom edges of the 240 by 199 window, and Cancel ends 5
        // to the left of it.
        EXPECT_EQ(apply->Frame(), BRect(162, 169, 232, 191));
        EXPECT_EQ(apply->Message()->what, uint32('setF'));
        EXPECT_STREQ(cancel->Label(), "CANCEL");
        EXPECT_EQ(cancel->Frame(), BRect(87, 169, 157, 191));
        // Cancel sends the same message as the close box, so both take the same path.
        EXPECT_EQ(cancel->Message()->what, uint32(B_QUIT_REQUESTED));
        EXPECT_EQ(base->ChildAt(2), filter->bypass);
        EXPECT_STREQ(filter->bypass->Label(), "BYPASS");
        EXPECT_EQ(filter->bypass->Frame(), BRect(8, 171, 86, 191));
        EXPECT_EQ(filter->bypass->Value(), realtime ? B_CONTROL_OFF : B_CONTROL_ON);
        EXPECT_EQ(filter->bypass->IsEnabled(), realtime);
    }
}

TEST_F(FilterFramework, WithoutASelectionTheWholeDocumentIsFilteredAfterItsUndoStateIsSaved) {
    TempFolder temp;
    const char* old_temp_dir = Prefs.temp_dir;
    // The saved undo state goes into the test's own folder, which is set before the history is
    // initialised.
    Prefs.SetString(Prefs.temp_dir, temp.Path().c_str());
    Hist.Init();
    Prefs.save_undo = true;
    {
        PoolDocument document(2, 3000);
        const std::vector<float> original = Samples();
        RunFilter(kInvert);
        EXPECT_EQ(Samples(), Inverted(original));
        // With nothing selected, the filter itself selects all of both channels. The end is
        // inclusive, so 3000 frames end at 2999.
        EXPECT_EQ(int32(Pool.selection), BOTH);
        EXPECT_EQ(int64(Pool.pointer), 0);
        EXPECT_EQ(int64(Pool.r_sel_pointer), 2999);
        EXPECT_TRUE(Pool.changed);
        EXPECT_EQ(Posted(TRANSPORT_STOP), 1);
        EXPECT_EQ(__FilterCount, 0);
        ASSERT_TRUE(Hist.HasUndo());
        // Only a state saved before the first sample was changed can bring the original back.
        Pool.Undo();
        EXPECT_EQ(Samples(), original);
    }
    Hist.Reset();
    Prefs.temp_dir = old_temp_dir;
}

TEST_F(FilterFramework, OnlyTheSelectedChannelIsStored) {
    for (int32 selection : {LEFT, RIGHT}) {
        SCOPED_TRACE(selection == LEFT ? "left" : "right");
        PoolDocument document(2, 10);
        PoolDocument::Select(2, 5, selection);
        std::vector<float> expected = Samples();
        for (int64 frame = 2; frame <= 5; frame++) {
            // Frame 2 is float 4 on the left and float 5 on the right. The other channel stays in
            // the expected samples unchanged, so a write to it would show.
            float& sample = expected[2 * frame + (selection == LEFT ? 0 : 1)];
            sample = -sample;
        }
        RunFilter("INVERT");
        EXPECT_EQ(Samples(), expected);
    }
}

TEST_F(FilterFramework, EachPassRunsOverTheSelectionInChunksAtTheDocumentsRate) {
    auto* progress = new ProgressWindow(BRect(0, 0, 300, 30));
    WindowDriver progress_driver(progress);
    Pool.progress = progress;
    PoolDocument document(2, 6000, 22050);
    // Frames 500 to 5499 inclusive are 5000 frames or 10000 floats, which is not a multiple of the
    // chunk of 2048.
    PoolDocument::Select(500, 5499, BOTH);
    Runs runs;
    auto* filter = new RecordingFilter(&runs);
    filter->SetPasses(2);
    ExecuteFilter(filter);
    // Cleared while the window still exists, so that nothing later reaches a progress window that
    // is gone.
    Pool.progress = nullptr;

    ASSERT_EQ(runs.inits.size(), 2u);
    for (long pass : {0, 1}) {
        const InitCall& init = runs.inits[size_t(pass)];
        EXPECT_EQ(init.pass, pass);
        EXPECT_EQ(init.size, 10000) << "floats, not frames";
        EXPECT_EQ(init.channels, 2);
        EXPECT_EQ(init.frequency, 22050) << "the document's rate, not the player's";
    }
    // Four full chunks make 8192 floats and the remaining 1808 complete the 10000. The second pass
    // starts again at the beginning of the selection.
    const std::vector<unsigned long> pass_chunks{2048, 2048, 2048, 2048, 1808};
    std::vector<unsigned long> chunks = pass_chunks;
    chunks.insert(chunks.end(), pass_chunks.begin(), pass_chunks.end());
    EXPECT_EQ(runs.chunks, chunks);
    // The bar covers both passes, 2 times 10000 floats.
    EXPECT_EQ(runs.progress_maximum, 20000);
    // These are the values before each chunk. The fifth, short chunk does not move the bar, so the
    // second pass starts at 8192 again and its last chunk at 16384.
    EXPECT_EQ(runs.progress,
              (std::vector<float>{0, 2048, 4096, 6144, 8192, 8192, 10240, 12288, 14336, 16384}))
        << "the short chunk adds nothing";
    for (int64 frame : {int64(499), int64(500), int64(5499), int64(5500)}) {
        // Each pass works on what the one before has stored, so two doublings give 4. The frames
        // checked are the first and last selected ones and their neighbours outside.
        const float gain = frame >= 500 && frame <= 5499 ? 4 : 1;
        EXPECT_EQ(Pool.sample_memory[2 * frame], gain * PoolDocument::Left(frame)) << frame;
        EXPECT_EQ(Pool.sample_memory[2 * frame + 1], gain * PoolDocument::Right(frame)) << frame;
    }
}

TEST_F(FilterFramework, TheRepeatAppliesTheLastFilterAgainAlsoAfterARestart) {
    PoolDocument document(2, 100);
    const std::vector<float> original = Samples();
    // A last filter of 0 stands for none, so neither the samples nor the transport are touched.
    RunLastFilter();
    EXPECT_EQ(Samples(), original) << "nothing to repeat at first start";
    EXPECT_EQ(Posted(TRANSPORT_STOP), 0);

    RunFilter(kInvert);
    EXPECT_EQ(__Last_Filter, kInvert);
    EXPECT_STREQ(Prefs.repeat_tag, "INVERT");
    // One run and 40 repeats are 41 inversions, an odd number, so the sound ends inverted. The
    // repeat after the restart makes 42 and restores it.
    for (int32 repeat = 0; repeat < 40; repeat++)
        RunLastFilter();
    EXPECT_EQ(Samples(), Inverted(original)) << "41 inversions";
    EXPECT_EQ(__FilterCount, 0) << "a repeat opens no window and closes none";

    // The restart is acted out in steps: the settings are written, read back by a second
    // Preferences object, and its tag is handed to the global one. FiltersInit then finds the row
    // again by the tag, not by a stored number.
    Prefs.Sync();
    Preferences next_run;
    next_run.Init();
    ASSERT_STREQ(next_run.repeat_tag, "INVERT");
    __Last_Filter = 0;
    Prefs.SetString(Prefs.repeat_tag, next_run.repeat_tag);
    FiltersInit();
    EXPECT_EQ(__Last_Filter, kInvert);
    EXPECT_EQ(__Last_FilterTmp, kInvert);
    RunLastFilter();
    EXPECT_EQ(Samples(), original);
}

TEST_F(FilterFramework, AFilterThatDoesNotSuitTheDocumentsChannelsIsNotRun) {
    // Swapping needs two channels, and this document has one. The filter is tried by row, by name
    // and as a repeat, as each is a separate way in.
    PoolDocument document(1, 101);
    const std::vector<float> original = Samples();
    RunFilter(kSwap);
    RunFilter("SWAP");
    __Last_Filter = kSwap;
    RunLastFilter();
    EXPECT_EQ(Samples(), original);
    // The refusal comes before the transport is stopped, so playback would go on undisturbed.
    EXPECT_EQ(Posted(TRANSPORT_STOP), 0);
    EXPECT_EQ(__Last_FilterTmp, 0);
    EXPECT_EQ(__FilterCount, 0);
}

TEST_F(FilterFramework, RowsThatAreNoFiltersOpenNothing) {
    PoolDocument document(2, 10);
    const std::vector<float> original = Samples();
    for (long index : {-1L, 0L, 6L, 17L, 99L})
        RunFilter(index);
    // The cast gives the null pointer the type of the strings; without it, the list would have no
    // common element type.
    for (const char* name : {"---", "NOPE", "", static_cast<const char*>(nullptr)})
        RunFilter(name);
    // Row 2 lies inside the list but is no filter, and 4711 lies far beyond it; a repeat has to
    // withstand both.
    __Last_Filter = 2;
    RunLastFilter();
    __Last_Filter = 4711;
    RunLastFilter();
    EXPECT_EQ(Samples(), original);
    EXPECT_EQ(Posted(TRANSPORT_STOP), 0);
    EXPECT_EQ(__FilterCount, 0);
}

// There are no samples to work on, yet the run goes through to its end: the tag is stored and the
// filter is released, but nothing is marked as changed.
TEST_F(FilterFramework, WithoutADocumentAFilterIsStillRememberedAndReleased) {
    RunFilter("FADE_IN");
    EXPECT_EQ(__Last_Filter, 3);
    EXPECT_STREQ(Prefs.repeat_tag, "FADE_IN");
    EXPECT_EQ(__FilterCount, 0);
    EXPECT_FALSE(Pool.changed);
}

TEST_F(FilterFramework, TheCloseBoxAndCancelAskOnceToCancelAndTheWindowStaysUntilCancelled) {
    PoolDocument document(2, 50);
    const std::vector<float> original = Samples();
    auto* filter = new DoublingFilter;
    // Kept to ask later whether the window still exists; by then the pointer may only be compared,
    // not followed.
    const BLooper* address = filter;
    OpenWithPreview(filter);
    WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
    // This is what the close box sends. The click on Cancel below is then the second request for
    // the same window.
    filter_driver.Post(BMessage(B_QUIT_REQUESTED));
    ASSERT_TRUE(window->WaitFor(CANCEL_FILTER, WindowDriver::kTimeout));
    BPoint cancel;
    filter_driver.InWindow([&] {
        EXPECT_FALSE(filter->IsHidden()) << "the window does not close by itself";
        cancel = MiddleOf(filter->ChildAt(0)->ChildAt(1)->Frame());
    });
    filter_driver.Click(cancel);
    EXPECT_EQ(Posted(CANCEL_FILTER), 1) << "a second request would name a filter that is gone";
    EXPECT_EQ(window->Named(CANCEL_FILTER), std::vector<void*>{filter});
    // Does the main window's part: the request alone leaves both the window and its preview in
    // place.
    CancelFilter(filter);
    EXPECT_EQ(Samples(), original);
    EXPECT_EQ(Pool.play_hooks[0].load(), nullptr) << "the preview is gone";
    EXPECT_FALSE(IsLive(address)) << "cancelling quits the window";
    EXPECT_EQ(__Last_Filter, 0) << "a cancelled filter is not repeated";
}

TEST_F(FilterFramework, ApplyAsksToApplyAndTheMainWindowAppliesIt) {
    PoolDocument document(2, 50);
    PoolDocument::Select(10, 19, BOTH);
    auto* filter = new DoublingFilter;
    const BLooper* address = filter;
    OpenWithPreview(filter);
    WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
    BPoint apply;
    filter_driver.InWindow([&] { apply = MiddleOf(filter->ChildAt(0)->ChildAt(0)->Frame()); });
    filter_driver.Click(apply);
    // The second click comes before the first request has been carried out and must not lead to
    // another one.
    filter_driver.Click(apply);
    EXPECT_EQ(Posted(EXECUTE_FILTER), 1);
    EXPECT_EQ(window->Named(EXECUTE_FILTER), std::vector<void*>{filter});
    ExecuteFilter(filter);
    // Frames 10 and 19 are the edges of the selection and 9 and 20 their neighbours, so an end
    // taken as exclusive would show.
    for (int64 frame : {int64(9), int64(10), int64(19), int64(20)}) {
        const float gain = frame >= 10 && frame <= 19 ? 2 : 1;
        EXPECT_EQ(Pool.sample_memory[2 * frame], gain * PoolDocument::Left(frame)) << frame;
    }
    EXPECT_EQ(Pool.play_hooks[0].load(), nullptr);
    EXPECT_FALSE(IsLive(address));
}

TEST_F(FilterFramework, BypassLeavesTheSoundAsItIsFromTheNextBuffer) {
    PoolDocument document(2, 20000);
    Fill(0.25f);
    Heard heard;
    // Slot 32 lies after the slots of the filter windows, 0 to 31, so this hook hears the sound as
    // the preview has left it.
    ASSERT_EQ(Pool.SetPlayHook(Heard::Hook, 32, &heard), 32);
    StartPlayer();
    auto* filter = new DoublingFilter;
    OpenWithPreview(filter);
    WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
    EXPECT_EQ(filter->hook_index, 0);
    // The document holds 0.25 everywhere, so 0.5 means the doubling is heard and 0.25 that it is
    // bypassed.
    EXPECT_EQ(heard.After(3), 0.5f);
    BPoint box;
    filter_driver.InWindow([&] { box = MiddleOf(filter->bypass->Frame()); });
    filter_driver.Click(box);
    EXPECT_EQ(filter->bypass->Value(), B_CONTROL_ON);
    EXPECT_EQ(heard.After(2), 0.25f);
    filter_driver.Click(box);
    EXPECT_EQ(heard.After(2), 0.5f);
    CancelFilter(filter);
    // The hook points to a local object and has to go before that object does.
    Pool.RemovePlayHook(Heard::Hook, 32);
}

TEST_F(FilterFramework, APreviewsMemoryIsReleasedOnlyOnceItsHookCanNoLongerRun) {
    PoolDocument document(2, 20000);
    PreviewFaults faults;
    for (int32 round = 0; round < 12; round++) {
        StartPlayer();
        auto* filter = new AllocatingFilter(&faults);
        OpenWithPreview(filter);
        const int32 calls = faults.calls.load();
        // Waits for two finished calls of the new filter, so that its preview is running when it
        // is ended. The deadline of five seconds keeps a preview that never runs from hanging the
        // test.
        const bigtime_t deadline = system_time() + 5000000;
        while (faults.calls.load() < calls + 2 && system_time() < deadline)
            snooze(1000);
        // Even rounds cancel and odd rounds apply, as both have to take the hook away before they
        // release the memory.
        if (round % 2 == 0)
            CancelFilter(filter);
        else
            ExecuteFilter(filter);
    }
    // Two calls in each of twelve rounds are 24, and the rounds that apply the filter add their
    // chunks.
    EXPECT_GT(faults.calls.load(), 24);
    EXPECT_EQ(faults.calls_without_memory.load(), 0);
    EXPECT_EQ(faults.releases_during_a_call.load(), 0);
}

TEST_F(FilterFramework, TheEchoesPreviewMemoryGoesSafelyWhileTheSoundPlays) {
    PoolDocument document(2, 20000);
    Heard heard;
    ASSERT_EQ(Pool.SetPlayHook(Heard::Hook, 32, &heard), 32);
    for (const char* name : {"DELAY", "REVERB", "ROOM"}) {
        for (bool apply : {false, true}) {
            SCOPED_TRACE(name);
            StartPlayer();
            RunFilter(name);
            RealtimeFilter* filter = PreviewIn(0);
            ASSERT_NE(filter, nullptr);
            // What an echo makes of the sound does not matter here; the call serves to let buffers
            // pass, so that the preview is in use when its memory goes.
            EXPECT_GE(heard.After(3), 0.0f) << "the preview ran";
            if (apply)
                ExecuteFilter(filter);
            else
                CancelFilter(filter);
            EXPECT_EQ(Pool.play_hooks[0].load(), nullptr);
        }
    }
    Pool.RemovePlayHook(Heard::Hook, 32);
}

} // namespace
