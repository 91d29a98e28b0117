// The native interface's functions on the in-memory platform: the application, which has no
// event loop (a test hands the input over itself), the boxes, recorded and closed at once,
// and the regional settings and the clipboard, which the test reads and sets.

#include "platform/headless/native.h"

namespace platform {

namespace {

class THeadlessApplication final : public TNativeApplication {
public:
    void SetTitle(std::string_view title) override { headless::Desktop().Title = title; }
    void SetDesktopFileName(std::string_view id) override {
        headless::Desktop().DesktopFileName = id;
    }
    // Nothing is queued: every event is handed over by the test as it happens.
    int Run() override { return 0; }
};

}  // namespace

std::unique_ptr<TNativeApplication> NewNativeApplication(TApplication&, int&, char**) {
    return std::make_unique<THeadlessApplication>();
}

std::unique_ptr<TNativeForm> NewNativeForm(TForm& form, const TFormProps& props) {
    return std::make_unique<headless::THeadlessForm>(form, props);
}

std::unique_ptr<TNativeControl> NewNativeControl(TControl& control, TControlKind kind,
                                                 const TControlProps& props) {
    return std::make_unique<headless::THeadlessControl>(control, kind, props);
}

void ShowMessageBox(TMessageKind kind, std::string_view title, const TMessageText& text,
                    const TForm* owner) {
    headless::Desktop().Boxes.push_back(
        {kind, std::string(title), std::string(text.Shown), std::string(text.Message), owner});
}

std::string SystemDecimalSeparator() { return headless::Desktop().Separator; }

void SetClipboardText(std::string_view text) { headless::Desktop().Clipboard = text; }

namespace headless {

TDesktop& Desktop() {
    static TDesktop desktop;
    return desktop;
}

THeadlessControl& NativeOf(const TControl& control) {
    return static_cast<THeadlessControl&>(control.Native());
}

THeadlessForm& NativeOf(const TForm& form) { return static_cast<THeadlessForm&>(form.Native()); }

}  // namespace headless

}  // namespace platform
