#include "platform/forms.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <exception>
#include <ranges>

#include "platform/dialogs.h"
#include "platform/regional.h"
#include "platform/widgets.h"

namespace platform {

TApplication* Application = nullptr;

namespace {

// Every form alive, owned by the application or not, in the order of creation.
std::vector<TForm*>& LiveForms() {
    static std::vector<TForm*> forms;
    return forms;
}

}  // namespace

TForm::TForm(const TFormProps& props)
    : font_(props.Font),
      window_(std::make_unique<TFormWindow>(props.Width, props.Height)),
      surface_(new TSurface) {
    // The first form's font becomes the application's, so that no widget lays out its text
    // in a default font that the window never shows; that font alone costs start-up time.
    const QFont font = ResolveFont(props.Font);
    if (LiveForms().empty()) {
        QApplication::setFont(font);
    }
    window_->setObjectName(ToQString(props.Name));
    window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window_->setWindowTitle(ToQString(props.Caption));
    window_->setLayoutDirection(Qt::LeftToRight);
    window_->setFont(font);
    window_->setFrameShape(QFrame::NoFrame);
    window_->setFocusPolicy(Qt::NoFocus);
    window_->setWidgetResizable(true);
    window_->setWidget(surface_);
    window_->move(props.Left, props.Top);
    window_->resize(props.ClientWidth, props.ClientHeight);
    LiveForms().push_back(this);
}

TForm::~TForm() { std::erase(LiveForms(), this); }

void TForm::Show() {
    const auto firstTabStop = std::ranges::find_if(tabOrder_, [](const TControl* control) {
        return control->TabStop() && control->Visible();
    });
    if (firstTabStop != tabOrder_.end()) {
        (*firstTabStop)->Widget()->setFocus(Qt::ActiveWindowFocusReason);
    }
    window_->show();
}

void TForm::Close() { window_->close(); }

std::string TForm::Caption() const { return window_->windowTitle().toStdString(); }

QWidget* TForm::Widget() const { return window_.get(); }

void TForm::SelectNext(const TControl& current, bool forward) {
    const auto at = std::ranges::find(tabOrder_, &current);
    if (at == tabOrder_.end()) {
        return;
    }
    const std::size_t count = tabOrder_.size();
    const std::size_t from = static_cast<std::size_t>(at - tabOrder_.begin());
    for (std::size_t step = 1; step < count; ++step) {
        TControl* next = tabOrder_[(from + (forward ? step : count - step)) % count];
        if (next->Visible() && next->Widget()->isEnabled()) {
            next->Widget()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TForm::Adopt(std::unique_ptr<TControl> control) { controls_.push_back(std::move(control)); }

// Tab order, stacking (labels beneath the controls with windows of their own) and the
// scroll range, which is the extent of the controls.
void TForm::ArrangeControls() {
    QSize extent;
    for (const auto& control : controls_) {
        const QRect box = control->Widget()->geometry();
        extent = extent.expandedTo(QSize(box.x() + box.width(), box.y() + box.height()));
        if (control->TabOrder() >= 0) {
            tabOrder_.push_back(control.get());
        }
    }
    for (const auto& control : std::ranges::reverse_view(controls_)) {
        if (control->TabOrder() < 0) {
            control->Widget()->lower();
        }
    }
    std::ranges::stable_sort(tabOrder_, {}, &TControl::TabOrder);
    for (std::size_t i = 1; i < tabOrder_.size(); ++i) {
        QWidget::setTabOrder(tabOrder_[i - 1]->Widget(), tabOrder_[i]->Widget());
    }
    surface_->setMinimumSize(extent);
}

class TApplication::TQtApplication : public QApplication {
public:
    using QApplication::QApplication;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LocaleChange && Application != nullptr) {
            Application->RegionalSettingsChanged();
        }
        return QApplication::event(event);
    }
};

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<TQtApplication>(argc, argv)) {
    Application = this;
    ReadRegionalSettings();
    WatchTerminationRequests(qt_.get(), [this] {
        if (MainForm() != nullptr) {
            MainForm()->Close();
        }
    });
}

TApplication::~TApplication() {
    forms_.clear();
    Application = nullptr;
}

void TApplication::SetTitle(std::string_view title) {
    title_ = title;
    QGuiApplication::setApplicationDisplayName(ToQString(title));
}

void TApplication::SetDesktopFileName(std::string_view id) {
    QGuiApplication::setDesktopFileName(ToQString(id));
}

int TApplication::Run() {
    if (MainForm() != nullptr) {
        MainForm()->Show();
    }
    return QApplication::exec();
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender) noexcept {
    if (!handler) {
        return;
    }
    try {
        handler(sender);
    } catch (const std::exception& failure) {
        HandleException(failure.what());
    } catch (...) {
        HandleException({});
    }
}

void TApplication::RegionalSettingsChanged() {
    ReadRegionalSettings();
    for (TForm* form : LiveForms()) {
        Dispatch(form->OnRegionalSettingsChange, form);
    }
}

void TApplication::HandleException(std::string_view message) {
    if (OnException) {
        OnException(message);
    } else {
        ShowErrorBox(message);
    }
}

}  // namespace platform
