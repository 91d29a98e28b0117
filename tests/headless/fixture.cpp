/*
 * Gives each test a newly made main window on top of state that outlives it: the application
 * object, made in RunHeadlessTests before the first test, and the Desktop(), whose records SetUp
 * clears. Tests reach a control by name, through Control for the layer's object and Native for the
 * platform's.
 */
#include "tests/headless/fixture.h"

#include <stdexcept>

#include "app/program.h"
#include "platform/forms.h"

namespace headless_test {

using platform::headless::Desktop;

void THeadlessWindowTest::SetUp() {
    Desktop().Boxes.clear();
    Desktop().Menus.clear();
    Desktop().MenuChoice.clear();
    Desktop().Announcements.clear();
    Desktop().Clipboard.clear();
    Desktop().Faults.clear();
    // An earlier test may have left another separator, so the comma is set and announced before
    // the form is made.
    ChangeSeparator(",");
    form_ = std::make_unique<TForm1>();
    Form1 = form_.get();
    form_->Show();
}

void THeadlessWindowTest::TearDown() {
    // Cleared first, so that the global does not point at a form being destroyed.
    Form1 = nullptr;
    form_.reset();
}

platform::TControl& THeadlessWindowTest::Control(std::string_view name) {
    for (const auto& control : form_->Controls()) {
        if (control->Name() == name) {
            return *control;
        }
    }
    throw std::invalid_argument("the form has no control " + std::string(name));
}

platform::headless::THeadlessControl& THeadlessWindowTest::Native(std::string_view name) {
    return platform::headless::NativeOf(Control(name));
}

std::string THeadlessWindowTest::FocusedName() {
    const platform::headless::THeadlessControl* focused = Window().Focused();
    return focused != nullptr ? focused->Control().Name() : std::string();
}

void THeadlessWindowTest::ChangeSeparator(std::string_view separator) {
    Desktop().Separator = std::string(separator);
    platform::Application->RegionalSettingsChanged();
}

int RunHeadlessTests(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // SetUp uses platform::Application, so this object has to exist before the tests run and stay
    // alive until they end.
    platform::TApplication application(argc, argv);
    app::InitializeApplication(application);
    return RUN_ALL_TESTS();
}

}  // namespace headless_test
