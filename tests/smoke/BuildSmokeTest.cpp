/*
 * Smoke test that only checks the test toolchain builds and runs.
 */
#include <gtest/gtest.h>

TEST(BuildSmoke, ToolchainRuns) { EXPECT_EQ(1 + 1, 2); }
