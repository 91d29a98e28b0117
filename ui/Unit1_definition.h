#pragma once

#include <array>
#include <cstddef>

#include "platform/forms.h"
#include "ui/Unit1.h"

/// One control for each of TForm1's published control fields.
inline constexpr std::size_t Form1ControlCount = 20;

/// The window as designed: the form and its controls in their order of creation.
extern const platform::TFormProps Form1Props;
extern const std::array<platform::TControlDef<TForm1>, Form1ControlCount> Form1Controls;
