// The form's surface scrolls when the window is smaller than its controls: the bars show
// and hide themselves, and the controls move by the scrolled amount, keeping their places.

#include <algorithm>

#include "platform/win32/window.h"

namespace platform {

namespace {

constexpr int kWheelLine = 20;
// The system's default lines per notch, and the most its settings offer.
constexpr UINT kWheelLines = 3;
constexpr UINT kMostWheelLines = 100;

// The extent of the controls, which the scroll range covers.
SIZE Extent(const TWin32Form& native) {
    SIZE extent{};
    for (const auto& control : native.Form.Controls()) {
        RECT box{};
        GetWindowRect(HandleOf(*control), &box);
        MapWindowPoints(nullptr, native.Window, reinterpret_cast<POINT*>(&box), 2);
        extent.cx = std::max(extent.cx, box.right + native.Scroll.x);
        extent.cy = std::max(extent.cy, box.bottom + native.Scroll.y);
    }
    return extent;
}

LONG SetScrollBar(HWND window, int bar, LONG extent, LONG page, LONG position) {
    auto info = Sized<SCROLLINFO>();
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = extent - 1;
    info.nPage = static_cast<UINT>(std::max(page, 0L));
    info.nPos = position;
    SetScrollInfo(window, bar, &info, TRUE);
    info.fMask = SIF_POS;
    GetScrollInfo(window, bar, &info);
    return info.nPos;
}

// The controls move with the surface at once, their pixels with them: placing each again
// would set its font and paint it anew.
void MoveSurface(const TWin32Form& native, POINT before) {
    ScrollWindowEx(native.Window, before.x - native.Scroll.x, before.y - native.Scroll.y, nullptr,
                   nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void ScrollTo(TWin32Form& native, int bar, LONG position) {
    const POINT before = native.Scroll;
    LONG& scroll = bar == SB_HORZ ? native.Scroll.x : native.Scroll.y;
    auto info = Sized<SCROLLINFO>();
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(native.Window, bar, &info, TRUE);
    GetScrollInfo(native.Window, bar, &info);
    if (info.nPos != scroll) {
        scroll = info.nPos;
        MoveSurface(native, before);
    }
}

LONG ScrollTarget(HWND window, int bar, WORD request) {
    auto info = Sized<SCROLLINFO>();
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    const LONG line = Scaled(kWheelLine, GetDpiForWindow(window));
    switch (request) {
        case SB_LINEUP:
            return info.nPos - line;
        case SB_LINEDOWN:
            return info.nPos + line;
        case SB_PAGEUP:
            return info.nPos - static_cast<LONG>(info.nPage);
        case SB_PAGEDOWN:
            return info.nPos + static_cast<LONG>(info.nPage);
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return info.nTrackPos;
        case SB_TOP:
            return info.nMin;
        case SB_BOTTOM:
            return info.nMax;
        default:
            return info.nPos;
    }
}

}  // namespace

void PlaceControls(TWin32Form& form) {
    for (const auto& control : form.Form.Controls()) {
        PlaceControl(form, NativeOf(*control));
    }
}

// The whole control in the client area; its top left corner where it is larger.
void ScrollIntoView(TWin32Form& form, HWND control) {
    RECT box{};
    GetWindowRect(control, &box);
    MapWindowPoints(nullptr, form.Window, reinterpret_cast<POINT*>(&box), 2);
    RECT client{};
    GetClientRect(form.Window, &client);
    const auto target = [](LONG scroll, LONG first, LONG last, LONG page) {
        return std::min(scroll + std::max(last - page, 0L), scroll + first);
    };
    if (box.left < 0 || box.right > client.right) {
        ScrollTo(form, SB_HORZ, target(form.Scroll.x, box.left, box.right, client.right));
    }
    if (box.top < 0 || box.bottom > client.bottom) {
        ScrollTo(form, SB_VERT, target(form.Scroll.y, box.top, box.bottom, client.bottom));
    }
}

// Scroll bars show while the client area is smaller than the controls' extent; the
// controls keep their places on the scrolled surface. Showing one bar narrows the client
// area for the other, so the bars are set twice.
void UpdateScrollBars(TWin32Form& native) {
    if (native.UpdatingScrollBars) {
        return;
    }
    native.UpdatingScrollBars = true;
    const SIZE extent = Extent(native);
    const POINT before = native.Scroll;
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{};
        GetClientRect(native.Window, &client);
        native.Scroll.x =
            SetScrollBar(native.Window, SB_HORZ, extent.cx, client.right, native.Scroll.x);
        native.Scroll.y =
            SetScrollBar(native.Window, SB_VERT, extent.cy, client.bottom, native.Scroll.y);
    }
    native.UpdatingScrollBars = false;
    if (before.x != native.Scroll.x || before.y != native.Scroll.y) {
        MoveSurface(native, before);
    }
}

void Scroll(TWin32Form& form, int bar, WORD request) {
    ScrollTo(form, bar, ScrollTarget(form.Window, bar, request));
}

// A notch scrolls the user's number of lines (characters sideways), or a page; a part of a
// notch scrolls that part, and what is left below a pixel waits for the next turn. The wheel
// turned away from the user scrolls up, tilted right it scrolls right.
void ScrollByWheel(TWin32Form& form, int bar, int delta) {
    auto info = Sized<SCROLLINFO>();
    info.fMask = SIF_POS | SIF_PAGE;
    GetScrollInfo(form.Window, bar, &info);
    UINT lines = kWheelLines;
    SystemParametersInfoW(bar == SB_HORZ ? SPI_GETWHEELSCROLLCHARS : SPI_GETWHEELSCROLLLINES, 0,
                          &lines, 0);
    const int notch =
        lines == WHEEL_PAGESCROLL
            ? static_cast<int>(info.nPage)
            : static_cast<int>(std::min(lines, kMostWheelLines)) * Scaled(kWheelLine, form.Dpi);
    LONG& remainder = bar == SB_HORZ ? form.WheelRemainder.x : form.WheelRemainder.y;
    remainder += (bar == SB_HORZ ? delta : -delta) * notch;
    const int pixels = remainder / WHEEL_DELTA;
    remainder -= pixels * WHEEL_DELTA;
    if (pixels != 0) {
        ScrollTo(form, bar, info.nPos + pixels);
    }
}

}  // namespace platform
