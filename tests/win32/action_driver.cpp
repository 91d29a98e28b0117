#include "tests/win32/action_driver.h"

#include "platform/win32/native.h"

namespace win32_test {

namespace {

constexpr std::wstring_view kNoDialog = L"[no dialog]";
constexpr std::wstring_view kNotClosed = L" [did not close]";

actions::TDialogIcon IconOf(TIcon icon) {
    switch (icon) {
        case TIcon::None:
            return actions::TDialogIcon::None;
        case TIcon::Stop:
            return actions::TDialogIcon::Stop;
        default:
            return actions::TDialogIcon::Other;
    }
}

void AnnounceRegionalChange() {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                        SMTO_ABORTIFHUNG, 2000, &result);
    Pump();
}

}  // namespace

void TWin32ActionDriver::SetUp() {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, savedSeparator_, 8);
    TWindowTest::SetUp();
}

// The prefix outlives the test: its separator goes back to what it was.
void TWin32ActionDriver::TearDown() {
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, savedSeparator_);
    AnnounceRegionalChange();
    TWindowTest::TearDown();
}

void TWin32ActionDriver::SetSeparator(std::string_view separator) {
    if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Wide(separator).c_str())) {
        faults_.push_back("the system refused the separator '" + std::string(separator) + "'");
        return;
    }
    AnnounceRegionalChange();
}

HWND TWin32ActionDriver::Find(std::string_view name) {
    for (const auto& control : Form().Controls()) {
        if (control->Name() == name) {
            return platform::HandleOf(*control);
        }
    }
    faults_.push_back("the window has no control " + std::string(name));
    return nullptr;
}

void TWin32ActionDriver::ClickAndPlaceCaret(std::string_view entry, bool atEnd) {
    if (HWND window = Find(entry)) {
        Click(window);
        PressKey(VK_END);
        if (!atEnd) {
            PressKey(VK_HOME, {VK_SHIFT});
        }
    }
}

void TWin32ActionDriver::Enter(std::string_view entry, std::string_view text,
                               actions::TEntryWay way) {
    using enum actions::TEntryWay;
    ClickAndPlaceCaret(entry, way == TypeAtEnd || way == PasteAtEnd);
    if (way == PasteOver || way == PasteAtEnd) {
        SetClipboardText(Wide(text));
        PressKey('V', {VK_CONTROL});
    } else {
        TypeText(Wide(text));
    }
}

void TWin32ActionDriver::Clear(std::string_view entry) {
    ClickAndPlaceCaret(entry, false);
    PressKey(VK_DELETE);
}

std::optional<actions::TDialogSeen> TWin32ActionDriver::Press(std::string_view button) {
    const HWND window = Find(button);
    if (window == nullptr) {
        return std::nullopt;
    }
    TDialog seen = RunExpectingDialog([window] { Click(window); });
    if (seen.Caption == kNoDialog) {
        return std::nullopt;
    }
    if (seen.Caption.ends_with(kNotClosed)) {
        seen.Caption.resize(seen.Caption.size() - kNotClosed.size());
        faults_.push_back("the dialog did not close with its first button");
    }
    if (!PumpUntil([this] { return GetForegroundWindow() == Window(); })) {
        faults_.push_back("the window did not become active again after the dialog");
    }
    actions::TDialogSeen described{Utf8(seen.Caption), Utf8(seen.Text), IconOf(seen.Icon), {}};
    for (const std::wstring& caption : seen.Buttons) {
        described.Buttons.push_back(Utf8(caption));
    }
    return described;
}

std::vector<std::string> TWin32ActionDriver::ControlNames() {
    std::vector<std::string> names;
    for (const auto& control : Form().Controls()) {
        names.push_back(control->Name());
    }
    return names;
}

std::string TWin32ActionDriver::Text(std::string_view control) {
    const HWND window = Find(control);
    return window == nullptr ? std::string() : Utf8(TextOf(window));
}

// The control's own WS_VISIBLE, which stays set on its window while the form is hidden.
bool TWin32ActionDriver::Visible(std::string_view control) {
    const HWND window = Find(control);
    return window != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool TWin32ActionDriver::WindowShown() { return IsWindowVisible(Window()) != FALSE; }

std::vector<std::string> TWin32ActionDriver::TakeFaults() {
    std::vector<std::string> faults = std::exchange(faults_, {});
    for (std::string& unexpected : Watch().TakeUnexpected()) {
        faults.push_back(std::move(unexpected));
    }
    // The fixture's own helpers check with GoogleTest and have said why above.
    if (HasFailure()) {
        faults.push_back("a check of the window fixture failed");
    }
    return faults;
}

void TWin32ActionDriver::Report(const std::vector<std::string>& failures) {
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

}  // namespace win32_test
