// The main window as Windows shows it: each control's window read back through the API, the
// frame, the scrolling, and the boxes as Windows lays them out. What the window does with
// keys, clicks and the separator's change is tested for every platform in tests/actions/.

#include <cfenv>
#include <string>
#include <string_view>
#include <vector>

#include "tests/win32/win32_fixture.h"

namespace win32_test {
namespace {

constexpr std::wstring_view kTitle = L"Элементный состав";

struct TControlRow {
    const char* Name;
    const wchar_t* Class;
    RECT Place;  ///< left, top, right, bottom at 96 dpi, in the form's client area
    const wchar_t* Text;
    int FontHeight;
    bool Bold;
    bool TabStop;
};

// clang-format off
constexpr TControlRow kControls[] = {
    {"Label1", L"Static", {249, 100, 339, 120}, L"", -13, false, false},
    {"Label2", L"Static", {40, 60, 95, 80}, L"", -13, false, false},
    {"Label3", L"Static", {130, 60, 185, 80}, L"", -13, false, false},
    {"Label4", L"Static", {220, 60, 275, 80}, L"", -13, false, false},
    {"Label5", L"Static", {310, 60, 365, 80}, L"", -13, false, false},
    {"Label6", L"Static", {400, 60, 455, 80}, L"", -13, false, false},
    {"StaticText1", L"Static", {20, 21, 32, 41}, L"C", -13, true, false},
    {"StaticText2", L"Static", {110, 21, 123, 41}, L"H", -13, true, false},
    {"StaticText3", L"Static", {200, 21, 213, 41}, L"O", -13, true, false},
    {"StaticText4", L"Static", {290, 21, 302, 41}, L"N", -13, true, false},
    {"StaticText5", L"Static", {380, 21, 392, 41}, L"S", -13, true, false},
    {"Edit1", L"Edit", {40, 20, 90, 40}, L"0", -13, false, true},
    {"Button1", L"Button", {380, 140, 455, 165}, L"Выход", -11, false, true},
    {"Edit2", L"Edit", {130, 20, 180, 40}, L"0", -13, false, true},
    {"Edit3", L"Edit", {220, 20, 270, 40}, L"0", -13, false, true},
    {"Edit4", L"Edit", {310, 20, 360, 40}, L"0", -13, false, true},
    {"Edit5", L"Edit", {400, 20, 450, 40}, L"0", -13, false, true},
    {"Button2", L"Button", {40, 140, 115, 165}, L"Расчёт", -11, false, true},
    {"StaticText6", L"Static", {139, 100, 249, 120}, L"Молярная масса соединения", -13, false, false},
    {"Button3", L"Button", {210, 140, 285, 165}, L"Сброс", -11, false, true},
};
// clang-format on

std::wstring FaceOf(HFONT font) {
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE];
    const int length = GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return {face, static_cast<std::size_t>(length > 0 ? length - 1 : 0)};
}

TEST_F(TWindowTest, ControlsAreStandardChildWindowsAsDesigned) {
    ASSERT_EQ(Form().Controls().size(), std::size(kControls));
    for (std::size_t index = 0; index < std::size(kControls); ++index) {
        const TControlRow& row = kControls[index];
        const platform::TControl& control = *Form().Controls()[index];
        SCOPED_TRACE(row.Name);
        ASSERT_EQ(control.Name(), row.Name);
        const HWND window = Handle(control);
        EXPECT_EQ(GetParent(window), Window());
        EXPECT_EQ(ClassOf(window), row.Class);
        const RECT place = PlaceInParent(window);
        EXPECT_EQ(place.left, Scaled(row.Place.left, window));
        EXPECT_EQ(place.top, Scaled(row.Place.top, window));
        EXPECT_EQ(place.right, Scaled(row.Place.right, window));
        EXPECT_EQ(place.bottom, Scaled(row.Place.bottom, window));
        EXPECT_EQ(TextOf(window), row.Text);
        EXPECT_TRUE(IsWindowVisible(window));

        const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        LOGFONTW logical{};
        ASSERT_EQ(GetObjectW(font, sizeof logical, &logical), static_cast<int>(sizeof logical));
        EXPECT_EQ(std::wstring_view(logical.lfFaceName), L"Tahoma");
        EXPECT_EQ(FaceOf(font), L"Tahoma") << "the font resolves to another face";
        EXPECT_EQ(logical.lfHeight, Scaled(row.FontHeight, window));
        EXPECT_EQ(logical.lfWeight, row.Bold ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(logical.lfCharSet, DEFAULT_CHARSET);

        const LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ((style & WS_TABSTOP) != 0, row.TabStop);
        EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_RTLREADING | WS_EX_LAYOUTRTL), 0);
        if (ClassOf(window) == L"Button") {
            EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << "no button is the default";
        }
    }
}

