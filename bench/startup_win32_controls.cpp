// The themed bare window holding the calculator's twenty standard controls, created straight
// from the form definition's table in one Tahoma font, with no form layer: what the controls
// themselves cost to create and paint.

// clang-format off
#include "bench/startup_probe_win32.h"
#include <commctrl.h>
// clang-format on

#include <array>

#include "ui/Unit1_definition.h"

namespace {

struct TChildClass {
    const wchar_t* Name;
    DWORD ExStyle;
};

// By the definition's control type: label, static text, edit, button.
constexpr std::array<TChildClass, 4> kClasses{
    {{L"Static", 0}, {L"Static", 0}, {L"Edit", WS_EX_CLIENTEDGE}, {L"Button", 0}}};

std::wstring Wide(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    return wide;
}

}  // namespace

int main() {
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&classes);
    HWND window = startup_probe::ShowBareWindow();
    const HFONT font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH, L"Tahoma");
    for (const auto& row : Form1Controls) {
        const TChildClass& child = kClasses[row.Field.index()];
        const platform::TBounds& box = row.Props.Bounds;
        HWND control = CreateWindowExW(child.ExStyle, child.Name, Wide(row.Props.Text).c_str(),
                                       WS_CHILD | WS_VISIBLE, box.Left, box.Top, box.Width,
                                       box.Height, window, nullptr, nullptr, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return startup_probe::RunUntilPainted(window);
}
