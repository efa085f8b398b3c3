#include "app/CPeakFile.h"
#include "app/CommonPool.h"
#include "app/ProgressWindow.h"

#include <AppDefs.h>
#include <Application.h>
#include <ShownAlert.h>
#include <StatusBar.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// What the memory beyond the last frame holds, so that reading past the document shows.
constexpr float kBeyondTheEnd = 0.875f;

// Interleaved samples in the pool for the life of the object, in memory allocated by the pool's
// rule (channels × size × 4 + 1024 bytes); the pool is empty afterwards.
class SampleDocument {
public:
    SampleDocument(int32 channels, const std::vector<float>& samples) {
        const int64 frames = int64(samples.size()) / channels;
        const size_t bytes = size_t(channels * (frames - 1) * 4 + 1024);
        auto* memory = static_cast<float*>(malloc(bytes));
        std::fill(memory, memory + bytes / sizeof(float), kBeyondTheEnd);
        std::copy(samples.begin(), samples.end(), memory);
        Pool.sample_memory = memory;
        Pool.channels = channels;
        Pool.size = frames - 1;
    }
    ~SampleDocument() {
        free(Pool.sample_memory);
        Pool.sample_memory = nullptr;
        Pool.Init();
    }
    SampleDocument(const SampleDocument&) = delete;
    SampleDocument& operator=(const SampleDocument&) = delete;
};

// The pool's way of building the cache for the document in it.
void BuildCache() {
    const int32 frames = int32(Pool.size) + 1;
    Peak.Init(frames, Pool.channels == 1);
    Peak.CreatePeaks(0, frames, 0);
}

std::vector<int16> Entries(const int16* table, int32 count) {
    return std::vector<int16>(table, table + count);
}

// Stereo samples from one channel's values and the other's.
std::vector<float> Interleaved(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<float> samples;
    for (size_t frame = 0; frame < left.size(); frame++) {
        samples.push_back(left[frame]);
        samples.push_back(right[frame]);
    }
    return samples;
}

class PeakCache : public testing::Test {
protected:
    void SetUp() override { Pool.Init(); }
    void TearDown() override {
        Pool.progress = nullptr;
        Peak.Init(0, true);
    }
};

TEST_F(PeakCache, TablesHoldEveryBlockAndStartCleared) {
    struct Case {
        int32 frames;
        bool mono;
        size_t bytes;
    };
    // (frames / 128) × 4 + 20 bytes, doubled for stereo: 100 frames are one block in 10 entries.
    for (Case test : {Case{100, true, 20}, Case{100, false, 40}, Case{1000, true, 48},
                      Case{1000, false, 96}, Case{0, true, 20}}) {
        SCOPED_TRACE(std::to_string(test.frames) + (test.mono ? " mono" : " stereo"));
        Peak.Init(test.frames, false);
        Peak.peaks_left[0] = Peak.peaks_right[1] = 99;
        Peak.Init(test.frames, test.mono);
        EXPECT_EQ(Peak.frames, test.frames);
        EXPECT_EQ(Peak.mono, test.mono);
        const int32 entries = int32(test.bytes / 2);
        ASSERT_NE(Peak.peaks_left, nullptr);
        EXPECT_GE(malloc_usable_size(Peak.peaks_left), test.bytes);
        EXPECT_EQ(Entries(Peak.peaks_left, entries), std::vector<int16>(entries, 0));
        if (test.mono) {
            EXPECT_EQ(Peak.peaks_right, nullptr);
            continue;
        }
        ASSERT_NE(Peak.peaks_right, nullptr);
        EXPECT_GE(malloc_usable_size(Peak.peaks_right), test.bytes);
        EXPECT_EQ(Entries(Peak.peaks_right, entries), std::vector<int16>(entries, 0));
    }
}

TEST_F(PeakCache, BlocksKeepTheirExtremesFromZeroTruncatedAndLimitedToFullScale) {
    struct Case {
        const char* name;
        std::vector<float> block;
        int16 minimum;
        int16 maximum;
    };
    const std::vector<Case> cases = {
        {"only positive samples", std::vector<float>(128, 0.25f), 0, 8191},
        {"only negative samples", std::vector<float>(128, -0.25f), -8191, 0},
        {"toward zero, not down", {0.5f, -0.5f}, -16383, 16383},
        {"full scale", {1.0f, -1.0f}, -32767, 32767},
        {"beyond full scale", {1.5f, -2.0f}, -32767, 32767},
        {"infinities", {kInfinity, -kInfinity}, -32767, 32767},
        {"below one step", {0.00002f, -0.00002f}, 0, 0},
        {"not a number", {kNaN, -0.75f}, -24575, 0},
    };
    std::vector<float> samples;
    for (const Case& test : cases) {
        std::vector<float> block = test.block;
        block.resize(128);
        samples.insert(samples.end(), block.begin(), block.end());
    }
    SampleDocument document(1, samples);
    Pool.samples_changed = false;
    BuildCache();
    EXPECT_TRUE(Pool.samples_changed);
    for (size_t index = 0; index < cases.size(); index++) {
        SCOPED_TRACE(cases[index].name);
        EXPECT_EQ(Peak.peaks_left[2 * index], cases[index].minimum);
        EXPECT_EQ(Peak.peaks_left[2 * index + 1], cases[index].maximum);
    }
}

