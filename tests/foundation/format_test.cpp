/*
 * Checks that progressCounter matches printf's "[%5u]" followed by seven backspaces, also when the
 * number is wider than five digits.
 */
#include <gtest/gtest.h>

#include "foundation/format.h"

namespace orv {
namespace {

TEST(ProgressCounter, IsTheFiveDigitFieldAndSevenBackspaces) {
  for (unsigned number : {0u, 1u, 7u, 10u, 409u, 65535u, 99999u, 100000u, 4294967295u}) {
    EXPECT_EQ(progressCounter(number), strprintf("[%5u]\b\b\b\b\b\b\b", number)) << number;
  }
}

}  // namespace
}  // namespace orv
