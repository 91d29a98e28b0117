// The main window as Windows shows it: each control's window read back through the API, the
// frame, the scrolling, and the boxes as Windows lays them out. What the window does with
// keys, clicks and the separator's change is tested for every platform in tests/actions/.

// windows.h, which the fixture includes, comes before the other Windows headers.
// clang-format off
#include "tests/win32/win32_fixture.h"
#include <commctrl.h>
#include <imm.h>
// clang-format on

#include <algorithm>
#include <cfenv>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/native.h"
#include "tests/actions/design.h"

namespace win32_test {
namespace {

std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

constexpr std::wstring_view kTitle = L"Элементный состав";

// The Windows class of each designed class: labels and static texts are both Static.
std::wstring_view NativeClassOf(actions::TDesignedClass designed) {
    switch (designed) {
        case actions::TDesignedClass::Label:
        case actions::TDesignedClass::StaticText:
            return L"Static";
        case actions::TDesignedClass::Edit:
            return L"Edit";
        case actions::TDesignedClass::Button:
            break;
    }
    return L"Button";
}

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
    ASSERT_EQ(Form().Controls().size(), actions::kDesignedControls.size());
    for (std::size_t index = 0; index < actions::kDesignedControls.size(); ++index) {
        const actions::TDesignedControl& row = actions::kDesignedControls[index];
        const platform::TControl& control = *Form().Controls()[index];
        SCOPED_TRACE(row.Name);
        ASSERT_EQ(control.Name(), row.Name);
        const HWND window = Handle(control);
        EXPECT_EQ(GetParent(window), Window());
        EXPECT_EQ(ClassOf(window), NativeClassOf(row.Class));
        const RECT place = PlaceInParent(window);
        EXPECT_EQ(place.left, Scaled(row.Left, window));
        EXPECT_EQ(place.top, Scaled(row.Top, window));
        EXPECT_EQ(place.right, Scaled(row.Left + row.Width, window));
        EXPECT_EQ(place.bottom, Scaled(row.Top + row.Height, window));
        EXPECT_EQ(TextOf(window), Wide(row.Text));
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
        EXPECT_EQ((style & WS_TABSTOP) != 0, row.TabStop());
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

// Stands in, beneath the entry's own procedure, for what Windows' edit does and Wine's does
// not: it inserts itself an input method's characters and the result of its composition,
// and the DEL that Ctrl+Backspace types, each as a replacement of the selection.
class TWindowsEdit {
public:
    explicit TWindowsEdit(const platform::TControl& entry)
        : native_(platform::NativeOf(entry)), wine_(native_.ClassProc) {
        active = this;
        native_.ClassProc = &Proc;
    }
    ~TWindowsEdit() {
        native_.ClassProc = wine_;
        active = nullptr;
    }
    TWindowsEdit(const TWindowsEdit&) = delete;
    TWindowsEdit& operator=(const TWindowsEdit&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
        const WNDPROC wine = active->wine_;
        const auto insert = [&](std::wstring text) {
            CallWindowProcW(wine, edit, EM_REPLACESEL, TRUE,
                            reinterpret_cast<LPARAM>(text.c_str()));
            return 0;
        };
        if (message == WM_IME_CHAR || (message == WM_CHAR && wParam == 0x7F)) {
            return insert(std::wstring(1, static_cast<wchar_t>(wParam)));
        }
        if (message == WM_IME_COMPOSITION && (lParam & GCS_RESULTSTR) != 0) {
            const HIMC context = ImmGetContext(edit);
            std::wstring result(static_cast<std::size_t>(
                                    ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0)) /
                                    sizeof(wchar_t),
                                L'\0');
            ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(),
                                     static_cast<DWORD>(result.size() * sizeof(wchar_t)));
            ImmReleaseContext(edit, context);
            return insert(std::move(result));
        }
        return CallWindowProcW(wine, edit, message, wParam, lParam);
    }