// The extremes of each block by looking at every frame of it.
std::vector<int16> ExpectedEntries(const std::vector<float>& channel) {
    std::vector<int16> entries;
    for (size_t start = 0; start < channel.size(); start += 128) {
        float minimum = 0;
        float maximum = 0;
        for (size_t frame = start; frame < std::min(start + 128, channel.size()); frame++) {
            minimum = std::min(minimum, channel[frame]);
            maximum = std::max(maximum, channel[frame]);
        }
        entries.push_back(int16(minimum * 32767));
        entries.push_back(int16(maximum * 32767));
    }
    return entries;
}

TEST_F(PeakCache, StereoFillsEveryBlockOfBothChannelsUpToTheLastFrame) {
    // One partial block; whole blocks, the next block starting at the end with no frame; a last
    // partial block; a last block of one frame.
    for (int32 frames : {100, 256, 1000, 1153}) {
        SCOPED_TRACE(frames);
        std::vector<float> left;
        std::vector<float> right;
        for (int32 frame = 0; frame < frames; frame++) {
            left.push_back(0.5f * float((frame * 37) % 101 - 50) / 50);
            right.push_back(-0.25f * float((frame * 53) % 89 - 44) / 44);
        }
        // The last frame is its block's extreme in both channels.
        left.back() = 0.625f;
        right.back() = -0.625f;
        SampleDocument document(2, Interleaved(left, right));
        BuildCache();
        const std::vector<int16> expected_left = ExpectedEntries(left);
        const std::vector<int16> expected_right = ExpectedEntries(right);
        const int32 used = int32(expected_left.size());
        EXPECT_EQ(Entries(Peak.peaks_left, used), expected_left);
        EXPECT_EQ(Entries(Peak.peaks_right, used), expected_right);
        // Up to and including the block that starts at the document's end, when there is one.
        const int32 table_end = 2 * (frames / 128) + 2;
        EXPECT_EQ(Entries(Peak.peaks_left + used, table_end - used),
                  std::vector<int16>(table_end - used, 0));
        EXPECT_EQ(Entries(Peak.peaks_right + used, table_end - used),
                  std::vector<int16>(table_end - used, 0));
    }
}

// 1024 mono frames, silent but for the values each column mode is tried on.
std::vector<float> ZoomSignal() {
    std::vector<float> samples(1024, 0.0f);
    // Read frame by frame; ten frames per column over frames 100 … 140; a hundred per column
    // over 200 … 400; the blocks 4 … 7.
    const std::vector<std::pair<int32, float>> values = {
        {0, 0.25f},   {1, -0.5f},   {2, 1.5f},    {3, -2.0f},   {103, 0.3f}, {105, -0.6f},
        {114, 1.5f},  {116, -0.2f}, {124, -3.0f}, {135, 0.7f},  {250, 1.5f}, {260, -0.25f},
        {350, -2.0f}, {600, 1.0f},  {700, -0.5f}, {800, 0.25f}, {1000, 1.5f}};
    for (auto [frame, value] : values)
        samples[frame] = value;
    return samples;
}

struct ColumnCase {
    const char* name;
    int32 first;
    int32 last;
    float columns;
    // The column shows one value, as low, with high 0.
    bool one_value;
    // (low, high) for each column.
    std::vector<float> expected;
};

