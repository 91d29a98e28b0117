#pragma once

// The page's elements behind the layer's neutral classes: each is known by its id in
// page.js.

#include <string>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/web/page.h"

namespace platform {

class TNativeControl {
public:
    TNativeControl(int id, page::TKind kind, bool tabStop) : Id(id), Kind(kind), TabStop(tabStop) {}
    const int Id;
    const page::TKind Kind;
    const bool TabStop;
};

class TNativeForm {
public:
    int Id = 0;
    std::string Caption;
};

class TNativeApplication {};

/// The control of a page id, or null.
TControl* ControlOfId(int id);

}  // namespace platform