    static inline TWindowsEdit* active = nullptr;
    platform::TWin32Control& native_;
    const WNDPROC wine_;
};

// Text the edit inserts itself (an input method's result, a control character from its menu)
// comes as its own replacement of the selection, past the entry's procedure, and is cut to the
// room the limit leaves, as typed and pasted text is; the caret follows what was kept.
TEST_F(TWindowTest, EntriesCutWhatTheEditInsertsToFourCharacters) {
    struct TRow {
        const char* Name;
        const char* Before;
        bool AtEnd;
        /// Empty: the DEL character that Windows makes of Ctrl+Backspace (Wine makes a
        /// backspace of it), typed instead.
        std::wstring_view Inserted;
        const char* After;
    };
    const TRow rows[] = {
        {"inserted within the limit", "12", true, L"34", "1234"},
        {"inserted beyond the limit", "12", true, L"345", "1234"},
        {"inserted over the zero", "0", false, L"12345", "1234"},
        {"inserted pairs beyond the limit", "abc", true, L"\U0001F600\U0001F600", "abc\U0001F600"},
        {"the DEL of Ctrl+Backspace in a full entry", "1234", true, L"", "1234"},
    };
    const HWND edit = Handle(*Form().Edit1);
    const TWindowsEdit windowsEdit(*Form().Edit1);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Form().Edit1->SetText(row.Before);
        SetFocus(edit);
        PressKey(VK_HOME);
        if (!row.AtEnd) {
            PressKey(VK_END, {VK_SHIFT});
        } else {
            PressKey(VK_END);
        }
        if (row.Inserted.empty()) {
            PostMessageW(edit, WM_CHAR, 0x7F, 0);
        } else {
            const std::wstring inserted(row.Inserted);
            SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted.c_str()));
        }
        Pump();
        EXPECT_EQ(Form().Edit1->Text(), row.After);
    }

    Form().Edit1->SetText("1234");
    SendMessageW(edit, EM_SETSEL, 1, 3);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"567"));
    EXPECT_EQ(Form().Edit1->Text(), "1564");
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD{3}, DWORD{3}));
    // The program's own text may be longer; input may shorten it but not lengthen it.
    Form().Edit1->SetText("123456");
    SendMessageW(edit, EM_SETSEL, 6, 6);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"7"));
    EXPECT_EQ(Form().Edit1->Text(), "123456");
    PressKey(VK_BACK);
    Pump();
    EXPECT_EQ(Form().Edit1->Text(), "12345");
}

// An input method sends its text as characters (WM_IME_CHAR), each held to the limit, or
// ends a composition (WM_IME_COMPOSITION). Wine's edit leaves the composition's result to the
// system, which sends it as characters; Windows' edit inserts it itself. Either way what goes
// beyond the limit is cut to the room left, as any text the edit inserts.
TEST_F(TWindowTest, InputMethodTextKeepsTheFourCharacterLimit) {
    struct TRow {
        const char* Name;
        bool Composed;
        const char* Before;
        std::wstring_view Sent;
        const char* After;
    };
    const TRow rows[] = {
        {"characters up to the limit", false, "12", L"345", "1234"},
        {"a pair with room for one", false, "abc", L"\U0001F600\U0001F600", "abc\U0001F600"},
        {"a pair in a full entry", false, "abcd", L"\U0001F600", "abcd"},
        {"a result within the limit", true, "12", L"34", "1234"},
        {"a result beyond the limit", true, "12", L"345", "1234"},
        {"a result of pairs beyond the limit", true, "abc", L"\U0001F600\U0001F600",
         "abc\U0001F600"},
    };
    const HWND edit = Handle(*Form().Edit1);
    for (const bool onWindows : {false, true}) {
        SCOPED_TRACE(onWindows ? "Windows' edit" : "Wine's edit");
        std::optional<TWindowsEdit> windowsEdit;
        if (onWindows) {
            windowsEdit.emplace(*Form().Edit1);
        }
        for (const TRow& row : rows) {
            SCOPED_TRACE(row.Name);
            Form().Edit1->SetText(row.Before);
            SetFocus(edit);
            PressKey(VK_END);
            if (row.Composed) {
                const HIMC context = ImmGetContext(edit);
                ASSERT_NE(context, nullptr);
                std::wstring sent(row.Sent);
                ImmSetCompositionStringW(context, SCS_SETSTR, sent.data(),
                                         static_cast<DWORD>(sent.size() * sizeof(wchar_t)), nullptr,
                                         0);
                ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
                ImmReleaseContext(edit, context);
            } else {
                for (const wchar_t unit : row.Sent) {
                    SendMessageW(edit, WM_IME_CHAR, unit, 1);
                }
            }
            Pump();
            EXPECT_EQ(Form().Edit1->Text(), row.After);
        }
    }
}

