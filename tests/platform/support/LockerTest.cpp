/*
 * Checks that a BLocker counts nested locks of its owner and keeps other threads out.
 */
#include <Autolock.h>
#include <Locker.h>

#include <gtest/gtest.h>

#include <thread>

TEST(BLocker, IsRecursiveForItsOwner) {
    BLocker locker("test");
    ASSERT_TRUE(locker.Lock());
    ASSERT_TRUE(locker.Lock());
    EXPECT_EQ(locker.CountLocks(), 2);
    EXPECT_TRUE(locker.IsLocked());
    EXPECT_EQ(locker.LockingThread(), find_thread(nullptr));
    // One Unlock undoes one of the two locks, so the locker is still held.
    locker.Unlock();
    EXPECT_TRUE(locker.IsLocked());
    locker.Unlock();
    EXPECT_FALSE(locker.IsLocked());
    EXPECT_EQ(locker.LockingThread(), -1);
}

TEST(BLocker, OtherThreadsWaitOrTimeOut) {
    BLocker locker("test");
    locker.Lock();
    status_t while_held = B_OK;
    // Another thread has to try, since the owner would get the lock again at once. The join makes
    // the result ready to read.
    std::thread([&] { while_held = locker.LockWithTimeout(20000); }).join();
    EXPECT_EQ(while_held, B_TIMED_OUT);

    int shared_value = 0;
    std::thread writer([&] {
        BAutolock lock(locker);
        shared_value = 1;
    });
    // Ten milliseconds give the writer time to reach the lock.
    snooze(10000);
    EXPECT_EQ(shared_value, 0);
    locker.Unlock();
    writer.join();
    EXPECT_EQ(shared_value, 1);
    EXPECT_FALSE(locker.IsLocked());
}
