/*
 * Checks the amplifier and the normaliser at three levels: the arithmetic on plain buffers, the
 * result in a document, and the parameter windows with their preview. The document tests put
 * samples into the global Pool, let ExecuteFilter or RunFilter work on them and read the same
 * memory back. The window tests find an opened filter by its slot through PreviewIn and end it
 * with CancelFilter or ExecuteFilter, which also brings __FilterCount down again. Levels travel
 * through the global Prefs, so a test sets them before it filters, or changes them through the
 * controls.
 */
#include "FilterTestSupport.h"

#include "filters/AmplifierFilter.h"
#include "filters/NormalizeFilter.h"
#include "widgets/SpinButton.h"
#include "widgets/SpinControl.h"
#include "widgets/SpinSlider.h"

#include <Button.h>
#include <CheckBox.h>
#include <TextControl.h>

namespace {

// Both numbers are rows of the filter list, so a change in the order of that list has to be
// followed here.
const int32 kNormalize = 5;
const int32 kAmplifier = 9;

// The parameter view RunFilter put into a filter window, beside the buttons and the check box.
BView* ParameterView(RealtimeFilter* filter) {
    // The parameter view is the fourth child of the base view, after Apply, Cancel and the bypass
    // box, so adding a child before it shifts this index.
    return filter->ChildAt(0)->ChildAt(3);
}

// Runs the samples through FilterBuffer without a document or a player. The filter is a window and
// therefore ends with Quit instead of delete; it was never shown, so no window thread is running
// yet.
std::vector<float> Amplified(std::vector<float> samples) {
    auto* filter = new AmplifierFilter(true);
    filter->FilterBuffer(samples.data(), samples.size());
    filter->Quit();
    return samples;
}

// At 200 the factor is 2: 0.7 becomes 1.4 and is cut to 1, and -0.8 becomes -1.6 and is cut to -1.
// The limit also holds at 100, where the factor changes nothing but 1.5 still comes out as 1.
TEST_F(FilterFramework, TheAmplifierMultipliesByThePercentageAndLimitsToFullScale) {
    Prefs.f_amplifier_value = 200;
    EXPECT_EQ(Amplified({0.3f, 0.7f, -0.8f, 0.0f}), (std::vector<float>{0.6f, 1.0f, -1.0f, 0.0f}));
    Prefs.f_amplifier_value = 100;
    EXPECT_EQ(Amplified({0.5f, -0.25f, 1.5f, -2.0f}), (std::vector<float>{0.5f, -0.25f, 1, -1}));
    Prefs.f_amplifier_value = 50;
    EXPECT_EQ(Amplified({0.5f, -1.0f}), (std::vector<float>{0.25f, -0.5f}));
}

// Puts the floats into a document of their channels, applies the normaliser to the selection
// (all of it unless one is given) and returns the document's floats.
std::vector<float> Normalized(int32 channels, const std::vector<float>& samples,
                              int32 selection = NONE) {
    // The floats are interleaved, so their number has to be a multiple of the channels: four
    // floats in stereo make two frames. The document has to live until the result is copied out of
    // its memory in the return.
    PoolDocument document(channels, int64(samples.size()) / channels);
    std::copy(samples.begin(), samples.end(), Pool.sample_memory.load());
    if (selection != NONE)
        PoolDocument::Select(0, Pool.size, selection);
    ExecuteFilter(CreateFilter(kNormalize));
    const float* memory = Pool.sample_memory;
    return std::vector<float>(memory, memory + samples.size());
}

TEST_F(FilterFramework, TheNormaliserBringsEachChannelsPeakToTheLevel) {
    // The default level is 98 percent and the peak in the first case is 0.5, so the gain is 0.98 /
    // 0.5 = 1.96. A peak of 0.25 needs 3.92 instead.
    const float gain = 98.0f / 50;
    EXPECT_EQ(Normalized(1, {0.2f, -0.5f, 0.1f}),
              (std::vector<float>{0.2f * gain, -0.5f * gain, 0.1f * gain}));
    EXPECT_EQ(Normalized(1, {0.2f, -0.5f, 0.1f}).at(1), -0.98f);
    EXPECT_EQ(Normalized(1, {0, 0, 0, 0}), std::vector<float>(4, 0.0f)) << "silence stays";
    EXPECT_EQ(Normalized(1, {0.1f, 0.25f}), (std::vector<float>{0.1f * 3.92f, 0.98f}))
        << "an all-positive sound has 0 as its minimum";
    // The left channel holds 0.5 and -0.1 and gets the gain 1.96; the right one holds -0.25 and
    // 0.1 and gets 3.92. A common gain would leave the right peak at 0.49.
    EXPECT_EQ(Normalized(2, {0.5f, -0.25f, -0.1f, 0.1f}),
              (std::vector<float>{0.98f, -0.25f * 3.92f, -0.1f * 1.96f, 0.1f * 3.92f}))
        << "each channel by itself";
    EXPECT_EQ(Normalized(2, {0.5f, -0.25f, -0.1f, 0.1f}, LEFT),
              (std::vector<float>{0.98f, -0.25f, -0.1f * 1.96f, 0.1f}))
        << "only the left channel is stored";
}

TEST_F(FilterFramework, TheNormalisersPassesRunOverTheWholeSelectionInChunks) {
    // 3000 stereo frames are 6000 floats, more than one chunk. The left peak is float 5000 and the
    // right peak float 21, so neither gain is right unless the whole selection has been searched
    // before the first sample is scaled.
    PoolDocument document(2, 3000);
    for (int64 frame = 0; frame < 3000; frame++) {
        Pool.sample_memory[2 * frame] = frame == 2500 ? -0.5f : 0.1f;
        Pool.sample_memory[2 * frame + 1] = frame == 10 ? 0.25f : -0.1f;
    }
    ExecuteFilter(CreateFilter(kNormalize));
    EXPECT_EQ(Pool.sample_memory[2 * 2500], -0.98f) << "a peak in the last chunk counts";
    EXPECT_EQ(Pool.sample_memory[2 * 10 + 1], 0.98f);
    // The very first frame is scaled by the left peak that lies near the end, which shows that
    // searching and scaling are separate passes.
    EXPECT_EQ(Pool.sample_memory[0], 0.1f * 1.96f);
    EXPECT_EQ(Pool.sample_memory[1], -0.1f * 3.92f);
}

TEST_F(FilterFramework, AParameterWindowIsCentredWhenNarrowAndPlacedAfterTheOthers) {
    struct Opened {
        int32 index;
        float view_width;
        float view_height;
    };
    BRect main_frame;
    driver.InWindow([&] { main_frame = window->Frame(); });
    const Opened opened[] = {{kAmplifier, 200, 60}, {kNormalize, 180, 80}, {kAmplifier, 200, 60}};
    // Here n counts the open windows from 1, while the slots count from 0, so the window just
    // opened is in slot n - 1.
    for (int32 n = 1; n <= 3; n++) {
        const Opened& expected = opened[n - 1];
        SCOPED_TRACE(n);
        RunFilter(expected.index);
        ASSERT_EQ(__FilterCount, n);
        RealtimeFilter* filter = PreviewIn(n - 1);
        ASSERT_NE(filter, nullptr);
        WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
        filter_driver.InWindow([&] {
            EXPECT_FALSE(filter->IsHidden());
            EXPECT_EQ(filter->Bounds(), BRect(0, 0, 240, expected.view_height + 40));
            // Each further window moves 40 to the right and 20 down: the first is at 80 and 100
            // from the main window's corner, the second at 120 and 120.
            EXPECT_EQ(filter->Frame().LeftTop(),
                      BPoint(main_frame.left + 40 + 40 * n, main_frame.top + 80 + 20 * n));
            // The window is never narrower than 240, so a view 200 wide starts at 20 and one 180
            // wide at 30.
            const float left = (240 - expected.view_width) / 2;
            EXPECT_EQ(ParameterView(filter)->Frame(),
                      BRect(left, 0, left + expected.view_width, expected.view_height));
            EXPECT_EQ(filter->ChildAt(0)->Frame(), filter->Bounds());
        });
        EXPECT_EQ(filter->frequency, float(Pool.player_frequency)) << "the preview's rate";
        EXPECT_EQ(filter->channels, 2);
        EXPECT_EQ(filter->size, 0);
    }
    // Cancelling one window leaves the others in their slots, so the slots can be walked upwards.
    for (int32 slot = 0; slot < 3; slot++)
        CancelFilter(PreviewIn(slot));
    EXPECT_EQ(__FilterCount, 0);
    EXPECT_EQ(__Last_FilterTmp, kAmplifier) << "the last one opened";
}

TEST_F(FilterFramework, WithSeveralWindowsOpenTheFilterAppliedIsTheOneRepeated) {
    PoolDocument document(2, 100);
    RunFilter(kAmplifier);
    RunFilter(kNormalize);
    // Applies the window in slot 0, the amplifier, while the normaliser is still open.
    ExecuteFilter(PreviewIn(0));
    EXPECT_EQ(__Last_Filter, kAmplifier) << "not the normaliser, opened last";
    EXPECT_STREQ(Prefs.repeat_tag, "AMPLIFIER");
    CancelFilter(PreviewIn(1));
    EXPECT_EQ(__FilterCount, 0);
}

TEST_F(FilterFramework, AtMost32FilterWindowsAreOpenHoweverOftenAFilterIsRepeated) {
    PoolDocument document(1, 100);
    // INVERT has no parameter window: it is applied at once, becomes the filter to repeat and
    // takes no place in the count.
    RunFilter("INVERT");
    for (int32 n = 0; n < 31; n++)
        RunFilter(kNormalize);
    for (int32 repeat = 0; repeat < 40; repeat++)
        RunLastFilter();
    EXPECT_EQ(__FilterCount, 31);
    // The first call fills the last place, from 31 to 32, and the second has to be refused.
    RunFilter("NORMALIZE");
    RunFilter("NORMALIZE");
    EXPECT_EQ(__FilterCount, MAX_OPEN_FILTERS);
    EXPECT_EQ(Pool.play_hooks[32].load(), nullptr) << "the 33rd window was not opened";
    for (int32 slot = 0; slot < MAX_OPEN_FILTERS; slot++)
        CancelFilter(PreviewIn(slot));
    EXPECT_EQ(__FilterCount, 0);
}

// The played document holds 0.25 everywhere, so that what is heard is the preview's gain.
class FilterPreview : public filter_test::FilterWindow {
protected:
    void SetUp() override {
        FilterWindow::SetUp();
        // The samples are in place before the player starts, so that no buffer with other contents
        // is heard.
        Fill(0.25f);
        StartPlayer();
    }
};

TEST_F(FilterPreview, TheAmplifiersLevelIsHeardAsItIsChanged) {
    RunFilter(kAmplifier);
    AmplifierFilter* filter = dynamic_cast<AmplifierFilter*>(PreviewIn(0));
    ASSERT_NE(filter, nullptr);
    WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
    SpinSlider* slider = nullptr;
    filter_driver.InWindow([&] {
        slider = dynamic_cast<SpinSlider*>(ParameterView(filter)->ChildAt(0));
        ASSERT_NE(slider, nullptr);
        EXPECT_STREQ(slider->Label(), "LEVEL");
        // The slider takes the height it needs itself.
        EXPECT_EQ(slider->Frame().LeftTop(), BPoint(8, 8));
        EXPECT_EQ(slider->Frame().right, 192);
        EXPECT_EQ(slider->Value(), 100);
        // The arrow and Home keys sent below go to the view that has the focus, here the slider's
        // button.
        slider->Control()->Button()->MakeFocus();
    });
    EXPECT_EQ(heard.After(2), 0.25f);
    filter_driver.Key(B_UP_ARROW);
    EXPECT_EQ(int32(Prefs.f_amplifier_value), 101);
    // Multiplying by 0.25, a power of two, does not round, so exact equality only needs the same
    // float factor of 1.01.
    EXPECT_EQ(heard.After(2), 0.25f * float(101 / 100.0));
    filter_driver.Key(B_HOME);
    EXPECT_EQ(int32(Prefs.f_amplifier_value), 300);
    EXPECT_EQ(heard.After(2), 0.75f);
    CancelFilter(filter);
    EXPECT_EQ(int32(Prefs.f_amplifier_value), 300) << "what a repeat applies";
}

TEST_F(FilterPreview, TheNormaliserNeverPreviewsAndAppliesTheLevelLastEntered) {
    // Frames 0 to 9 inclusive are floats 0 to 19 in stereo, which is why floats 19 and 20 are
    // looked at below.
    PoolDocument::Select(0, 9, BOTH);
    RunFilter(kNormalize);
    NormalizeFilter* filter = dynamic_cast<NormalizeFilter*>(PreviewIn(0));
    ASSERT_NE(filter, nullptr);
    WindowDriver filter_driver(filter, WindowDriver::LEAVE_WINDOW);
    SpinControl* level = nullptr;
    BPoint apply;
    filter_driver.InWindow([&] {
        EXPECT_EQ(filter->bypass->Value(), B_CONTROL_ON);
        EXPECT_FALSE(filter->bypass->IsEnabled());
        level = dynamic_cast<SpinControl*>(ParameterView(filter)->ChildAt(0));
        ASSERT_NE(level, nullptr);
        EXPECT_STREQ(level->Label(), "NORMALIZE_LEVEL");
        EXPECT_EQ(level->Frame(), BRect(8, 8, 172, 27));
        EXPECT_EQ(level->Divider(), 120);
        EXPECT_EQ(level->Value(), 98);
        level->TextControl()->MakeFocus();
        // With the old text selected, typing 50 replaces the 98 instead of adding to it.
        level->TextControl()->TextView()->SelectAll();
        apply = MiddleOf(filter->ChildAt(0)->ChildAt(0)->Frame());
    });
    EXPECT_EQ(heard.After(2), 0.25f) << "the window changes nothing while the sound plays";
    filter_driver.Type("50");
    filter_driver.Key(B_RETURN);
    EXPECT_EQ(int32(Prefs.f_normalize), 50);
    filter_driver.Click(apply);
    // The click only sends a request to the main window; the test then applies the filter in its
    // place.
    ASSERT_TRUE(window->WaitFor(EXECUTE_FILTER, WindowDriver::kTimeout));
    ASSERT_EQ(window->Named(EXECUTE_FILTER), std::vector<void*>{filter});
    ExecuteFilter(filter);
    // The peak of 0.25 is brought to the entered 50 percent, so the gain is 2.
    EXPECT_EQ(Pool.sample_memory[0], 0.5f);
    EXPECT_EQ(Pool.sample_memory[19], 0.5f);
    EXPECT_EQ(Pool.sample_memory[20], 0.25f) << "outside the selection";
    EXPECT_EQ(__Last_Filter, kNormalize);
    EXPECT_EQ(__FilterCount, 0);
}

} // namespace
