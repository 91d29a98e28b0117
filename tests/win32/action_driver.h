#pragma once

// The action driver on the Win32 layer: a fresh application and window per test from the
// window fixture, driven by SendInput, the clipboard, and the user's regional settings with
// the system's announcement of their change.

#include <string>
#include <vector>

#include "tests/actions/driver.h"
#include "tests/win32/win32_fixture.h"

namespace win32_test {

class TWin32ActionDriver : public TWindowTest, public actions::TActionDriver {
public:
    void SetSeparator(std::string_view separator) override;
    void Enter(std::string_view entry, std::string_view text, actions::TEntryWay way) override;
    void Clear(std::string_view entry) override;
    std::optional<actions::TDialogSeen> Press(std::string_view button) override;
    std::vector<std::string> ControlNames() override;
    std::string Text(std::string_view control) override;
    bool Visible(std::string_view control) override;
    bool WindowShown() override;
    std::vector<std::string> TakeFaults() override;

protected:
    void SetUp() override;
    void TearDown() override;
    /// Fails the running test with every failure text; passes it when there are none.
    static void Report(const std::vector<std::string>& failures);

private:
    HWND Find(std::string_view name);
    void ClickAndPlaceCaret(std::string_view entry, bool atEnd);

    wchar_t savedSeparator_[8]{};
    std::vector<std::string> faults_;
};

}  // namespace win32_test