// A key refused in a full entry leaves the edit alone: setting its text back after a change
// would empty what Ctrl+Z undoes.
TEST_F(TWindowTest, AKeyRefusedInAFullEntryKeepsWhatCtrlZUndoes) {
    const HWND edit = Handle(*Form().Edit1);
    for (const std::wstring_view refused : {L"5", L"\U0001F600"}) {
        SCOPED_TRACE(Utf8(refused));
        Form().Edit1->SetText("12");
        SetFocus(edit);
        PressKey(VK_END);
        TypeText(L"34");
        ASSERT_EQ(Form().Edit1->Text(), "1234");
        TypeText(refused);
        EXPECT_EQ(Form().Edit1->Text(), "1234");
        EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0)) << "the refused key emptied the undo";
        PressKey('Z', {VK_CONTROL});
        EXPECT_EQ(Form().Edit1->Text(), "12");
    }
}

// The tooltips watch no control themselves: each control's own procedure relays the mouse,
// and the first time the pointer comes onto a control with a tooltip, makes the tooltips.
TEST_F(TWindowTest, PointerOnALetterOrTheMolarMassCaptionShowsItsHint) {
    for (const platform::TControl* control : {Form().StaticText1, Form().StaticText6}) {
        SCOPED_TRACE(control->Name());
        Hover(Handle(*control));
        EXPECT_TRUE(PumpUntil([&] {
            const HWND tooltips = platform::NativeOf(Form()).Tooltips;
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            return tooltips != nullptr && IsWindowVisible(tooltips) &&
                   SendMessageW(tooltips, TTM_GETCURRENTTOOLW, 0,
                                reinterpret_cast<LPARAM>(&tool)) != 0 &&
                   tool.uId == reinterpret_cast<UINT_PTR>(Handle(*control));
        })) << "no tooltip";
        Hover(Handle(*Form().Button2));
    }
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
        EXPECT_EQ(TextOf(Handle(*Form().Label1)), L"")
            << "a failed calculation changed the window";
    }
}

// Destroyed by its own thread, as a hook or a timer of another module may do, a box leaves
// the dialog manager no chance to enable its owner again: the window must take input still.
TEST_F(TWindowTest, BoxDestroyedFromOutsideLeavesTheWindowTakingInput) {
    for (const char* carbon : {"0", "00"}) {
        SCOPED_TRACE(carbon);
        Form().Edit1->SetText(carbon);
        const TDialog destroyed = RunExpectingDialog(
            [this] { Click(Handle(*Form().Button2)); },
            [](const TDialog& box) { DestroyWindow(box.Window); });
        EXPECT_EQ(destroyed.Caption, kTitle);
        EXPECT_TRUE(IsWindowEnabled(Window()));
        const TDialog again = RunExpectingDialog([this] { Click(Handle(*Form().Button2)); });
        EXPECT_EQ(again.Caption, kTitle) << "the window took no click";
    }
}

// Restores the user's separator however the test ends.
class TSeparatorRestore {
public:
    TSeparatorRestore() { GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_, 8); }
    ~TSeparatorRestore() {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_);
        Announce();
    }
    static void Announce() {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                            SMTO_ABORTIFHUNG, 2000, &result);
        Pump();
    }

private:
    wchar_t saved_[8]{};
};

// Restores the user's lines and characters per wheel notch however the test ends.
class TWheelLinesRestore {
public:
    TWheelLinesRestore() {
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines_, 0);
        SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &characters_, 0);
    }
    ~TWheelLinesRestore() {
        SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines_, nullptr, 0);
        SystemParametersInfoW(SPI_SETWHEELSCROLLCHARS, characters_, nullptr, 0);
    }

private:
    UINT lines_ = 3;
    UINT characters_ = 3;
};

// A turn of the wheel, or of the sideways wheel, with the pointer at a point of the window's
// client area.
void TurnWheel(HWND window, POINT at, int delta, bool sideways) {
    ClientToScreen(window, &at);
    SetCursorPos(at.x, at.y);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.mouseData = static_cast<DWORD>(delta);
    input.mi.dwFlags = sideways ? MOUSEEVENTF_HWHEEL : MOUSEEVENTF_WHEEL;
    SendInput(1, &input, sizeof input);
    Pump();
}

int ScrollPosition(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    return info.nPos;
}

