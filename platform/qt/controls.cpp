#include "platform/controls.h"

#include <QFontMetrics>

#include "platform/forms.h"
#include "platform/qt/widgets.h"

namespace platform {

namespace {

QWidget* Placed(QWidget* widget, const TForm& owner, const TControlProps& props) {
    widget->setObjectName(ToQString(props.Name));
    widget->setFont(ResolveFont(props.Font.value_or(owner.Font())));
    widget->setGeometry(props.Bounds.Left, props.Bounds.Top, props.Bounds.Width,
                        props.Bounds.Height);
    return widget;
}

// Captions sit at the top left of their box, as the form designer drew them.
QLabel* CaptionWidget(QLabel* label, const TControlProps& props) {
    label->setText(ToQString(props.Text));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    label->setContentsMargins(0, 0, 0, 0);
    return label;
}

QLineEdit* NewEdit(const TForm& owner, const TControlProps& props) {
    auto* edit = new TEditWidget(props.MaxLength, SurfaceOf(owner));
    edit->setText(ToQString(props.Text));
    Placed(edit, owner, props);
    return edit;
}

QLabel* NewLabel(const TForm& owner, const TControlProps& props) {
    auto* label = new TLabelWidget(SurfaceOf(owner));
    CaptionWidget(label, props);
    Placed(label, owner, props);
    label->ShowCaption(label->text());
    return label;
}

QLabel* NewStaticText(TControl& control, const TForm& owner, const TControlProps& props) {
    auto* text = CaptionWidget(new TStaticTextWidget(control, SurfaceOf(owner)), props);
    text->setWordWrap(true);
    Placed(text, owner, props);
    if (props.AutoSize) {
        const int captionWidth = QFontMetrics(text->font()).horizontalAdvance(text->text());
        text->resize(std::max(text->width(), captionWidth), text->height());
    }
    return text;
}

QPushButton* NewButton(TControl& control, const TForm& owner, const TControlProps& props) {
    auto* button = new TButtonWidget(control, SurfaceOf(owner));
    button->setText(ToQString(props.Text));
    button->setAutoDefault(false);
    Placed(button, owner, props);
    return button;
}

std::unique_ptr<TNativeControl> NativeOf(QWidget* widget) {
    return std::make_unique<TNativeControl>(widget);
}

}  // namespace

TControl::TControl(TForm& owner, std::unique_ptr<TNativeControl> native, const TControlProps& props)
    : owner_(owner), native_(std::move(native)), name_(props.Name), tabOrder_(props.TabOrder) {}

TControl::~TControl() = default;

bool TControl::Visible() const {
    const QWidget* widget = WidgetOf(*this);
    return widget->isVisibleTo(widget->parentWidget());
}

void TControl::SetVisible(bool visible) { WidgetOf(*this)->setVisible(visible); }

TBounds TControl::Bounds() const {
    const QRect box = WidgetOf(*this)->geometry();
    return {box.x(), box.y(), box.width(), box.height()};
}

bool TControl::TabStop() const { return (WidgetOf(*this)->focusPolicy() & Qt::TabFocus) != 0; }

bool TControl::CanFocus() const { return Visible() && WidgetOf(*this)->isEnabled(); }

void TControl::SetFocus(bool forward) {
    WidgetOf(*this)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TControl::SetHint(std::string_view hint) { WidgetOf(*this)->setToolTip(ToQString(hint)); }

void TControl::SetAccessibleDescription(std::string_view description) {
    WidgetOf(*this)->setAccessibleDescription(ToQString(description));
}

TEdit::TEdit(TForm& owner, const TControlProps& props)
    : TControl(owner, NativeOf(NewEdit(owner, props)), props) {}

std::string TEdit::Text() const {
    return static_cast<const QLineEdit*>(WidgetOf(*this))->text().toStdString();
}

void TEdit::SetText(std::string_view text) {
    static_cast<QLineEdit*>(WidgetOf(*this))->setText(ToQString(text));
}

TLabel::TLabel(TForm& owner, const TControlProps& props)
    : TControl(owner, NativeOf(NewLabel(owner, props)), props) {}

std::string TLabel::Caption() const {
    return static_cast<const QLabel*>(WidgetOf(*this))->text().toStdString();
}

void TLabel::SetCaption(std::string_view caption) {
    static_cast<TLabelWidget*>(WidgetOf(*this))->ShowCaption(ToQString(caption));
}

TStaticText::TStaticText(TForm& owner, const TControlProps& props)
    : TControl(owner, NativeOf(NewStaticText(*this, owner, props)), props) {}

std::string TStaticText::Caption() const {
    return static_cast<const QLabel*>(WidgetOf(*this))->text().toStdString();
}

void TStaticText::SetFocusControl(TControl& control) {
    static_cast<QLabel*>(WidgetOf(*this))->setBuddy(WidgetOf(control));
}

TButton::TButton(TForm& owner, const TControlProps& props)
    : TControl(owner, NativeOf(NewButton(*this, owner, props)), props) {
    QObject::connect(static_cast<QPushButton*>(WidgetOf(*this)), &QPushButton::clicked,
                     [this] { Application->Dispatch(OnClick, this); });
}

std::string TButton::Caption() const {
    return static_cast<const QPushButton*>(WidgetOf(*this))->text().toStdString();
}

void TButton::Click() { static_cast<QPushButton*>(WidgetOf(*this))->click(); }

}  // namespace platform
