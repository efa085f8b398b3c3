/*
 * Exercises a looper through its life: being locked, run, posted to, asked to quit and deleted,
 * and the choice of the handler that gets a message. Posted work is handled in the loop's own
 * thread, so the tests wait for the loop to go idle, or for the looper's destruction, before they
 * check what was recorded. A new looper is locked by the thread that made it and Run gives that
 * lock up, so handlers can be added before Run without locking, while later changes happen under
 * the lock. Quit deletes the looper, so tests that look at results afterwards copy its shared
 * records first.
 */
#include "AllocationCounter.h"
#include "RecordingLooper.h"

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

constexpr uint32 kPing = 'ping';
constexpr uint32 kQuitNow = 'quit';

// The sender and its running index travel as fields, so the receiving side can check order for
// each sender without relying on how the senders interleave.
BMessage Numbered(uint32 what, int32 sender, int32 index) {
    BMessage message(what);
    message.AddInt32("sender", sender);
    message.AddInt32("index", index);
    return message;
}

TEST(Looper, IsLockedByItsMakerUntilRunUnlocksIt) {
    auto* looper = new RecordingLooper(B_LOOPER_PORT_DEFAULT_CAPACITY, "named loop");
    QuitGuard guard(looper);
    EXPECT_TRUE(looper->IsLocked());
    EXPECT_EQ(looper->LockingThread(), find_thread(nullptr));
    EXPECT_EQ(looper->CountLocks(), 1);
    EXPECT_LT(looper->Thread(), 0);

    const thread_id loop_thread = looper->Run();
    ASSERT_GT(loop_thread, 0);
    EXPECT_EQ(looper->Thread(), loop_thread);
    EXPECT_NE(loop_thread, find_thread(nullptr));
    EXPECT_EQ(find_thread("named loop"), loop_thread);
    EXPECT_FALSE(looper->IsLocked());
    // A second Run must report the running loop instead of starting another thread for the same
    // looper.
    EXPECT_EQ(looper->Run(), B_ALREADY_RUNNING);
}

// Two threads post messages with fields, two post bare codes (trying again while the ring is
// full); each sender's messages must all arrive, in its order, dispatched in the loop's thread
// with the looper locked and reachable as the current message.
TEST(Looper, EverySenderKeepsItsOrder) {
    auto* looper = new RecordingLooper(64);
    QuitGuard guard(looper);
    looper->Run();

    constexpr int32 kEach = 2000;
    std::vector<std::thread> senders;
    for (int32 sender = 0; sender < 2; sender++) {
        senders.emplace_back([looper, sender] {
            for (int32 index = 0; index < kEach; index++) {
                BMessage message = Numbered(kPing, sender, index);
                ASSERT_EQ(looper->PostMessage(&message), B_OK);
            }
        });
    }
    for (uint32 sender = 2; sender < 4; sender++) {
        senders.emplace_back([looper, sender] {
            for (uint32 index = 0; index < kEach; index++) {
                // The sender sits in the top 8 bits and the index in the lower 24: sender 2 with
                // index 5 posts 0x02000005. 2000 indexes fit easily, and no such code can equal
                // kPing, whose top byte is the letter p. That is how the check below tells bare
                // codes from messages with fields.
                while (looper->PostMessage((sender << 24) | index) == B_WOULD_BLOCK)
                    std::this_thread::yield();
            }
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    // Joining comes first: while a sender is still running, the looper could be idle for a moment
    // between two posts and the log would be read too early.
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));

    // Holds the index expected next from each sender. A lost, repeated or swapped message makes
    // the comparison in the loop fail at once, for instance index 6 arriving while 5 is expected.
    std::vector<int32> next(4, 0);
    for (const Delivery& delivery : looper->log->Deliveries()) {
        int32 sender, index;
        if (delivery.message.what == kPing) {
            delivery.message.FindInt32("sender", &sender);
            delivery.message.FindInt32("index", &index);
        } else {
            sender = int32(delivery.message.what >> 24);
            index = int32(delivery.message.what & 0xffffff);
        }
        ASSERT_TRUE(sender >= 0 && sender < 4);
        ASSERT_EQ(index, next[sender]) << "sender " << sender;
        next[sender]++;
        ASSERT_EQ(delivery.thread, looper->Thread());
        ASSERT_TRUE(delivery.looper_locked);
        ASSERT_TRUE(delivery.is_current_message);
    }
    // The loop cannot notice messages missing from the end of a sender's run, so the final counts
    // must also reach 2000 for all four.
    EXPECT_EQ(next, std::vector<int32>(4, kEach));
}

TEST(Looper, DetachedCurrentMessageBelongsToTheHandler) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    std::unique_ptr<BMessage> detached;
    // The hook runs in the loop's thread and takes ownership of the message. The looper must
    // forget it on detaching, or the message would be deleted twice: by the looper after the
    // dispatch and by the unique_ptr.
    looper->on_message = [&](BMessage* message) {
        detached.reset(looper->DetachCurrentMessage());
        EXPECT_EQ(detached.get(), message);
        EXPECT_EQ(looper->CurrentMessage(), nullptr);
    };
    looper->Run();
    BMessage message = Numbered(kPing, 7, 1);
    looper->PostMessage(&message);
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    ASSERT_NE(detached, nullptr);
    // Reading the field after the loop has gone idle shows that the detached message outlives its
    // dispatch with its contents intact.
    int32 sender = 0;
    EXPECT_EQ(detached->FindInt32("sender", &sender), B_OK);
    EXPECT_EQ(sender, 7);
}