// High-resolution wheels and touchpads turn by parts of a notch, which add up; an entry under
// the pointer passes the wheel on to the window. A touchpad's sideways scroll (or a tilted
// wheel) scrolls a narrowed window sideways by the user's characters per notch.
TEST_F(TWindowTest, WheelScrollsTheUsersLinesAndKeepsWhatSmallTurnsLeave) {
    struct TRow {
        const char* Name;
        bool Sideways;
        UINT LinesPerNotch;
        std::vector<int> Turns;
        bool OverAnEntry;
        int Lines;  ///< scrolled down or right, in lines of 20 logical pixels; -1 for a page
    };
    const TRow rows[] = {
        {"six small turns", false, 1, {-40, -40, -40, -40, -40, -40}, false, 2},
        {"small turns both ways", false, 1, {-50, -50, 40, -60}, false, 1},
        {"a notch over an entry", false, 2, {-120}, true, 2},
        {"no lines a notch", false, 0, {-120}, false, 0},
        {"a page a notch", false, WHEEL_PAGESCROLL, {-120}, false, -1},
        {"a notch to the right", true, 3, {120}, false, 3},
        {"small turns right and back over an entry", true, 2, {60, 60, 60, -60}, true, 2},
    };
    const TWheelLinesRestore restore;
    SetWindowPos(Window(), nullptr, 0, 0, Scaled(300, Window()), Scaled(150, Window()),
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const RECT entry = PlaceInParent(Handle(*Form().Edit1));
    const POINT overEntry{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
    const POINT overSurface{Scaled(10, Window()), Scaled(90, Window())};
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    GetScrollInfo(Window(), SB_VERT, &bar);
    const int page =
        std::min(static_cast<int>(bar.nPage), bar.nMax + 1 - static_cast<int>(bar.nPage));
    std::map<const platform::TControl*, POINT> placesAtTop;
    for (const auto& control : Form().Controls()) {
        const RECT place = PlaceInParent(Handle(*control));
        placesAtTop[control.get()] = {place.left, place.top};
    }
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        SystemParametersInfoW(row.Sideways ? SPI_SETWHEELSCROLLCHARS : SPI_SETWHEELSCROLLLINES,
                              row.LinesPerNotch, nullptr, 0);
        SendMessageW(Window(), WM_VSCROLL, SB_TOP, 0);
        SendMessageW(Window(), WM_HSCROLL, SB_TOP, 0);
        for (const int turn : row.Turns) {
            TurnWheel(Window(), row.OverAnEntry ? overEntry : overSurface, turn, row.Sideways);
        }
        const int scrolled = row.Lines < 0 ? page : row.Lines * Scaled(20, Window());
        EXPECT_EQ(ScrollPosition(Window(), SB_VERT), row.Sideways ? 0 : scrolled);
        EXPECT_EQ(ScrollPosition(Window(), SB_HORZ), row.Sideways ? scrolled : 0);
        // Every control moved with the surface.
        for (const auto& control : Form().Controls()) {
            const RECT place = PlaceInParent(Handle(*control));
            EXPECT_EQ(place.left + ScrollPosition(Window(), SB_HORZ), placesAtTop[control.get()].x);
            EXPECT_EQ(place.top + ScrollPosition(Window(), SB_VERT), placesAtTop[control.get()].y);
        }
    }
}

bool LooksDefault(HWND button) {
    return (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// What a place of the window's client area shows: the pixels as drawn, read from the
// window's surface rather than painted again for the reading.
std::vector<COLORREF> ShownPixels(HWND window, const RECT& place) {
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    HDC shown = GetDC(window);
    HDC copy = CreateCompatibleDC(shown);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(copy, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, shown, place.left, place.top, SRCCOPY);
    GdiFlush();
    std::vector<COLORREF> pixels;
    for (const DWORD pixel :
         std::span(static_cast<const DWORD*>(bits), static_cast<std::size_t>(width) * height)) {
        pixels.push_back(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
    }
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(window, shown);
    return pixels;
}

COLORREF ShownPixel(HWND window, int x, int y) {
    return ShownPixels(window, RECT{x, y, x + 1, y + 1}).front();
}

// The form window hands the focus it gets on to the first tab stop still shown (a window
// never left has none to give back), and keeps it when none is shown.
TEST_F(TWindowTest, FormHandsItsFocusToTheFirstShownTabStop) {
    platform::TControl* const tabOrder[] = {Form().Edit1,   Form().Button1, Form().Edit2,
                                            Form().Edit3,   Form().Edit4,   Form().Edit5,
                                            Form().Button2, Form().Button3};
    for (std::size_t hidden = 0; hidden <= std::size(tabOrder); ++hidden) {
        SetFocus(Window());
        Pump();
        EXPECT_EQ(FocusedControl(), hidden < std::size(tabOrder) ? tabOrder[hidden]->Name() : "")
            << hidden << " tab stops hidden";
        if (hidden < std::size(tabOrder)) {
            tabOrder[hidden]->SetVisible(false);
            Pump();
        }
    }
}

// Enter presses the focused button, so it alone has the default button's border, drawn.
TEST_F(TWindowTest, FocusedButtonLooksAsTheDefaultOneAndNoOtherDoes) {
    const platform::TButton* buttons[] = {Form().Button1, Form().Button2, Form().Button3};
    const auto edge = [](HWND button) {
        RECT box;
        GetClientRect(button, &box);
        UpdateWindow(button);
        return ShownPixel(button, 0, box.bottom / 2);
    };
    const COLORREF plainEdge = edge(Handle(*Form().Button1));
    const auto expectDefault = [&](const platform::TButton* focused) {
        for (const platform::TButton* button : buttons) {
            SCOPED_TRACE(button->Name());
            EXPECT_EQ(LooksDefault(Handle(*button)), button == focused);
            EXPECT_EQ(edge(Handle(*button)) != plainEdge, button == focused);
        }
    };
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE("focus on " + FocusedControl());
        const auto focused = std::ranges::find_if(buttons, [&](const platform::TButton* button) {
            return button->Name() == FocusedControl();
        });
        expectDefault(focused != std::end(buttons) ? *focused : nullptr);
        PressKey(VK_TAB);
    }

    SetFocus(Handle(*Form().Button2));
    Pump();
    bool plainWhileTheNoticeIsOpen = false;
    RunExpectingDialog([] { PressKey(VK_RETURN); },
                       [&](const TDialog&) {
                           plainWhileTheNoticeIsOpen = std::ranges::none_of(
                               buttons, [this](const platform::TButton* button) {
                                   return LooksDefault(Handle(*button));
                               });
                           PressKey(VK_RETURN);
                       });
    EXPECT_TRUE(plainWhileTheNoticeIsOpen)
        << "a button of the window looks default behind the notice";
    // Wine on a bare X server may leave the activation on its desktop as a box closes.
    PumpUntil([this] { return GetForegroundWindow() == Window(); }, 500);
    SetForegroundWindow(Window());
    ASSERT_TRUE(PumpUntil([this] { return FocusedControl() == "Button2"; }));
    expectDefault(Form().Button2);
}

struct TNoticeLook {
    RECT Frame{};
    SIZE Button{};
    /// The text's and the button's fonts.
    LOGFONTW Font{};
    LOGFONTW ButtonFont{};
    LONG FontHeight = 0;
    bool TextFits = false;  ///< the whole text shows, and the button below it, in the box
};

TNoticeLook LookOfNotice(const TDialog& notice) {
    HWND text = FindWindowExW(notice.Window, nullptr, L"Static", nullptr);
    HWND button = notice.ButtonWindows.front();
    TNoticeLook look;
    GetWindowRect(notice.Window, &look.Frame);
    const RECT buttonPlace = PlaceInParent(button);
    look.Button = {buttonPlace.right - buttonPlace.left, buttonPlace.bottom - buttonPlace.top};
    const auto font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
    GetObjectW(font, sizeof look.Font, &look.Font);
    look.FontHeight = look.Font.lfHeight;
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)),
               sizeof look.ButtonFont, &look.ButtonFont);

    const RECT textPlace = PlaceInParent(text);
    RECT needed{0, 0, textPlace.right - textPlace.left, 0};
    HDC dc = GetDC(text);
    const HGDIOBJ old = SelectObject(dc, font);
    const std::wstring words = TextOf(text);
    DrawTextW(dc, words.c_str(), static_cast<int>(words.size()), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    RECT client;
    GetClientRect(notice.Window, &client);
    look.TextFits = needed.right <= textPlace.right - textPlace.left &&
                    needed.bottom <= textPlace.bottom - textPlace.top &&
                    textPlace.bottom <= buttonPlace.top && buttonPlace.bottom <= client.bottom &&
                    textPlace.right <= client.right && buttonPlace.right <= client.right;
    return look;
}

LOGFONTW MessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    return metrics.lfMessageFont;
}