// Named by the frames each column covers.
const std::vector<ColumnCase>& ColumnCases() {
    constexpr float kHalfDown = -16383 / 32767.0f;
    static const std::vector<ColumnCase> cases = {
        {"1: the sample, limited", 0, 4, 4, true, {0.25f, 0, -0.5f, 0, 1, 0, -1, 0}},
        {"0.5: each sample twice", 0, 2, 4, true, {0.25f, 0, 0.25f, 0, -0.5f, 0, -0.5f, 0}},
        {"10: the larger extreme, limited", 100, 140, 4, true, {-0.6f, 0, 1, 0, -1, 0, 0.7f, 0}},
        {"64: both extremes", 200, 328, 2, false, {-0.25f, 1.5f, 0, 0}},
        {"100: both extremes, not limited", 200, 400, 2, false, {-0.25f, 1.5f, -2.0f, 0}},
        {"128: the blocks", 512, 768, 2, false, {kHalfDown, 1, kHalfDown, 8191 / 32767.0f}},
        {"256: the blocks, full scale read as 1", 512, 1024, 2, false, {kHalfDown, 1, 0, 1}},
    };
    return cases;
}

void ExpectColumns(const std::vector<float>& columns, const std::vector<float>& expected) {
    ASSERT_EQ(columns.size(), expected.size());
    for (size_t index = 0; index < expected.size(); index++)
        EXPECT_FLOAT_EQ(columns[index], expected[index]) << "entry " << index;
}

void ExpectMonoColumns(const ColumnCase& test) {
    SCOPED_TRACE(test.name);
    std::vector<float> columns(test.expected.size(), 9);
    Peak.MonoBuffer(columns.data(), test.first, test.last, test.columns);
    ExpectColumns(columns, test.expected);
}

// The other channel holds the same samples negated: its lowest is the first one's highest.
std::vector<float> Negated(const ColumnCase& test) {
    std::vector<float> negated;
    for (size_t index = 0; index < test.expected.size(); index += 2) {
        const float low = test.expected[index];
        const float high = test.expected[index + 1];
        negated.push_back(test.one_value ? -low : -high);
        negated.push_back(test.one_value ? 0 : -low);
    }
    return negated;
}

TEST_F(PeakCache, MonoColumnsFollowTheZoom) {
    SampleDocument document(1, ZoomSignal());
    BuildCache();
    for (const ColumnCase& test : ColumnCases())
        ExpectMonoColumns(test);
}

TEST_F(PeakCache, StereoColumnsFollowTheZoomInEachChannel) {
    const std::vector<float> left = ZoomSignal();
    std::vector<float> right;
    for (float value : left)
        right.push_back(-value);
    SampleDocument document(2, Interleaved(left, right));
    BuildCache();
    for (const ColumnCase& test : ColumnCases()) {
        SCOPED_TRACE(test.name);
        std::vector<float> left_columns(test.expected.size(), 9);
        std::vector<float> right_columns(test.expected.size(), 9);
        Peak.StereoBuffer(left_columns.data(), right_columns.data(), test.first, test.last,
                          test.columns);
        ExpectColumns(left_columns, test.expected);
        ExpectColumns(right_columns, Negated(test));
    }
}

TEST_F(PeakCache, ColumnsAtTheEndReadNothingBeyondTheLastFrame) {
    std::vector<float> samples(1000, 0.125f);
    samples.back() = 0.625f;
    SampleDocument document(1, samples);
    BuildCache();
    const float kLastBlockHigh = 20479 / 32767.0f;
    // Half a column more than the frames, as the views ask for, or frames past the end.
    const std::vector<ColumnCase> cases = {
        {"1, past the end", 998, 1002, 4, true, {0.125f, 0, 0.625f, 0, 0, 0, 0, 0}},
        {"7.6: the larger extreme", 980, 999, 2.5f, true, {0.125f, 0, 0.125f, 0, 0.625f, 0}},
        {"79.6: both extremes", 800, 999, 2.5f, false, {0, 0.125f, 0, 0.125f, 0, 0.625f}},
        {"499.5: the blocks", 0, 999, 2, false, {0, 4095 / 32767.0f, 0, kLastBlockHigh}},
    };
    for (const ColumnCase& test : cases)
        ExpectMonoColumns(test);
}