TEST(Looper, LockIsRecursiveAndLockWithTimeoutGivesUp) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    looper->Run();
    ASSERT_TRUE(looper->Lock());
    ASSERT_TRUE(looper->Lock());
    EXPECT_EQ(looper->CountLocks(), 2);

    constexpr bigtime_t kTimeout = 50000;
    status_t status = B_OK;
    bigtime_t waited = 0;
    // The attempt needs a second thread, because the owner would simply nest its lock. Joining at
    // once keeps the lock held for the whole wait and makes status and waited readable here.
    std::thread([&] {
        const bigtime_t start = system_time();
        status = looper->LockWithTimeout(kTimeout);
        waited = system_time() - start;
    }).join();
    EXPECT_EQ(status, B_TIMED_OUT);
    // Times are in microseconds. The 1000 of slack accepts a wait that ends a little early: at
    // least 49000 of the 50000 must have passed.
    EXPECT_GE(waited, kTimeout - 1000);

    // The first Unlock only takes the count from 2 to 1, so the looper stays locked until the
    // second one.
    looper->Unlock();
    EXPECT_TRUE(looper->IsLocked());
    looper->Unlock();
    EXPECT_FALSE(looper->IsLocked());
    std::thread([&] {
        // Taking the lock in another thread proves that it is really free, and the thread that
        // took it must also give it back.
        status = looper->LockWithTimeout(kPatience);
        if (status == B_OK)
            looper->Unlock();
    }).join();
    EXPECT_EQ(status, B_OK);
}

TEST(Looper, QuitFromAnotherThreadDeletesTheLooperInItsThread) {
    auto* looper = new RecordingLooper;
    // These handles are copied while the looper exists. After Quit its pointer dangles, and they
    // are the only way left to see what happened to it.
    auto destroyed = looper->destroyed;
    auto deleting_thread = looper->deleting_thread;
    auto log = looper->log;
    const BMessenger messenger(looper);
    const thread_id loop_thread = looper->Run();
    looper->PostMessage(kPing);
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));

    // Quit is called with the looper locked. Waiting for idle beforehand makes sure the ping has
    // been logged, so that the count of 1 below does not depend on timing.
    ASSERT_TRUE(looper->Lock());
    looper->Quit();
    EXPECT_TRUE(destroyed->IsSet()) << "Quit returned before the looper was deleted";
    EXPECT_EQ(deleting_thread->load(), loop_thread);
    EXPECT_FALSE(messenger.IsValid());
    EXPECT_EQ(log->Count(), 1u);
}

