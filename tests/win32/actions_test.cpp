// The action tests shared by every platform, each on a fresh window of the Win32 layer, and
// the seeded random session. Set ACTIONS_MODEL_SEED to replay a failed session.

#include <cctype>

#include "tests/actions/cases.h"
#include "tests/actions/model.h"
#include "tests/win32/action_driver.h"

namespace win32_test {
namespace {

class ActionsTest : public TWin32ActionDriver, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ActionsTest, DoesWhatTheUserExpects) {
    Report(actions::ActionTests().at(GetParam()).Run(*this));
}

std::string TestName(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string name = actions::ActionTests().at(info.param).Name;
    for (char& character : name) {
        if (std::isalnum(static_cast<unsigned char>(character)) == 0) {
            character = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionsTest,
                         ::testing::Range(std::size_t{0}, actions::ActionTests().size()), TestName);

class ActionsModelTest : public TWin32ActionDriver {};

TEST_F(ActionsModelTest, RandomSessionMatchesTheModel) { Report(actions::RunSeededSession(*this)); }

}  // namespace
}  // namespace win32_test

int main(int argc, char** argv) { return win32_test::RunWindowTests(argc, argv); }
