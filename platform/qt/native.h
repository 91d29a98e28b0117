#pragma once

// The Qt objects behind the layer's neutral classes, for this layer's own code and for
// tests that must look at what Qt shows.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/native.h"

class QApplication;

namespace platform {

class TFormWindow;
class TSurface;

/// A widget on the form's surface, which owns it as Qt parents own their children.
class TQtControl : public TNativeControl {
public:
    explicit TQtControl(QWidget* widget) : Widget(widget) {}

    bool Visible() const override;
    void SetVisible(bool visible) override;
    void Focus(bool forward) override;
    int TextWidth(std::string_view text) const override;
    void SetWidth(int width) override;
    void SetHint(std::string_view hint) override;
    void SetAccessibleDescription(std::string_view description) override;
    /// Only a static text names another control.
    void NameByCaption(TNativeControl&) override {}

    QWidget* const Widget;
};

class TQtForm : public TNativeForm {
public:
    TQtForm(TForm& form, const TFormProps& props);
    ~TQtForm() override;

    void Show(bool startup) override;
    void Close(bool endsLoop) override;
    std::string Caption() const override;
    void Arrange(std::span<TNativeControl* const> tabOrder,
                 std::span<TNativeControl* const> beneath) override;
    int PopupMenu(std::span<const std::string> items) override;
    void Announce(std::string_view text) override;

    TForm& Form;
    std::unique_ptr<TFormWindow> Window;
    /// The client area, the parent of the controls; owned by the window.
    TSurface* Surface = nullptr;
    /// Made at the first announcement; owned by the surface.
    QWidget* Announcer = nullptr;
};

class TQtApplication : public TNativeApplication {
public:
    TQtApplication(TApplication& application, int& argc, char** argv);
    ~TQtApplication() override;

    void SetTitle(std::string_view title) override;
    void SetDesktopFileName(std::string_view id) override;
    int Run() override;

    std::unique_ptr<QApplication> Qt;
};

inline QWidget* WidgetOf(const TControl& control) {
    return static_cast<const TQtControl&>(control.Native()).Widget;
}
/// The form's top-level window.
QWidget* WidgetOf(const TForm& form);
/// The form's client area, the parent of its controls.
QWidget* SurfaceOf(const TForm& form);

/// Where the locale's name comes from. By default the environment, as the C library
/// reads it (LC_ALL, then LC_NUMERIC, then LANG); tests set their own. Reads again.
void SetLocaleNameSource(std::function<std::string()> source);

}  // namespace platform