TEST(Looper, QuitFromItsOwnThreadEndsTheLoopAfterTheMessage) {
    auto* looper = new RecordingLooper;
    auto destroyed = looper->destroyed;
    auto deleting_thread = looper->deleting_thread;
    bool alive_after_quit = false;
    // Called from inside a dispatch, Quit has to return to its caller, so the deletion can only
    // follow once the hook is done. The hook writes to locals of this test, which is why the test
    // waits for the destruction before it reads them or returns.
    looper->on_message = [&](BMessage* message) {
        if (message->what != kQuitNow)
            return;
        looper->Quit();
        // Still alive until the dispatch returns.
        alive_after_quit = looper->CurrentMessage() == message && looper->IsLocked();
    };
    const BMessenger messenger(looper);
    const thread_id loop_thread = looper->Run();
    looper->PostMessage(kQuitNow);
    ASSERT_TRUE(destroyed->Wait());
    EXPECT_TRUE(alive_after_quit);
    EXPECT_EQ(deleting_thread->load(), loop_thread);
    // The messenger outlives its target: locking must fail and sending must report a bad handler,
    // without touching the deleted looper.
    EXPECT_FALSE(messenger.LockTarget());
    EXPECT_EQ(messenger.SendMessage(kPing), B_BAD_HANDLER);
}

// A window may quit on the very message another thread is still posting: the poster must not
// touch the looper's port once the looper is gone. Repeated, so that the sanitizer builds see the
// poster and the deletion overlap.
TEST(Looper, QuittingOnAMessageWhilePostingItIsSafe) {
    for (int round = 0; round < 300; round++) {
        auto* looper = new RecordingLooper;
        auto destroyed = looper->destroyed;
        looper->on_message = [looper](BMessage* message) {
            if (message->what == kQuitNow)
                looper->Quit();
        };
        looper->Run();
        // Even rounds post a bare code and odd rounds a whole BMessage, because the two take
        // different routes into the looper and each has its own moment at which the poster could
        // touch it too late.
        if (round % 2 == 0) {
            looper->PostMessage(kQuitNow);
        } else {
            BMessage message(kQuitNow);
            looper->PostMessage(&message);
        }
        ASSERT_TRUE(destroyed->Wait());
    }
}

// Answers quit requests as the test tells it to and counts how often it was asked. Both members
// are atomic because the loop's thread and the test's thread use them without a common lock.
class ReluctantLooper : public RecordingLooper {
public:
    bool QuitRequested() override {
        asked++;
        return agree.load();
    }
    std::atomic<int> asked{0};
    std::atomic<bool> agree{false};
};

TEST(Looper, QuitRequestedDecidesWhetherQuitRequestedQuits) {
    auto* looper = new ReluctantLooper;
    QuitGuard guard(looper);
    auto destroyed = looper->destroyed;
    auto handler = std::make_unique<RecordingHandler>();
    // This nests inside the lock held since construction: the count goes to 2 and back to 1, and
    // Run gives up the last one.
    looper->Lock();
    looper->AddHandler(handler.get());
    looper->Unlock();
    looper->Run();

    // The first request asks QuitRequested, which refuses; the second goes to the handler and must
    // not ask again, so asked stays at 1. The ping shows that the loop survived both. The refused
    // request never appears in the looper's own log.
    looper->PostMessage(B_QUIT_REQUESTED);
    looper->PostMessage(B_QUIT_REQUESTED, handler.get());
    looper->PostMessage(kPing);
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    EXPECT_EQ(looper->asked.load(), 1);
    EXPECT_FALSE(destroyed->IsSet());
    EXPECT_EQ(handler->log->Codes(), std::vector<uint32>{B_QUIT_REQUESTED})
        << "a quit request aimed at a handler is an ordinary message";
    EXPECT_EQ(looper->log->Codes(), std::vector<uint32>{kPing});

    looper->agree = true;
    looper->PostMessage(B_QUIT_REQUESTED);
    EXPECT_TRUE(destroyed->Wait());
    // The looper detaches its handlers when it goes but does not delete them: this one still
    // belongs to the test and merely has no looper any more.
    EXPECT_EQ(handler->Looper(), nullptr);
}

