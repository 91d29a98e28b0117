#pragma once

// The action driver on the Win32 layer: a fresh application and window per test from the
// window fixture, driven by SendInput, the clipboard, and the user's regional settings with
// the system's announcement of their change.

#include <string>
#include <vector>

#include "tests/actions/cases.h"
#include "tests/actions/driver.h"
#include "tests/win32/win32_fixture.h"

namespace win32_test {

class TWin32ActionDriver : public TWindowTest, public actions::TActionDriver {
public:
    std::string_view Platform() const override { return "win32"; }
    void SetSeparator(std::string_view separator) override;
    void AnnounceRegionalChange() override;
    std::optional<actions::TDialogSeen> Click(std::string_view control,
                                              actions::TDialogClose close) override;
    std::optional<actions::TDialogSeen> PressKey(actions::TKey key, actions::TModifier modifier,
                                                 actions::TDialogClose close) override;
    void Type(std::string_view text) override;
    void Paste(std::string_view text) override;
    std::string ClipboardText() override;
    std::optional<std::vector<std::string>> ContextMenu(std::string_view control,
                                                        std::string_view choose) override;
    void Focus(std::string_view control) override;
    void Unfocus() override;
    std::string Focused() override;
    void SetVisible(std::string_view control, bool visible) override;
    void ResizeClient(int width, int height) override;
    bool InView(std::string_view control) override;
    std::vector<std::string> ControlNames() override;
    std::string Text(std::string_view control) override;
    std::string SelectedText(std::string_view entry) override;
    std::string Hint(std::string_view control) override;
    bool Visible(std::string_view control) override;
    bool WindowShown() override;
    std::vector<std::string> TakeFaults() override;

protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs one of the shared tests: skipped where it says so for this platform, else failed
    /// with every failure text.
    void Run(const actions::TActionTest& test);
    /// Fails the running test with every failure text; passes it when there are none.
    static void Report(const std::vector<std::string>& failures);

private:
    platform::TControl* Find(std::string_view name);
    /// Runs `action`; a modal dialog it opens is read and closed as `close` says.
    std::optional<actions::TDialogSeen> WatchingForDialog(const std::function<void()>& action,
                                                          actions::TDialogClose close);

    wchar_t savedSeparator_[8]{};
    std::vector<std::string> faults_;
};

}  // namespace win32_test
