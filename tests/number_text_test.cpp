/*
 * Checks that the element table of calc holds exactly five entries.
 */
#include "calc/composition.h"

#include <gtest/gtest.h>

TEST(NumberText, Placeholder) { EXPECT_EQ(calc::ElementTable.size(), 5u); }
