/*
 * Exercises BMessenger inside one process: which handler and looper pairs it accepts, where its
 * messages arrive, and what it answers once its looper has quit. Messages go from the test's
 * thread to the looper's, where each RecordingHandler or RecordingLooper logs what it receives, so
 * a test waits for the looper to be idle before it reads a log. Loopers are made with new because
 * Quit() deletes them; a QuitGuard makes that call when the test has not.
 */
#include "RecordingLooper.h"

#include <Messenger.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Messenger, ChecksItsTargetWhenMade) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    auto* other = new RecordingLooper;
    QuitGuard other_guard(other);
    RecordingHandler handler;
    RecordingHandler homeless;
    looper->AddHandler(&handler);

    struct Case {
        const char* name;
        const BHandler* handler;
        const BLooper* looper;
        status_t result;
    };
    // A handler alone is enough, since its looper can be found through it. `homeless` was never
    // added to a looper, so it counts as a mismatch, while B_BAD_VALUE is left for the row that
    // names nothing.
    const Case cases[] = {
        {"handler", &handler, nullptr, B_OK},
        {"handler and its looper", &handler, looper, B_OK},
        {"looper only", nullptr, looper, B_OK},
        {"the looper itself", looper, nullptr, B_OK},
        {"handler and another looper", &handler, other, B_MISMATCHED_VALUES},
        {"handler without a looper", &homeless, nullptr, B_MISMATCHED_VALUES},
        {"nothing", nullptr, nullptr, B_BAD_VALUE},
    };
    for (const Case& test : cases) {
        // No row expects B_ERROR, so a constructor that leaves the result unwritten fails the
        // check.
        status_t result = B_ERROR;
        const BMessenger messenger(test.handler, test.looper, &result);
        EXPECT_EQ(result, test.result) << test.name;
        EXPECT_EQ(messenger.IsValid(), test.result == B_OK) << test.name;
    }
    EXPECT_FALSE(BMessenger().IsValid());
    EXPECT_EQ(BMessenger().SendMessage('none'), B_BAD_HANDLER);
}

TEST(Messenger, DeliversCopiesToItsTarget) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    RecordingHandler handler;
    RecordingHandler preferred;
    looper->AddHandler(&handler);
    looper->AddHandler(&preferred);
    looper->SetPreferredHandler(&preferred);
    looper->Run();

    const BMessenger to_handler(&handler);
    // A null handler with a looper means the looper's preferred handler, so Target() below returns
    // null but still fills in the looper. Passing the looper as the handler addresses the looper's
    // own MessageReceived instead.
    const BMessenger to_preferred(nullptr, looper);
    const BMessenger to_looper(looper);
    BLooper* target_looper = nullptr;
    EXPECT_EQ(to_handler.Target(&target_looper), &handler);
    EXPECT_EQ(target_looper, looper);
    EXPECT_EQ(to_preferred.Target(&target_looper), nullptr);
    EXPECT_EQ(target_looper, looper);

    BMessage message('fld ');
    message.AddInt32("value", 1);
    ASSERT_EQ(to_handler.SendMessage(&message), B_OK);
    message.ReplaceInt32("value", 2);
    ASSERT_EQ(to_preferred.SendMessage('pref'), B_OK);
    ASSERT_EQ(to_looper.SendMessage('self'), B_OK);
    // The sends return before the messages are handled; without this wait the logs could still be
    // empty.
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));

    const auto received = handler.log->Deliveries();
    ASSERT_EQ(received.size(), 1u);
    int32 value = 0;
    received[0].message.FindInt32("value", &value);
    EXPECT_EQ(value, 1) << "the messenger sends a copy made when it was called";
    EXPECT_EQ(received[0].thread, looper->Thread());
    EXPECT_EQ(preferred.log->Codes(), std::vector<uint32>{'pref'});
    EXPECT_EQ(looper->log->Codes(), std::vector<uint32>{'self'});
}

TEST(Messenger, ToALooperThatQuitIsInvalidForGood) {
    auto* looper = new RecordingLooper;
    RecordingHandler handler;
    looper->AddHandler(&handler);
    looper->Run();
    const BMessenger to_looper(looper);
    const BMessenger to_handler(&handler);
    // Quit() must be called with the looper locked.
    ASSERT_TRUE(to_looper.LockTarget());
    looper->Quit();

    // A new looper, possibly at the same address, does not revive the old messengers.
    auto* successor = new RecordingLooper;
    QuitGuard guard(successor);
    for (const BMessenger* messenger : {&to_looper, &to_handler}) {
        EXPECT_FALSE(messenger->IsValid());
        BMessage message('late');
        EXPECT_EQ(messenger->SendMessage(&message), B_BAD_HANDLER);
        EXPECT_EQ(messenger->SendMessage('late'), B_BAD_HANDLER);
        EXPECT_FALSE(messenger->LockTarget());
        EXPECT_EQ(messenger->LockTargetWithTimeout(1000), B_BAD_VALUE);
        // Starts out non-null so that the null read afterwards must have been written by Target().
        BLooper* target_looper = successor;
        EXPECT_EQ(messenger->Target(&target_looper), nullptr);
        EXPECT_EQ(target_looper, nullptr);
    }
    EXPECT_TRUE(BMessenger(successor).IsValid());
}

TEST(Messenger, LocksItsTarget) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    looper->Run();
    const BMessenger messenger(looper);
    ASSERT_TRUE(messenger.LockTarget());
    EXPECT_EQ(looper->LockingThread(), find_thread(nullptr));
    status_t status = B_OK;
    // The attempt needs a second thread because the one that holds a looper's lock may take it
    // again. Joining before `status` is read keeps the two threads from touching it at once.
    std::thread([&] { status = messenger.LockTargetWithTimeout(20000); }).join();
    EXPECT_EQ(status, B_TIMED_OUT);
    looper->Unlock();
    std::thread([&] {
        status = messenger.LockTargetWithTimeout(kPatience);
        if (status == B_OK)
            looper->Unlock();
    }).join();
    EXPECT_EQ(status, B_OK);
}

TEST(Messenger, EqualWhenTheyNameTheSameTarget) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    auto* other = new RecordingLooper;
    QuitGuard other_guard(other);
    RecordingHandler handler;
    looper->AddHandler(&handler);

    const BMessenger to_handler(&handler);
    const BMessenger copy = to_handler;
    EXPECT_EQ(copy, to_handler);
    EXPECT_EQ(BMessenger(&handler, looper), to_handler);
    EXPECT_NE(BMessenger(looper), to_handler);
    EXPECT_NE(BMessenger(nullptr, looper), BMessenger(looper)) << "preferred handler vs looper";
    EXPECT_NE(BMessenger(other), BMessenger(looper));
    EXPECT_EQ(BMessenger(), BMessenger());
}

} // namespace
