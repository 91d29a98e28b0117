#pragma once

// The action driver on the Qt layer: a fresh window per test from the window fixture,
// driven by key and mouse events, the clipboard and a locale change event.

#include <string>
#include <vector>

#include "tests/actions/cases.h"
#include "tests/actions/driver.h"
#include "tests/qt/qt_fixture.h"

namespace qt_test {

class TQtActionDriver : public TWindowFixture, public actions::TActionDriver {
    Q_OBJECT

public:
    TQtActionDriver();

    std::string_view Platform() const override { return "qt"; }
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
    /// with every failure text, or passed when there are none.
    void Run(const actions::TActionTest& test);
    /// Fails the running test with every failure text, or passes it when there are none.
    static void Report(const std::vector<std::string>& failures);

private:
    platform::TControl* Find(std::string_view name);
    /// Runs `action`; a modal dialog it opens is read and closed as `close` says.
    std::optional<actions::TDialogSeen> WatchingForDialog(const std::function<void()>& action,
                                                          actions::TDialogClose close);

    /// The locale the layer reads, whose separator SetSeparator chose.
    std::string locale_ = "C";
    std::vector<std::string> faults_;
};

}  // namespace qt_test
