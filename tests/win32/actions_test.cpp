// The shared cases, each on a fresh window of the Win32 layer: the actions behind the buttons,
// the window's handling of the keys, the mouse and the regional settings, and the seeded
// random session.

#include "tests/actions/gtest_suites.h"
#include "tests/win32/action_driver.h"

namespace win32_test {
namespace {

EC_SHARED_ACTION_TESTS(TWin32ActionDriver);

}  // namespace
}  // namespace win32_test

int main(int argc, char** argv) { return win32_test::RunWindowTests(argc, argv); }
