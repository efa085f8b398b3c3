/*
 * Checks that the system clock reads a value above zero.
 */
#include <OS.h>

#include <gtest/gtest.h>

TEST(Kernel, Placeholder) { EXPECT_GT(system_time(), 0); }
