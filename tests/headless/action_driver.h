#pragma once

// The action driver on the in-memory platform: the keys, clicks, typing and pastes go to the
// platform's own input, and the boxes come back as the layer asked for them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/actions/cases.h"
#include "tests/actions/driver.h"
#include "tests/headless/fixture.h"

namespace headless_test {

class THeadlessActionDriver : public THeadlessWindowTest, public actions::TActionDriver {
public:
    std::string_view Platform() const override { return "headless"; }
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
    /// Runs one of the shared tests: skipped where it says so for this platform, else failed
    /// with every failure text.
    void Run(const actions::TActionTest& test);
    static void Report(const std::vector<std::string>& failures);

private:
    /// Runs `action`; the box it shows, if any, is what it returns. The platform closes every
    /// box at once, however `close` says.
    std::optional<actions::TDialogSeen> WatchingForBoxes(const std::function<void()>& action);

    std::vector<std::string> faults_;
};

}  // namespace headless_test