TEST(Looper, ALooperThatNeverRanIsDeletedByQuit) {
    auto* looper = new RecordingLooper;
    auto destroyed = looper->destroyed;
    const BMessenger messenger(looper);
    EXPECT_TRUE(messenger.IsValid());
    // No loop thread exists to do the deletion, so Quit must delete the looper before it returns.
    // The lock it needs is still held from construction.
    looper->Quit();
    EXPECT_TRUE(destroyed->IsSet());
    EXPECT_FALSE(messenger.IsValid());
}

// Global objects lock windows that may be gone while the program exits.
TEST(Looper, LockingALooperThatIsGoneFails) {
    BLooper* looper = new RecordingLooper;
    looper->Quit();
    // The pointer dangles here, so lock_looper has to recognise a looper that is gone without
    // reading through the pointer.
    EXPECT_EQ(lock_looper(looper), B_BAD_VALUE);
    EXPECT_EQ(lock_looper(looper, 1000), B_BAD_VALUE);
}

TEST(Looper, AThreadWaitingForTheLockFailsWhenTheLooperGoes) {
    auto* looper = new RecordingLooper;
    const BMessenger messenger(looper);
    std::atomic<bool> waiting{false};
    // Starts out true, so that the final check passes only if LockTarget really returned false.
    bool locked = true;
    std::thread waiter([&] {
        waiting = true;
        locked = messenger.LockTarget();
    });
    ASSERT_TRUE(WaitFor([&] { return waiting.load(); }));
    snooze(20000); // most likely inside LockTarget by now; either way it must fail
    // This thread has held the lock since construction, so the waiter cannot get it before the
    // looper is deleted. The waiter must then wake up and fail instead of sleeping on or returning
    // a lock on a deleted looper.
    looper->Quit();
    waiter.join();
    EXPECT_FALSE(locked);
}

TEST(Looper, HandlersReceiveTheirMessagesAndPassOnTheRest) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    auto target = std::make_unique<RecordingHandler>();
    auto plain = std::make_unique<BHandler>("plain");
    auto chained = std::make_unique<BHandler>("chained");
    auto chain_end = std::make_unique<RecordingHandler>("chain end");
    chained->SetNextHandler(chain_end.get());

    looper->AddHandler(target.get());
    looper->AddHandler(plain.get());
    EXPECT_EQ(target->Looper(), looper);
    EXPECT_EQ(target->NextHandler(), looper);
    // The looper is its own first handler, at index 0. With target at 1 and plain at 2 the count
    // is 3, and index 3 is the first one past the end.
    EXPECT_EQ(looper->CountHandlers(), 3);
    EXPECT_EQ(looper->HandlerAt(0), looper);
    EXPECT_EQ(looper->IndexOf(plain.get()), 2);
    EXPECT_EQ(looper->HandlerAt(3), nullptr);

    auto other = new RecordingLooper;
    QuitGuard other_guard(other);
    // The chained handler was never added to a looper, so a message aimed at it is refused when
    // posted, even though the handler itself exists.
    EXPECT_EQ(looper->PostMessage(kPing, chained.get()), B_MISMATCHED_VALUES);
    other->AddHandler(target.get());
    EXPECT_EQ(target->Looper(), looper) << "a handler belongs to one looper at a time";

    looper->Run();
    looper->PostMessage('tgt ', target.get());
    // A plain BHandler does nothing with this message and passes it to its next handler, which is
    // the looper since AddHandler. That is why it turns up in the looper's log.
    looper->PostMessage('pass', plain.get());
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    EXPECT_EQ(target->log->Codes(), std::vector<uint32>{'tgt '});
    EXPECT_EQ(target->log->Deliveries()[0].thread, looper->Thread());
    EXPECT_EQ(looper->log->Codes(), std::vector<uint32>{'pass'});

    BMessage chain_message('chn ');
    chained->MessageReceived(&chain_message);
    EXPECT_EQ(chain_end->log->Codes(), std::vector<uint32>{'chn '});

    ASSERT_TRUE(looper->Lock());
    // Only the first removal finds the handler. The second has nothing to remove, and the looper
    // refuses to remove itself from its own list.
    EXPECT_TRUE(looper->RemoveHandler(plain.get()));
    EXPECT_FALSE(looper->RemoveHandler(plain.get()));
    EXPECT_FALSE(looper->RemoveHandler(looper));
    EXPECT_EQ(plain->Looper(), nullptr);
    EXPECT_EQ(plain->NextHandler(), nullptr);
    // The handler is deleted while still attached, under the lock so that the loop cannot be using
    // it. Its destructor must take it off the list, which leaves just the looper.
    target.reset();
    EXPECT_EQ(looper->CountHandlers(), 1) << "a deleted handler leaves its looper";
    looper->Unlock();
    EXPECT_EQ(looper->PostMessage(kPing, plain.get()), B_MISMATCHED_VALUES);
}

