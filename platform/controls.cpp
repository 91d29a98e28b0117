#include "platform/controls.h"

#include <QFontMetrics>

#include "platform/forms.h"
#include "platform/widgets.h"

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
    auto* edit = new TEditWidget(owner.Surface());
    edit->setText(ToQString(props.Text));
    if (props.MaxLength > 0) {
        edit->setMaxLength(props.MaxLength);
    }
    Placed(edit, owner, props);
    return edit;
}

QLabel* NewLabel(const TForm& owner, const TControlProps& props) {
    auto* label = CaptionWidget(new QLabel(owner.Surface()), props);
    Placed(label, owner, props);
    return label;
}

QLabel* NewStaticText(TControl& control, const TForm& owner, const TControlProps& props) {
    auto* text = CaptionWidget(new TStaticTextWidget(control, owner.Surface()), props);
    text->setWordWrap(true);
    Placed(text, owner, props);
    if (props.AutoSize) {
        const int captionWidth = QFontMetrics(text->font()).horizontalAdvance(text->text());
        text->resize(std::max(text->width(), captionWidth), text->height());
    }
    return text;
}

QPushButton* NewButton(TControl& control, const TForm& owner, const TControlProps& props) {
    auto* button = new TButtonWidget(control, owner.Surface());
    button->setText(ToQString(props.Text));
    button->setAutoDefault(false);
    Placed(button, owner, props);
    return button;
}

}  // namespace

TControl::TControl(TForm& owner, QWidget* widget, const TControlProps& props)
    : owner_(owner), widget_(widget), name_(props.Name), tabOrder_(props.TabOrder) {}

bool TControl::Visible() const { return widget_->isVisibleTo(widget_->parentWidget()); }

void TControl::SetVisible(bool visible) { widget_->setVisible(visible); }

TBounds TControl::Bounds() const {
    const QRect box = widget_->geometry();
    return {box.x(), box.y(), box.width(), box.height()};
}

bool TControl::TabStop() const { return (widget_->focusPolicy() & Qt::TabFocus) != 0; }

void TControl::SetHint(std::string_view hint) { widget_->setToolTip(ToQString(hint)); }

void TControl::SetAccessibleDescription(std::string_view description) {
    widget_->setAccessibleDescription(ToQString(description));
}

TEdit::TEdit(TForm& owner, const TControlProps& props)
    : TControl(owner, NewEdit(owner, props), props) {}

std::string TEdit::Text() const {
    return static_cast<const QLineEdit*>(Widget())->text().toStdString();
}

void TEdit::SetText(std::string_view text) {
    static_cast<QLineEdit*>(Widget())->setText(ToQString(text));
}

TLabel::TLabel(TForm& owner, const TControlProps& props)
    : TControl(owner, NewLabel(owner, props), props) {}

std::string TLabel::Caption() const {
    return static_cast<const QLabel*>(Widget())->text().toStdString();
}

void TLabel::SetCaption(std::string_view caption) {
    static_cast<QLabel*>(Widget())->setText(ToQString(caption));
}

TStaticText::TStaticText(TForm& owner, const TControlProps& props)
    : TControl(owner, NewStaticText(*this, owner, props), props) {}

std::string TStaticText::Caption() const {
    return static_cast<const QLabel*>(Widget())->text().toStdString();
}

void TStaticText::SetFocusControl(TControl& control) {
    static_cast<QLabel*>(Widget())->setBuddy(control.Widget());
}

TButton::TButton(TForm& owner, const TControlProps& props)
    : TControl(owner, NewButton(*this, owner, props), props) {
    QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked,
                     [this] { Application->Dispatch(OnClick, this); });
}

std::string TButton::Caption() const {
    return static_cast<const QPushButton*>(Widget())->text().toStdString();
}

void TButton::Click() { static_cast<QPushButton*>(Widget())->click(); }

}  // namespace platform
