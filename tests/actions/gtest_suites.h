#pragma once

// The shared cases as GoogleTest suites, for a platform whose driver is a GoogleTest fixture:
// Cases/ActionsTest.* (the actions behind the buttons), Input/InputTest.* (keys, mouse, the
// entries' limit, the separator's change) and ActionsModelTest (the seeded random session).
// Each case runs on a fresh window of the driver's; ACTIONS_MODEL_SEED replays a session.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>

#include "tests/actions/cases.h"
#include "tests/actions/model.h"

namespace actions {

/// A case's name as GoogleTest takes it: letters, digits and underscores.
inline std::string GTestName(std::string name) {
    for (char& character : name) {
        if (std::isalnum(static_cast<unsigned char>(character)) == 0) {
            character = '_';
        }
    }
    return name;
}

}  // namespace actions

#define EC_SHARED_CASE_SUITE(Prefix, Suite, Driver, Table)                             \
    class Suite : public Driver, public ::testing::WithParamInterface<std::size_t> {}; \
    TEST_P(Suite, DoesWhatTheUserExpects) { Run(::actions::Table().at(GetParam())); }  \
    INSTANTIATE_TEST_SUITE_P(                                                          \
        Prefix, Suite, ::testing::Range(std::size_t{0}, ::actions::Table().size()),    \
        [](const ::testing::TestParamInfo<std::size_t>& info) {                        \
            return ::actions::GTestName(::actions::Table().at(info.param).Name);       \
        })

/// Every shared case and the seeded session, through `Driver`.
#define EC_SHARED_ACTION_TESTS(Driver)                             \
    EC_SHARED_CASE_SUITE(Cases, ActionsTest, Driver, ActionTests); \
    EC_SHARED_CASE_SUITE(Input, InputTest, Driver, InputTests);    \
    class ActionsModelTest : public Driver {};                     \
    TEST_F(ActionsModelTest, RandomSessionMatchesTheModel) {       \
        Report(::actions::RunSeededSession(*this));                \
    }                                                              \
    static_assert(true)