TEST(Looper, AMessageForAHandlerRemovedMeanwhileIsDropped) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    auto handler = std::make_unique<RecordingHandler>();
    looper->AddHandler(handler.get());
    ASSERT_EQ(looper->PostMessage(kPing, handler.get()), B_OK);
    // The post was accepted because the handler was still attached then. The target is looked at
    // again on dispatch, and its message is dropped rather than handed to the looper, whose log
    // shows only the later one.
    looper->RemoveHandler(handler.get());
    looper->Run();
    looper->PostMessage('last');
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    EXPECT_EQ(handler->log->Count(), 0u);
    EXPECT_EQ(looper->log->Codes(), std::vector<uint32>{'last'});
}

TEST(Looper, MessagesWithoutAHandlerGoToThePreferredHandler) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    RecordingHandler preferred;
    RecordingHandler stranger;
    looper->AddHandler(&preferred);
    // The stranger was never added to this looper, so the call must leave the preferred handler
    // unset.
    looper->SetPreferredHandler(&stranger);
    EXPECT_EQ(looper->PreferredHandler(), nullptr) << "only a handler of the looper";
    looper->SetPreferredHandler(&preferred);
    EXPECT_EQ(looper->PreferredHandler(), &preferred);
    looper->Run();

    BMessage message('msg ');
    looper->PostMessage('code');
    looper->PostMessage(&message);
    // Naming the looper as the handler bypasses the preferred one; only the two posts without any
    // handler are redirected.
    looper->PostMessage('self', looper);
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    auto codes = preferred.log->Codes();
    // Sorted because this test makes no claim about the order between a bare code and a BMessage.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<uint32>{'code', 'msg '}));
    EXPECT_EQ(looper->log->Codes(), std::vector<uint32>{'self'});

    ASSERT_TRUE(looper->Lock());
    looper->RemoveHandler(&preferred);
    EXPECT_EQ(looper->PreferredHandler(), nullptr);
    looper->Unlock();
}

TEST(Looper, HandlersLockTheirLooper) {
    auto* looper = new RecordingLooper;
    QuitGuard guard(looper);
    BHandler handler;
    BHandler lonely;
    looper->AddHandler(&handler);
    looper->Run();

    EXPECT_FALSE(lonely.LockLooper());
    EXPECT_EQ(lonely.LockLooperWithTimeout(0), B_BAD_VALUE);
    ASSERT_TRUE(handler.LockLooper());
    EXPECT_TRUE(looper->IsLocked());
    status_t status = B_OK;
    std::thread([&] { status = handler.LockLooperWithTimeout(20000); }).join();
    EXPECT_EQ(status, B_TIMED_OUT);
    // Removing the handler cuts its link to the looper but leaves the lock taken through it in
    // place, so the lock must be released on the looper itself.
    looper->RemoveHandler(&handler);
    handler.UnlockLooper(); // no looper any more: nothing to unlock
    EXPECT_TRUE(looper->IsLocked());
    looper->Unlock();
}

