#pragma once

// The window's icon as the value of X11's _NET_WM_ICON property, made at build time from the
// icon's PNGs: for each size its width, its height and its pixels as 0xAARRGGBB, not
// premultiplied, row by row.

#include <cstdint>
#include <span>

namespace platform {

extern const std::span<const std::uint32_t> WindowIconProperty;

}  // namespace platform
