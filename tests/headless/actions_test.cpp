// The shared cases and the seeded session, each on a fresh window of the in-memory platform.

#include "tests/actions/gtest_suites.h"
#include "tests/headless/action_driver.h"

namespace headless_test {
namespace {

EC_SHARED_ACTION_TESTS(THeadlessActionDriver);

}  // namespace
}  // namespace headless_test

int main(int argc, char** argv) { return headless_test::RunHeadlessTests(argc, argv); }
