// The shared cases, each on a fresh page of the program in headless Chromium: the actions
// behind the buttons, the handling of the keys, the mouse and the browser's language, and the
// seeded random session. Set ACTIONS_MODEL_SEED to replay a failed session.

#include <cctype>

#include "tests/actions/cases.h"
#include "tests/actions/model.h"
#include "tests/web/action_driver.h"

namespace web_test {
namespace {

std::string SafeName(std::string name) {
    for (char& character : name) {
        if (std::isalnum(static_cast<unsigned char>(character)) == 0) {
            character = '_';
        }
    }
    return name;
}

class ActionsTest : public TWebActionDriver, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ActionsTest, DoesWhatTheUserExpects) { Run(actions::ActionTests().at(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Cases, ActionsTest,
                         ::testing::Range(std::size_t{0}, actions::ActionTests().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return SafeName(actions::ActionTests().at(info.param).Name);
                         });

class InputTest : public TWebActionDriver, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(InputTest, DoesWhatTheUserExpects) { Run(actions::InputTests().at(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Input, InputTest,
                         ::testing::Range(std::size_t{0}, actions::InputTests().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return SafeName(actions::InputTests().at(info.param).Name);
                         });

class ActionsModelTest : public TWebActionDriver {};

TEST_F(ActionsModelTest, RandomSessionMatchesTheModel) { Report(actions::RunSeededSession(*this)); }

}  // namespace
}  // namespace web_test
