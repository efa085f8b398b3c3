#include "RecordingLooper.h"

#include <AppDefs.h>
#include <Application.h>
#include <SignalWatcher.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Keeps every quit request, which a looper otherwise takes for itself, and stays running.
class QuitRecorder : public RecordingLooper {
public:
    bool QuitRequested() override {
        log->Add(CurrentMessage(), this);
        return false;
    }
};

std::atomic<int> custom_handler_calls{0};

void CustomHandler(int) {
    custom_handler_calls.fetch_add(1);
}

// The handler a signal has now: SIG_DFL, SIG_IGN, or a function.
void (*HandlerOf(int number))(int) {
    struct sigaction current = {};
    sigaction(number, nullptr, &current);
    return current.sa_handler;
}

void SetHandler(int number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
}

// Puts the three signals back as they were before the test.
class SignalWatcherTest : public testing::Test {
protected:
    void SetUp() override {
        for (int number : SignalWatcher::kSignals) {
            struct sigaction old = {};
            sigaction(number, nullptr, &old);
            saved.push_back(old);
        }
    }
    void TearDown() override {
        for (size_t index = 0; index < saved.size(); index++)
            sigaction(SignalWatcher::kSignals[index], &saved[index], nullptr);
    }

    std::vector<struct sigaction> saved;
};

int32 SignalOf(const Delivery& delivery) {
    int32 number = 0;
    delivery.message.FindInt32(SignalWatcher::kSignalField, &number);
    return number;
}

TEST_F(SignalWatcherTest, EachSignalBecomesAQuitRequestAndTheOldHandlersComeBack) {
    for (int number : SignalWatcher::kSignals)
        SetHandler(number, CustomHandler);
    for (int number : SignalWatcher::kSignals) {
        SCOPED_TRACE(sigabbrev_np(number));
        auto* looper = new QuitRecorder;
        QuitGuard guard(looper);
        looper->Run();
        {
            SignalWatcher watcher{BMessenger(looper)};
            ASSERT_EQ(watcher.InitCheck(), B_OK);
            ASSERT_EQ(raise(number), 0);
            ASSERT_TRUE(WaitFor([&] { return looper->log->Count() == 1; }));
            const Delivery delivery = looper->log->Deliveries().front();
            EXPECT_EQ(delivery.message.what, uint32(B_QUIT_REQUESTED));
            EXPECT_EQ(SignalOf(delivery), number);
            // Another signal now would end the process at once.
            for (int each : SignalWatcher::kSignals)
                EXPECT_EQ(HandlerOf(each), SIG_DFL) << sigabbrev_np(each);
        }
        for (int each : SignalWatcher::kSignals)
            EXPECT_EQ(HandlerOf(each), CustomHandler) << sigabbrev_np(each);
    }
    EXPECT_EQ(custom_handler_calls.load(), 0);
}

// As under nohup, or for a program started in the background by a shell without job control.
TEST_F(SignalWatcherTest, AnIgnoredSignalStaysIgnored) {
    SetHandler(SIGHUP, SIG_IGN);
    auto* looper = new QuitRecorder;
    QuitGuard guard(looper);
    looper->Run();
    {
        SignalWatcher watcher{BMessenger(looper)};
        EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(HandlerOf(SIGTERM), SIG_DFL);
        ASSERT_EQ(raise(SIGHUP), 0);
        ASSERT_EQ(raise(SIGTERM), 0);
        ASSERT_TRUE(WaitFor([&] { return looper->log->Count() == 1; }));
    }
    EXPECT_EQ(SignalOf(looper->log->Deliveries().front()), SIGTERM);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
}

TEST_F(SignalWatcherTest, OnlyOneWatcherWatchesAtATime) {
    auto* looper = new QuitRecorder;
    QuitGuard guard(looper);
    looper->Run();
    SignalWatcher first{BMessenger(looper)};
    {
        SignalWatcher second{BMessenger(looper)};
        EXPECT_EQ(second.InitCheck(), B_BUSY);
    }
    EXPECT_EQ(first.InitCheck(), B_OK);
    ASSERT_EQ(raise(SIGINT), 0);
    ASSERT_TRUE(WaitFor([&] { return looper->log->Count() == 1; }));
    EXPECT_EQ(SignalOf(looper->log->Deliveries().front()), SIGINT);
}

// A user who presses Ctrl+C again while the editor is still on its way out.
TEST_F(SignalWatcherTest, ASecondSignalEndsTheProcessAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The quit request is never handled: the looper is not running.
            auto* looper = new QuitRecorder;
            SignalWatcher watcher{BMessenger(looper)};
            raise(SIGINT);
            raise(SIGINT);
            exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

// The application watches while Run runs, and puts the old handlers back when it returns.
TEST_F(SignalWatcherTest, ASignalQuitsARunningApplication) {
    SetHandler(SIGTERM, CustomHandler);
    auto* application = new BApplication("application/x-vnd.Vexo-SignalTest");
    EXPECT_EQ(HandlerOf(SIGTERM), CustomHandler);
    std::thread sender([] {
        WaitFor([] { return HandlerOf(SIGTERM) != CustomHandler; });
        kill(getpid(), SIGTERM);
    });
    application->Run();
    sender.join();
    EXPECT_EQ(HandlerOf(SIGTERM), CustomHandler);
    delete application;
    EXPECT_EQ(custom_handler_calls.load(), 0);
}

} // namespace
