#pragma once

// A fresh main window per test on the in-memory platform, shown as after start-up, under the
// one application object that the test program makes as the program does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/headless/native.h"
#include "ui/Unit1.h"

namespace headless_test {

class THeadlessWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TForm1& Form() { return *form_; }
    platform::headless::THeadlessForm& Window() { return platform::headless::NativeOf(*form_); }
    /// The named control of the form; std::invalid_argument when it has none.
    platform::TControl& Control(std::string_view name);
    platform::headless::THeadlessControl& Native(std::string_view name);
    /// The name of the control with the focus; "" when the form keeps it itself.
    std::string FocusedName();
    /// A new decimal separator and the system's notice of it.
    static void ChangeSeparator(std::string_view separator);

private:
    std::unique_ptr<TForm1> form_;
};

/// Makes the application object as the program does, then runs every test.
int RunHeadlessTests(int argc, char** argv);

}  // namespace headless_test