TEST_F(TWindowTest, FormHasACaptionASizeableFrameAndNoSystemMenu) {
    EXPECT_EQ(TextOf(Window()), kTitle);
    const LONG style = GetWindowLongW(Window(), GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD | WS_POPUP));
    const LONG exStyle = GetWindowLongW(Window(), GWL_EXSTYLE);
    EXPECT_EQ(exStyle & (WS_EX_RTLREADING | WS_EX_LAYOUTRTL | WS_EX_TOOLWINDOW), 0);

    // Designed at 96 dpi as an outer size: the client area that the frame leaves there scales
    // with the DPI, and this system's frame at that DPI goes round it.
    const UINT dpi = GetDpiForWindow(Window());
    const auto frameAt = [&](UINT frameDpi) {
        RECT border{};
        AdjustWindowRectExForDpi(&border, static_cast<DWORD>(style), FALSE,
                                 static_cast<DWORD>(exStyle), frameDpi);
        return SIZE{border.right - border.left, border.bottom - border.top};
    };
    const SIZE designedFrame = frameAt(USER_DEFAULT_SCREEN_DPI);
    const SIZE frameNow = frameAt(dpi);
    RECT client;
    GetClientRect(Window(), &client);
    EXPECT_EQ(client.right, Scaled(500 - designedFrame.cx, Window()));
    EXPECT_EQ(client.bottom, Scaled(220 - designedFrame.cy, Window()));
    RECT frame;
    GetWindowRect(Window(), &frame);
    EXPECT_EQ(frame.right - frame.left, client.right + frameNow.cx);
    EXPECT_EQ(frame.bottom - frame.top, client.bottom + frameNow.cy);
    if (dpi == USER_DEFAULT_SCREEN_DPI) {
        EXPECT_EQ(frame.left, 457);
        EXPECT_EQ(frame.top, 478);
    }

    const auto background =
        reinterpret_cast<HBRUSH>(GetClassLongPtrW(Window(), GCLP_HBRBACKGROUND));
    EXPECT_TRUE(background == reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1) ||
                background == GetSysColorBrush(COLOR_BTNFACE));
}

