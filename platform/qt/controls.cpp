/*
 * Builds the Qt widget behind each control of a form and answers the layer's calls by reading or
 * changing that widget. NewNativeControl picks a wrapper class by kind; its constructor makes the
 * widget on the owner form's surface, letters it and has Placed give it name, font and box. From
 * then on the wrappers reach it through the base's Widget pointer, cast back to the type the
 * constructor made. No text is cached: Text() asks the widget each time.
 */
#include <QFontMetrics>

#include "platform/forms.h"
#include "platform/native.h"
#include "platform/qt/widgets.h"

namespace platform {

namespace {

QWidget* Placed(QWidget* widget, const TForm& owner, const TControlProps& props) {
    widget->setObjectName(ToQString(props.Name));
    // The form's font is read once, here, so a control without its own does not follow a later
    // change.
    widget->setFont(ResolveFont(props.Font.value_or(owner.Font())));
    // Relative to the parent widget, which is the form's surface, not the screen.
    widget->setGeometry(props.Bounds.Left, props.Bounds.Top, props.Bounds.Width,
                        props.Bounds.Height);
    return widget;
}

// Captions sit at the top left of their box, as the form designer drew them.
QLabel* CaptionWidget(QLabel* label, const TControlProps& props) {
    label->setText(ToQString(props.Text));
    // Left to guess, QLabel would render a caption such as "<b>x</b>" as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps Tab and clicks away; setFocus() ignores the policy, so Focus() can still reach a
    // caption.
    label->setFocusPolicy(Qt::NoFocus);
    label->setContentsMargins(0, 0, 0, 0);
    return label;
}

class TQtEdit : public TQtControl {
public:
    TQtEdit(TControl& control, const TForm& owner, const TControlProps& props)
        : TQtControl(new TEditWidget(control, SurfaceOf(owner))) {
        Edit()->setText(ToQString(props.Text));
        Placed(Widget, owner, props);
    }
    std::string Text() const override { return Edit()->text().toStdString(); }
    // QLineEdit's setText also drops the selection and the undo history and puts the caret at the
    // end.
    void SetText(std::string_view text) override { Edit()->setText(ToQString(text)); }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(Widget); }
};

class TQtLabel : public TQtControl {
public:
    TQtLabel(const TForm& owner, const TControlProps& props)
        : TQtControl(new QLabel(SurfaceOf(owner))) {
        CaptionWidget(Label(), props);
        Placed(Widget, owner, props);
    }
    std::string Text() const override { return Label()->text().toStdString(); }
    void SetText(std::string_view text) override { Label()->setText(ToQString(text)); }

private:
    QLabel* Label() const { return static_cast<QLabel*>(Widget); }
};

class TQtStaticText : public TQtControl {
public:
    TQtStaticText(TControl& control, const TForm& owner, const TControlProps& props)
        : TQtControl(CaptionWidget(new TStaticTextWidget(control, SurfaceOf(owner)), props)) {
        // Wraps within the designed width; the box does not grow, so lines beyond its height are
        // cut off.
        Caption()->setWordWrap(true);
        Placed(Widget, owner, props);
    }
    std::string Text() const override { return Caption()->text().toStdString(); }
    void SetText(std::string_view text) override { Caption()->setText(ToQString(text)); }
    void NameByCaption(TNativeControl& control) override {
        // The cast needs a control made by this platform.
        Caption()->setBuddy(static_cast<TQtControl&>(control).Widget);
    }

private:
    QLabel* Caption() const { return static_cast<QLabel*>(Widget); }
};

class TQtButton : public TQtControl {
public:
    TQtButton(TControl& control, const TForm& owner, const TControlProps& props)
        : TQtControl(new TButtonWidget(control, SurfaceOf(owner))) {
        Button()->setText(ToQString(props.Text));
        // In a dialog Qt lets an auto-default button answer Enter; here HandleKey decides that.
        Button()->setAutoDefault(false);
        Placed(Widget, owner, props);
        // `control` is held by reference and cast unchecked, so it must be a TButton that outlives
        // the widget's clicks.
        QObject::connect(Button(), &QPushButton::clicked,
                         [&control] { static_cast<TButton&>(control).Click(); });
    }
    std::string Text() const override { return Button()->text().toStdString(); }
    void SetText(std::string_view text) override { Button()->setText(ToQString(text)); }

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(Widget); }
};

}  // namespace

// isVisible() would be false until the window shows; this asks only whether the control itself is
// hidden.
bool TQtControl::Visible() const { return Widget->isVisibleTo(Widget->parentWidget()); }

void TQtControl::SetVisible(bool visible) { Widget->setVisible(visible); }

void TQtControl::Focus(bool forward) {
    // The reason matters: QLineEdit selects its whole text for these two.
    Widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

int TQtControl::TextWidth(std::string_view text) const {
    return QFontMetrics(Widget->font()).horizontalAdvance(ToQString(text));
}

// Place and height stay: a box at 8, 10 sized 50 by 17 becomes 80 by 17 at 8, 10 after
// SetWidth(80).
void TQtControl::SetWidth(int width) { Widget->resize(width, Widget->height()); }

void TQtControl::SetHint(std::string_view hint) { Widget->setToolTip(ToQString(hint)); }

void TQtControl::SetAccessibleDescription(std::string_view description) {
    Widget->setAccessibleDescription(ToQString(description));
}

std::unique_ptr<TNativeControl> NewNativeControl(TControl& control, TControlKind kind,
                                                 const TControlProps& props) {
    const TForm& owner = control.Owner();
    switch (kind) {
        case TControlKind::Edit:
            return std::make_unique<TQtEdit>(control, owner, props);
        case TControlKind::Label:
            return std::make_unique<TQtLabel>(owner, props);
        case TControlKind::StaticText:
            return std::make_unique<TQtStaticText>(control, owner, props);
        case TControlKind::Button:
            return std::make_unique<TQtButton>(control, owner, props);
    }
    // Reached only by a value outside the enumeration.
    return nullptr;
}

}  // namespace platform