TEST_F(PeakCache, RequestsThatCannotBeAnsweredLeaveTheOutputAlone) {
    SampleDocument stereo(2, std::vector<float>(512, 0.5f));
    BuildCache();
    CPeakFile without_tables;
    CPeakFile mono;
    mono.Init(256, true);
    struct Case {
        const char* name;
        std::function<void(float* left, float* right)> request;
    };
    // The first requests ask for a column of 255 frames, which comes from the tables alone, so
    // that only the kind of cache can refuse them.
    const std::vector<Case> cases = {
        {"mono from a stereo cache", [](float* left, float*) { Peak.MonoBuffer(left, 0, 255, 1); }},
        {"stereo from a mono cache",
         [&](float* left, float* right) { mono.StereoBuffer(left, right, 0, 255, 1); }},
        {"mono without tables",
         [&](float* left, float*) { without_tables.MonoBuffer(left, 0, 255, 1); }},
        {"stereo without tables",
         [&](float* left, float* right) { without_tables.StereoBuffer(left, right, 0, 255, 1); }},
        {"a first frame before the document",
         [](float* left, float* right) { Peak.StereoBuffer(left, right, -200, 255, 4); }},
        {"a last frame before the first",
         [](float* left, float* right) { Peak.StereoBuffer(left, right, 200, 100, 4); }},
        {"no columns",
         [](float* left, float* right) { Peak.StereoBuffer(left, right, 0, 255, 0); }},
        {"columns not a number",
         [](float* left, float* right) { Peak.StereoBuffer(left, right, 0, 255, kNaN); }},
        {"a stereo request on a mono document in the pool",
         [&](float* left, float* right) {
             Pool.channels = 1;
             Peak.StereoBuffer(left, right, 0, 255, 4);
             Pool.channels = 2;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<float> left(8, 9);
        std::vector<float> right(8, 9);
        test.request(left.data(), right.data());
        EXPECT_EQ(left, std::vector<float>(8, 9));
        EXPECT_EQ(right, std::vector<float>(8, 9));
    }
}

TEST_F(PeakCache, ProgressAdvancesAfterEveryIntervalOfBlocks) {
    ASSERT_TRUE(kHeadlessDisplay);
    auto* window = new ProgressWindow(BRect(0, 0, 300, 30));
    WindowDriver driver(window);
    Pool.progress = window;
    struct Case {
        int32 channels;
        int32 total;
        int32 advanced;
    };
    // 128000 frames are 1001 block starts, the last at the end; with an interval of 10 blocks
    // the countdown advances after block 2 and then after every 12th: 84 steps of 1280, each
    // doubled for stereo.
    for (Case test : {Case{1, 128000, 84 * 1280}, Case{2, 128000, 84 * 2560}, Case{2, 0, 0}}) {
        SCOPED_TRACE(std::to_string(test.channels) + " channels, total " +
                     std::to_string(test.total));
        SampleDocument document(test.channels, std::vector<float>(test.channels * 128000, 0.5f));
        Pool.StartProgress("INDEXING", 1000000);
        Peak.Init(128000, test.channels == 1);
        Peak.CreatePeaks(0, 128000, test.total);
        driver.InWindow([&] { EXPECT_EQ(window->status_bar->CurrentValue(), test.advanced); });
    }
}

// Notes whether it was asked to quit before a message of its own, posted when it starts, ends
// the run.
class QuitWatcher : public BApplication {
public:
    QuitWatcher() : BApplication("application/x-vnd.Vexo-PeakCacheTest") {}

    void RunOnce() {
        const char* argv[] = {"PeakCacheTest"};
        RunWithArguments(1, argv);
    }
    // A message with its own copy, so that it queues behind a quit request sent before the
    // application ran.
    void ReadyToRun() override {
        BMessage started(kStarted);
        PostMessage(&started);
    }
    void MessageReceived(BMessage* message) override {
        if (message->what == kStarted)
            Quit();
        else
            BApplication::MessageReceived(message);
    }
    bool QuitRequested() override {
        quit_requested = true;
        return true;
    }

    static constexpr uint32 kStarted = 'strt';
    bool quit_requested = false;
};

TEST_F(PeakCache, TablesThatCannotBeHadAreReportedAndTheApplicationQuits) {
    ASSERT_TRUE(kHeadlessDisplay);
    SampleDocument document(2, std::vector<float>(512, 0.5f));
    BuildCache();
    auto application = std::make_unique<QuitWatcher>();
    std::thread initialiser([] { Peak.Init(-1, false); });
    BAlert* alert = ShownAlert();
    if (alert == nullptr) {
        initialiser.detach();
        FAIL() << "no alert was shown";
    }
    EXPECT_STREQ(alert->Text(), "MEM_ERROR");
    EXPECT_EQ(alert->CountButtons(), 1);
    EXPECT_STREQ(alert->ButtonLabel(0), "OK");
    BMessage key(B_KEY_DOWN);
    key.AddString("bytes", "\n");
    key.AddInt32("raw_char", B_RETURN);
    alert->PostMessage(&key);
    initialiser.join();
    EXPECT_EQ(Peak.peaks_left, nullptr);
    EXPECT_EQ(Peak.peaks_right, nullptr);
    EXPECT_EQ(Peak.frames, 0);
    application->RunOnce();
    EXPECT_TRUE(application->quit_requested);
}

} // namespace
