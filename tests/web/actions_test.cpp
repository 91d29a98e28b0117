// The shared cases, each on a fresh page of the program in headless Chromium: the actions
// behind the buttons, the handling of the keys, the mouse and the browser's language, and the
// seeded random session.

#include "tests/actions/gtest_suites.h"
#include "tests/web/action_driver.h"

namespace web_test {
namespace {

EC_SHARED_ACTION_TESTS(TWebActionDriver);

}  // namespace
}  // namespace web_test
