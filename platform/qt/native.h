#pragma once

// The Qt objects behind the layer's neutral classes, for this layer's own code and for
// tests that must look at what Qt shows.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/forms.h"

namespace platform {

class TFormWindow;
class TQtApplication;

class TNativeControl {
public:
    explicit TNativeControl(QWidget* widget) : Widget(widget) {}
    /// Owned by the form's surface, as Qt parents own their children.
    QWidget* const Widget;
};

class TNativeForm {
public:
    std::unique_ptr<TFormWindow> Window;
    QWidget* Surface = nullptr;
};

class TNativeApplication {
public:
    std::unique_ptr<TQtApplication> Qt;
};

inline QWidget* WidgetOf(const TControl& control) { return control.Native().Widget; }
/// The form's top-level window.
QWidget* WidgetOf(const TForm& form);
/// The form's client area, the parent of its controls.
inline QWidget* SurfaceOf(const TForm& form) { return form.Native().Surface; }

/// Where the locale's name comes from. By default the environment, as the C library
/// reads it (LC_ALL, then LC_NUMERIC, then LANG); tests set their own. Reads again.
void SetLocaleNameSource(std::function<std::string()> source);

}  // namespace platform
