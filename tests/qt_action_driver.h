#pragma once

// The action driver on the Qt layer: a fresh window per test from the window fixture,
// driven by key and mouse events, the clipboard and a locale change event.

#include <string>
#include <vector>

#include "tests/actions/driver.h"
#include "tests/window_fixture.h"

namespace window_test {

class TQtActionDriver : public TWindowFixture, public actions::TActionDriver {
    Q_OBJECT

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
    /// Fails the running test with every failure text, or passes it when there are none.
    static void Report(const std::vector<std::string>& failures);

private:
    const platform::TControl* Find(std::string_view name);
    void ClickAndPlaceCaret(std::string_view entry, bool atEnd);

    std::vector<std::string> faults_;
};

}  // namespace window_test
