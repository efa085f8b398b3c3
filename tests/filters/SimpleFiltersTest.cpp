/*
 * Checks the arithmetic of the simple audio filters in two ways. The first tests drive a filter
 * directly through Filtered, which works on its own copy of the samples and ends the filter's
 * life, so each call needs a new filter. The FilterFramework tests run a filter by name on a
 * PoolDocument and read the result back with Samples. In both, a fade's step depends on the count
 * of floats, not of frames.
 */
#include "RealtimeFilterTestFixture.h"

namespace {

// The floats after one pass of the filter over them, fed in chunks of `chunk` floats; the
// filter is released afterwards.
std::vector<float> Filtered(RealtimeFilter* filter, std::vector<float> samples, long channels,
                            size_t chunk) {
    filter->InitFilter(44100, channels, 0, long(samples.size()));
    for (size_t done = 0; done < samples.size(); done += chunk)
        filter->FilterBuffer(samples.data() + done, std::min(chunk, samples.size() - done));
    filter->Quit();
    return samples;
}

std::vector<float> Filtered(RealtimeFilter* filter, const std::vector<float>& samples,
                            long channels) {
    return Filtered(filter, samples, channels, samples.size());
}

TEST(SimpleFilters, FadesRampOverTheFloatsOfTheSelection) {
    const float a = 0.8f, b = -0.4f, c = 0.6f, d = 1.0f;
    EXPECT_EQ(Filtered(new FadeInFilter, {a, b, c, d}, 1),
              (std::vector<float>{0, b / 4, 2 * c / 4, 3 * d / 4}));
    EXPECT_EQ(Filtered(new FadeOutFilter, {a, b, c, d}, 1),
              (std::vector<float>{a, 3 * b / 4, 2 * c / 4, d / 4}));
    // In stereo the right sample of a frame is one step further along than the left one.
    EXPECT_EQ(Filtered(new FadeInFilter, {1, 1, 1, 1}, 2),
              (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
}

TEST(SimpleFilters, AFadeRunsOnAcrossChunks) {
    std::vector<float> ramp;
    for (int32 index = 0; index < 5000; index++)
        ramp.push_back(float(index % 97) / 97);
    for (bool fade_in : {true, false}) {
        auto make = [fade_in]() -> RealtimeFilter* {
            // The two branches have different pointer types, so one is cast to give the
            // conditional a common type.
            return fade_in ? static_cast<RealtimeFilter*>(new FadeInFilter) : new FadeOutFilter;
        };
        // Equality is exact, so the filter has to carry its position over chunk edges; a ramp that
        // restarted in a later chunk would differ.
        EXPECT_EQ(Filtered(make(), ramp, 2, CHUNK_FLOATS), Filtered(make(), ramp, 2))
            << (fade_in ? "in" : "out");
    }
}

TEST(SimpleFilters, SilenceInvertAndSwap) {
    const std::vector<float> frames{0.5f, -0.25f, 1.0f, 0.75f};
    EXPECT_EQ(Filtered(new SilenceFilter, frames, 2), std::vector<float>(4, 0.0f));
    EXPECT_EQ(Filtered(new InvertFilter, frames, 2),
              (std::vector<float>{-0.5f, 0.25f, -1.0f, -0.75f}));
    EXPECT_EQ(Filtered(new SwapFilter, frames, 2), (std::vector<float>{-0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(Filtered(new SwapFilter, {1, 2, 3}, 2), (std::vector<float>{2, 1, 3}))
        << "a float without a partner stays and nothing past the end is read";
}

TEST_F(FilterFramework, AFadeOfTheLeftChannelCountsBothButStoresOnlyTheLeft) {
    PoolDocument document(2, 4);
    Fill(1);
    PoolDocument::Select(0, 3, LEFT);
    RunFilter("FADE_IN");
    // Four frames make eight floats, and the right samples advance the ramp although they stay at
    // 1. Frame 3 is still inside the selection, and its left sample is float 6, hence 6/8.
    EXPECT_EQ(Samples(), (std::vector<float>{0, 1, 2.0f / 8, 1, 4.0f / 8, 1, 6.0f / 8, 1}));
}

TEST_F(FilterFramework, AFadeOutOverTheWholeStereoDocumentEndsOneStepAboveSilence) {
    PoolDocument document(2, 1500);
    Fill(1);
    RunFilter("FADE_OUT");
    const std::vector<float> samples = Samples();
    EXPECT_EQ(samples.front(), 1.0f);
    // The floats have indices 0 to 2999, so the last keeps (3000 - 2999) / 3000.
    EXPECT_EQ(samples.back(), 1.0f / 3000);
    // Floats 2000 and 2001 get 1000/3000 and 999/3000; the tolerance absorbs rounding.
    EXPECT_NEAR(samples[2 * 1000] - samples[2 * 1000 + 1], 1.0f / 3000, 1e-7);
}

} // namespace
