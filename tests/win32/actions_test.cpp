// The shared cases, each on a fresh window of the Win32 layer: the actions behind the buttons,
// the window's handling of the keys, the mouse and the regional settings, and the seeded
// random session. Set ACTIONS_MODEL_SEED to replay a failed session.

#include <cctype>

#include "tests/actions/cases.h"
#include "tests/actions/model.h"
#include "tests/win32/action_driver.h"

namespace win32_test {
namespace {

std::string SafeName(std::string name) {
    for (char& character : name) {
        if (std::isalnum(static_cast<unsigned char>(character)) == 0) {
            character = '_';
        }
    }
    return name;
}

class ActionsTest : public TWin32ActionDriver, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ActionsTest, DoesWhatTheUserExpects) { Run(actions::ActionTests().at(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Cases, ActionsTest,
                         ::testing::Range(std::size_t{0}, actions::ActionTests().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return SafeName(actions::ActionTests().at(info.param).Name);
                         });

class InputTest : public TWin32ActionDriver, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(InputTest, DoesWhatTheUserExpects) { Run(actions::InputTests().at(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Input, InputTest,
                         ::testing::Range(std::size_t{0}, actions::InputTests().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return SafeName(actions::InputTests().at(info.param).Name);
                         });

class ActionsModelTest : public TWin32ActionDriver {};

TEST_F(ActionsModelTest, RandomSessionMatchesTheModel) { Report(actions::RunSeededSession(*this)); }

}  // namespace
}  // namespace win32_test

int main(int argc, char** argv) { return win32_test::RunWindowTests(argc, argv); }
