#pragma once

#include <array>

#include "platform/forms.h"
#include "ui/Unit1.h"

/// The window as designed: the form and its twenty controls in their order of creation.
extern const platform::TFormProps Form1Props;
extern const std::array<platform::TControlDef<TForm1>, 20> Form1Controls;