// The sound player posts bare codes from a real-time thread: a full ring drops the code with
// B_WOULD_BLOCK, every accepted code arrives in order, and posting neither waits for the lock
// nor allocates.
TEST(Looper, BareCodesGoThroughAFixedRing) {
    constexpr int32 kCapacity = 16;
    auto* looper = new RecordingLooper(kCapacity);
    QuitGuard guard(looper);

    std::vector<status_t> results;
    // Reserved ahead of the count, since a growing vector would allocate inside the measured
    // stretch and be blamed on PostMessage.
    results.reserve(1000);
    int allocations = -1;
    std::thread poster([&] {
        AllocationCounter::Start();
        for (uint32 code = 0; code < 1000; code++)
            results.push_back(looper->PostMessage(code));
        allocations = AllocationCounter::Stop();
    });
    poster.join(); // while this thread holds the never-run looper's lock
    EXPECT_EQ(allocations, 0);
    // Nothing drains the ring before Run, so codes 0 to 15 fill its 16 places and 16 to 999 are
    // refused.
    for (uint32 code = 0; code < 1000; code++)
        ASSERT_EQ(results[code], code < kCapacity ? B_OK : B_WOULD_BLOCK) << code;

    looper->Run();
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    std::vector<uint32> expected;
    for (uint32 code = 0; code < kCapacity; code++)
        expected.push_back(code);
    EXPECT_EQ(looper->log->Codes(), expected);

    // A control for the zero above: posting a whole BMessage does allocate, so a counter that
    // reads 0 here would show that the earlier result meant nothing.
    BMessage message(kPing);
    AllocationCounter::Start();
    looper->PostMessage(&message);
    EXPECT_GT(AllocationCounter::Stop(), 0) << "the allocation counter is not in effect";
}

TEST(Looper, CodesDroppedUnderLoadAreTheOnlyOnesLost) {
    auto* looper = new RecordingLooper(8);
    QuitGuard guard(looper);
    looper->Run();
    std::vector<uint32> accepted;
    for (uint32 code = 1; code <= 20000; code++) {
        // Refused codes are not tried again. The log must equal the accepted list exactly, so a
        // code may neither vanish after B_OK nor arrive after a refusal.
        if (looper->PostMessage(code) == B_OK)
            accepted.push_back(code);
    }
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    EXPECT_EQ(looper->log->Codes(), accepted);
}

// Records each call of the hook. The members are plain because the hook runs under the looper's
// lock and the test reads them under the same lock; locked_in_hook stays false once a single call
// came without it.
class HookedLooper : public RecordingLooper {
public:
    void MessageDispatched(bool more_waiting) override {
        calls.push_back(more_waiting);
        locked_in_hook = locked_in_hook && IsLocked();
    }
    std::vector<bool> calls;
    bool locked_in_hook = true;
};

TEST(Looper, SubclassesHearOfEveryDispatchedMessage) {
    auto* looper = new HookedLooper;
    QuitGuard guard(looper);
    BMessage message(kPing);
    // All three are queued before Run, which fixes the backlog: after the first dispatch two are
    // waiting, after the second one, after the third none, hence true, true, false.
    looper->PostMessage(&message);
    looper->PostMessage(kPing);
    looper->PostMessage(&message);
    EXPECT_FALSE(looper->WaitUntilIdle(10000)) << "nothing is handled before Run";
    looper->Run();
    ASSERT_TRUE(looper->WaitUntilIdle(kPatience));
    ASSERT_TRUE(looper->Lock());
    EXPECT_EQ(looper->calls, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(looper->locked_in_hook);
    looper->Unlock();
}

} // namespace