// The text and the OK button both in the message font.
void ExpectMessageFont(const TNoticeLook& look, UINT dpi) {
    const LOGFONTW message = MessageFont(dpi);
    const std::pair<const char*, const LOGFONTW*> fonts[] = {{"the text", &look.Font},
                                                             {"the button", &look.ButtonFont}};
    for (const auto& [name, font] : fonts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::wstring_view(font->lfFaceName), std::wstring_view(message.lfFaceName));
        EXPECT_EQ(font->lfHeight, message.lfHeight);
        EXPECT_EQ(font->lfWeight, message.lfWeight);
    }
}

// Moved to a screen of another DPI, the notice lays itself out again for it, where the
// system puts it; back on the first screen it looks as it did.
TEST_F(TWindowTest, NoticeLaysItselfOutAgainAtAChangeOfDpi) {
    UINT dpi = 0;
    TNoticeLook before;
    TNoticeLook moved;
    TNoticeLook back;
    RECT suggested{};
    RunExpectingDialog([this] { Click(Handle(*Form().Button2)); },
                       [&](const TDialog& notice) {
                           dpi = GetDpiForWindow(notice.Window);
                           before = LookOfNotice(notice);
                           const RECT& frame = before.Frame;
                           suggested = {frame.left - 50, frame.top - 20,
                                        frame.left - 50 + 2 * (frame.right - frame.left),
                                        frame.top - 20 + 2 * (frame.bottom - frame.top)};
                           SendMessageW(notice.Window, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi),
                                        reinterpret_cast<LPARAM>(&suggested));
                           moved = LookOfNotice(notice);
                           SendMessageW(notice.Window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                        reinterpret_cast<LPARAM>(&frame));
                           back = LookOfNotice(notice);
                           PressKey(VK_RETURN);
                       });
    ASSERT_NE(dpi, 0u) << "no notice";
    EXPECT_TRUE(before.TextFits);
    ExpectMessageFont(before, dpi);
    ExpectMessageFont(moved, 2 * dpi);
    EXPECT_EQ(moved.Button.cx, MulDiv(75, static_cast<int>(2 * dpi), USER_DEFAULT_SCREEN_DPI));
    EXPECT_EQ(moved.Button.cy, MulDiv(23, static_cast<int>(2 * dpi), USER_DEFAULT_SCREEN_DPI));
    EXPECT_TRUE(moved.TextFits);
    EXPECT_NEAR(moved.Frame.left + moved.Frame.right, suggested.left + suggested.right, 1);
    EXPECT_NEAR(moved.Frame.top + moved.Frame.bottom, suggested.top + suggested.bottom, 1);
    EXPECT_EQ(back.FontHeight, before.FontHeight);
    EXPECT_TRUE(EqualRect(&back.Frame, &before.Frame)) << "not as it was before the move";
}

