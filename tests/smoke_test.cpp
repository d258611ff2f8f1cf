/*
 * Runs the whole program once with Esc as its only key, and expects a clean exit code and one
 * screen.
 */
#include <gtest/gtest.h>

#include "tests/sim_fixture.h"

TEST(Smoke, RunsToEsc) {
  const auto record = test::Run("--keys Esc --drive C=1000,500");
  EXPECT_EQ(record.exit_code, 0);
  EXPECT_EQ(record.screens.size(), 1u);
}
