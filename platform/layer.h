#pragma once

// What the neutral part of the layer shares with each platform's implementation; nothing
// outside platform/ includes this.

#include <vector>

#include "platform/forms.h"

namespace platform {

/// Every form alive, owned by the application or not, in the order of creation.
std::vector<TForm*>& LiveForms();

}  // namespace platform