// A hidden control must be gone from the screen, not only marked hidden: the window's surface
// where it stood shows the form's colour, and shows the control again once it is shown.
TEST_F(TWindowTest, HiddenColumnsLeaveTheFormsColourOnScreenAndShownOnesAreDrawn) {
    const auto bare = [this](const platform::TControl& control) {
        RedrawWindow(Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const std::vector<COLORREF> pixels = ShownPixels(Window(), PlaceInParent(Handle(control)));
        return std::ranges::all_of(
            pixels, [](COLORREF pixel) { return pixel == GetSysColor(COLOR_BTNFACE); });
    };
    const platform::TControl* hydrogen[] = {Form().StaticText2, Form().Edit2, Form().Label3};
    Form().Edit1->SetText("1");
    Click(Handle(*Form().Button2));
    EXPECT_EQ(TextOf(Handle(*Form().Label1)), L"12 гр/моль");
    EXPECT_FALSE(bare(*Form().Edit1));
    EXPECT_FALSE(bare(*Form().Label2)) << "the carbon fraction is not drawn";
    for (const platform::TControl* control : hydrogen) {
        SCOPED_TRACE(control->Name());
        EXPECT_FALSE(control->Visible());
        EXPECT_TRUE(bare(*control)) << "still on screen";
    }
    Click(Handle(*Form().Button3));
    // The fraction label shows a blank caption after the reset: nothing to see there.
    for (const platform::TControl* control : std::span(hydrogen).first(2)) {
        SCOPED_TRACE(control->Name());
        EXPECT_FALSE(bare(*control)) << "not drawn again";
    }
}

}  // namespace
}  // namespace win32_test

int main(int argc, char** argv) { return win32_test::RunWindowTests(argc, argv); }
