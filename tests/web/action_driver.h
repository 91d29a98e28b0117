#pragma once

// The action driver of the page: each call goes, through Node, to action_bridge.js, which
// does it on the program's page in headless Chromium with trusted input. A fresh page for
// every test.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/actions/cases.h"
#include "tests/actions/driver.h"

namespace web_test {

class TWebActionDriver : public ::testing::Test, public actions::TActionDriver {
public:
    std::string_view Platform() const override { return "web"; }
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
    /// Runs a shared case, or skips it where it is not this platform's.
    void Run(const actions::TActionTest& test);
    /// Fails the running test with every failure text, or passes it when there are none.
    static void Report(const std::vector<std::string>& failures);

private:
    static std::string Call(std::initializer_list<std::string_view> request);
};

}  // namespace web_test
