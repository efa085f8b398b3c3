#include "RecordingLooper.h"

#include <MessageRunner.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr uint32 kTick = 'tick';
constexpr bigtime_t kShortInterval = 2000;

// A runner that has sent its last message reports so through GetInfo.
bool WaitUntilFinished(const BMessageRunner& runner) {
    return WaitFor([&] { return runner.GetInfo(nullptr, nullptr) != B_OK; });
}

class MessageRunnerTest : public testing::Test {
protected:
    void SetUp() override { looper->Run(); }

    size_t Ticks() const { return CountOf(kTick); }
    size_t CountOf(uint32 what) const {
        size_t count = 0;
        for (uint32 code : log->Codes())
            count += code == what;
        return count;
    }

    RecordingLooper* looper = new RecordingLooper;
    QuitGuard guard{looper};
    std::shared_ptr<MessageLog> log = looper->log;
    BMessage tick{kTick};
};

TEST_F(MessageRunnerTest, SendsExactlyCountCopies) {
    tick.AddString("label", "again");
    BMessageRunner runner(BMessenger(looper), &tick, kShortInterval, 3);
    ASSERT_EQ(runner.InitCheck(), B_OK);
    ASSERT_TRUE(WaitUntilFinished(runner));
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    const auto deliveries = log->Deliveries();
    ASSERT_EQ(deliveries.size(), 3u);
    const char* label = nullptr;
    EXPECT_EQ(deliveries[2].message.FindString("label", &label), B_OK);
    EXPECT_STREQ(label, "again");
}

// The editor deletes the preview label's runner in the window's own thread. Ticks sent before
// the destructor returned are queued ahead of the mark posted right after it, so no tick may
// follow the mark.
TEST_F(MessageRunnerTest, SendsNothingAfterItIsDeleted) {
    std::unique_ptr<BMessageRunner> runner;
    Event deleted;
    looper->on_message = [&](BMessage* message) {
        if (message->what == kTick && runner != nullptr && Ticks() == 3) {
            runner.reset();
            BMessage mark('mark');
            looper->PostMessage(&mark);
            deleted.Set();
        }
    };
    // Made under the looper's lock, so that the first tick cannot see it half assigned.
    ASSERT_TRUE(looper->Lock());
    runner = std::make_unique<BMessageRunner>(BMessenger(looper), &tick, kShortInterval, -1);
    const status_t status = runner->InitCheck();
    looper->Unlock();
    ASSERT_EQ(status, B_OK);
    ASSERT_TRUE(deleted.Wait());

    // A second runner gives the deleted one time to misbehave.
    BMessage control('ctrl');
    BMessageRunner witness(BMessenger(looper), &control, kShortInterval, 10);
    ASSERT_TRUE(WaitUntilFinished(witness));
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    const std::vector<uint32> codes = log->Codes();
    const auto mark = std::find(codes.begin(), codes.end(), uint32('mark'));
    ASSERT_NE(mark, codes.end());
    EXPECT_EQ(std::count(mark, codes.end(), kTick), 0);
    EXPECT_EQ(CountOf('ctrl'), 10u);
}

TEST_F(MessageRunnerTest, RefusesWhatCannotRun) {
    auto* gone = new RecordingLooper;
    const BMessenger to_gone(gone);
    gone->Quit();
    struct Case {
        const char* name;
        BMessenger target;
        const BMessage* message;
        bigtime_t interval;
        int32 count;
    };
    const Case cases[] = {
        {"no message", BMessenger(looper), nullptr, 1000, 1},
        {"no interval", BMessenger(looper), &tick, 0, 1},
        {"negative interval", BMessenger(looper), &tick, -5, 1},
        {"no count", BMessenger(looper), &tick, 1000, 0},
        {"no target", BMessenger(), &tick, 1000, 1},
        {"target gone", to_gone, &tick, 1000, 1},
    };
    for (const Case& test : cases) {
        BMessageRunner runner(test.target, test.message, test.interval, test.count);
        EXPECT_EQ(runner.InitCheck(), B_BAD_VALUE) << test.name;
        EXPECT_EQ(runner.GetInfo(nullptr, nullptr), B_BAD_VALUE) << test.name;
        EXPECT_EQ(runner.SetCount(1), B_BAD_VALUE) << test.name;
    }
}

TEST_F(MessageRunnerTest, IntervalAndCountCanChange) {
    BMessageRunner runner(BMessenger(looper), &tick, 3600000000LL, -1, BMessenger(looper));
    bigtime_t interval = 0;
    int32 count = 0;
    ASSERT_EQ(runner.GetInfo(&interval, &count), B_OK);
    EXPECT_EQ(interval, 3600000000LL);
    EXPECT_EQ(count, -1);

    snooze(20000); // lets the timer settle into its hour-long wait, which the change must cut
    EXPECT_EQ(runner.SetInterval(0), B_BAD_VALUE);
    EXPECT_EQ(runner.SetCount(0), B_BAD_VALUE);
    ASSERT_EQ(runner.SetCount(2), B_OK);
    ASSERT_EQ(runner.SetInterval(kShortInterval), B_OK);
    ASSERT_EQ(runner.GetInfo(&interval, &count), B_OK);
    EXPECT_EQ(interval, kShortInterval);
    ASSERT_TRUE(WaitUntilFinished(runner));
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    EXPECT_EQ(Ticks(), 2u);
    EXPECT_EQ(runner.SetCount(5), B_BAD_VALUE) << "a finished runner stays finished";
}

} // namespace