TEST_F(TWindowTest, SmallWindowScrollsAndControlsKeepTheirPlaces) {
    const RECT exitPlace = PlaceInParent(Handle(*Form().Button1));
    const auto scrollBars = [this] {
        return GetWindowLongW(Window(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
    };
    EXPECT_EQ(scrollBars(), 0);

    SetWindowPos(Window(), nullptr, 0, 0, Scaled(300, Window()), Scaled(150, Window()),
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(scrollBars(), WS_HSCROLL | WS_VSCROLL);
    const RECT shrunk = PlaceInParent(Handle(*Form().Button1));
    EXPECT_EQ(shrunk.left, exitPlace.left);
    EXPECT_EQ(shrunk.top, exitPlace.top);

    SetWindowPos(Window(), nullptr, 0, 0, Scaled(500, Window()), Scaled(220, Window()),
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(scrollBars(), 0);
}

// A multi-line static text that shows a partly visible second line would show the tops of
// "соединения" under "Молярная масса".
TEST_F(TWindowTest, MolarMassCaptionShowsOnlyItsWholeFirstLine) {
    const HWND caption = Handle(*Form().StaticText6);
    RECT client;
    GetClientRect(caption, &client);
    HDC screen = GetDC(caption);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    SendMessageW(caption, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory),
                 PRF_CLIENT | PRF_ERASEBKGND);
    const HGDIOBJ oldFont =
        SelectObject(memory, reinterpret_cast<HFONT>(SendMessageW(caption, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics;
    GetTextMetricsW(memory, &metrics);
    SelectObject(memory, oldFont);

    const COLORREF background = GetPixel(memory, client.right - 1, client.bottom - 1);
    int inkedRows = 0;
    int lowestInk = -1;
    for (int y = 0; y < client.bottom; ++y) {
        bool inked = false;
        for (int x = 0; x < client.right && !inked; ++x) {
            inked = GetPixel(memory, x, y) != background;
        }
        if (inked) {
            ++inkedRows;
            lowestInk = y;
        }
    }
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(caption, screen);

    ASSERT_LT(metrics.tmHeight, client.bottom) << "a second line would be partly visible";
    EXPECT_GT(inkedRows, 0) << "nothing drawn";
    EXPECT_LT(lowestInk, metrics.tmHeight) << "ink below the first line";
}

// The caption's text in the caption font must fit beside the close box, with the frame.
bool CaptionFits(const TDialog& dialog) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    SIZE extent{};
    GetTextExtentPoint32W(screen, dialog.Caption.c_str(), static_cast<int>(dialog.Caption.size()),
                          &extent);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    const int chrome = 2 * GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXSIZE) +
                       GetSystemMetrics(SM_CXSMICON);
    return extent.cx + chrome <= dialog.Frame.right - dialog.Frame.left;
}

// What the notice shows and the keys that close it are the shared cases'; here its size and
// place as Windows lays them out.
TEST_F(TWindowTest, NoticeFitsItsCaptionAndIsCentredOnTheWorkArea) {
    const TDialog notice = RunExpectingDialog([this] { Click(Handle(*Form().Button2)); });
    EXPECT_EQ(notice.Caption, kTitle);
    EXPECT_EQ(notice.Owner, Window()) << "the notice is not the window's";
    EXPECT_TRUE(CaptionFits(notice)) << "the notice cuts its caption";

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Window(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_NEAR(notice.Frame.left + notice.Frame.right, monitor.rcWork.left + monitor.rcWork.right,
                2);
    EXPECT_NEAR(notice.Frame.top + notice.Frame.bottom, monitor.rcWork.top + monitor.rcWork.bottom,
                2);
}

TEST_F(TWindowTest, ErrorBoxShowsTheFailureWithItsFullStop) {
    struct TRow {
        const char* Carbon;
        std::wstring_view Text;
    };
    const TRow rows[] = {
        {"", L"'' is not a valid floating point value."},
        {"00", L"Invalid floating point operation."},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Carbon);
        Form().Edit1->SetText(row.Carbon);
        const TDialog box = RunExpectingDialog([this] { Click(Handle(*Form().Button2)); });
        EXPECT_EQ(box.Caption, kTitle);
        EXPECT_EQ(box.Text, row.Text);
        EXPECT_EQ(box.Icon, TIcon::Stop);
        EXPECT_EQ(box.Buttons.size(), 1u);
        EXPECT_EQ(box.Owner, Window()) << "the box is not the window's";
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0);
        EXPECT_EQ(TextOf(Handle(*Form().Label1)), L"") << "a failed calculation changed the window";
    }
}

}  // namespace
}  // namespace win32_test

int main(int argc, char** argv) { return win32_test::RunWindowTests(argc, argv); }
