// The calculation tests run again with the x87 in the state a foreign library may leave:
// precision control at 53 bits, as a new Windows x64 thread starts, and every status flag
// of the x87 and the SSE unit raised before each test. The flags are sticky and only a test
// that restores them lowers them, so every call meets them raised; after each test the
// state is checked to be still as set, so the tests did run in it. Built on x86-64 only.
#include <gtest/gtest.h>

#include "tests/calc/x87.h"

namespace {

class TForeignFpuState : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        x87::SetControlWord(x87::DoublePrecision);
        x87::RaiseAllFlags();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        EXPECT_EQ(x87::ControlWord() & 0x0F3F, x87::DoublePrecision & 0x0F3F)
            << "the x87 control word was changed";
        // The denormal-operand flag aside, which <cfenv> cannot save and restore; and the SSE
        // unit's, which MinGW's fesetenv does not restore after a test that clears them.
        EXPECT_EQ(x87::StatusFlags() & x87::ReportedFlags, x87::ReportedFlags)
            << "x87 flags were cleared";
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TForeignFpuState);
    return RUN_ALL_TESTS();
}
