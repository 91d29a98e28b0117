// The window as Qt shows it: its widgets, fonts, frame, scrolling and palette, the boxes as
// laid out, and the separator of the locales Qt reads. What the window does with keys,
// clicks and the separator's change is tested for every platform in tests/actions/.

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cfenv>
#include <stdexcept>
#include <string_view>

#include "platform/regional.h"
#include "tests/actions/design.h"
#include "tests/qt/qt_fixture.h"

using qt_test::TextOf;

namespace {

QString ClassOf(const platform::TControl& control) {
    if (dynamic_cast<const platform::TEdit*>(&control)) return "TEdit";
    if (dynamic_cast<const platform::TLabel*>(&control)) return "TLabel";
    if (dynamic_cast<const platform::TStaticText*>(&control)) return "TStaticText";
    if (dynamic_cast<const platform::TButton*>(&control)) return "TButton";
    return "?";
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// With CI=true a missing font fails fontsAreTahoma(); elsewhere that test is skipped.
bool TahomaRequired() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

// Darkness summed over `text` drawn black on white.
qint64 InkOf(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    // Eight spare pixels leave a margin of four on each side, so strokes that reach past the
    // advance width are counted too.
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8,
                 QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(4, 4 + metrics.ascent(), text);
    painter.end();
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // White adds 0 and black 255, so a grey edge pixel of 155 adds 100.
            ink += 255 - qGray(image.pixel(x, y));
        }
    }
    return ink;
}

// The leftmost column with dark ink in a widget's picture, inside its frame.
int LeftmostInk(QWidget* widget) {
    // Columns form the outer loop, so the first dark pixel found is the leftmost. Three pixels are
    // left out at each edge, and -1 means that no pixel had a lightness below 100.
    const QImage image = widget->grab().toImage();
    for (int x = 3; x < image.width() - 3; ++x) {
        for (int y = 3; y < image.height() - 3; ++y) {
            if (image.pixelColor(x, y).lightness() < 100) return x;
        }
    }
    return -1;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with the fixture's init() and
// cleanup() around each data row, so a test may change its form freely. What belongs to the
// process, such as the palette, the environment and the locale source, can outlast the row. Keep
// separatorFromTheEnvironment() before separatorFromLocales(), which installs a source of its own.
class WindowTest : public qt_test::TWindowFixture {
    Q_OBJECT

private slots:
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void fontsAreTahoma();
    void lettersLookBold();
    void windowFrame();
    void captionShowsWholeLinesOnly_data();
    void captionShowsWholeLinesOnly();
    void smallWindowScrolls();
    void errorBoxReportsTheFailure_data();
    void errorBoxReportsTheFailure();
    void errorBoxQuotesTextWithNul();
    void rightToLeftMarksKeepLeftToRight_data();
    void rightToLeftMarksKeepLeftToRight();
    void bidiControlsLeaveTheWordsInOrder_data();
    void bidiControlsLeaveTheWordsInOrder();
    void boxesReadAsTheirMessage();
    void cutResultShowsWholeInTooltip();
    void failureLeavesCleanFloatingPointStatus();
    void separatorFromTheEnvironment();
    void separatorFromLocales_data();
    void separatorFromLocales();
    void followsTheDesktopPalette();
    void boxesStandInTheScreenCentre_data();
    void boxesStandInTheScreenCentre();
    void lettersLookBoldAtEveryScale_data();
    void lettersLookBoldAtEveryScale();
};

void WindowTest::controlsAsDesigned_data() {
    QTest::addColumn<int>("index");
    for (int index = 0; index < actions::kDesignedControlCount; ++index) {
        // The tag is the control's name, which the test compares with the live control. newRow()
        // takes a C string, so Name must end in a zero byte.
        QTest::newRow(actions::kDesignedControls.at(static_cast<std::size_t>(index)).Name.data())
            << index;
    }
}

void WindowTest::controlsAsDesigned() {
    QFETCH(int, index);
    const actions::TDesignedControl& row =
        actions::kDesignedControls.at(static_cast<std::size_t>(index));
    // Compared first, as at() could throw on a form with fewer controls than the design.
    QCOMPARE(Form().Controls().size(), actions::kDesignedControls.size());
    const platform::TControl& control = *Form().Controls().at(static_cast<std::size_t>(index));
    QWidget* widget = platform::WidgetOf(control);
    QCOMPARE(QString::fromStdString(control.Name()), QString(QTest::currentDataTag()));
    QCOMPARE(widget->objectName(), QString(QTest::currentDataTag()));
    QCOMPARE(ClassOf(control), FromUtf8(row.ClassName()));
    QCOMPARE(widget->geometry(), QRect(row.Left, row.Top, row.Width, row.Height));
    // The surface is the parent, so the designed coordinates count from its corner and not from
    // the window's.
    QCOMPARE(widget->parentWidget(), platform::SurfaceOf(Form()));
    QCOMPARE(TextOf(control), FromUtf8(row.Text));
    // The design gives the height as a negative number: -13 there is a pixel size of 13 here.
    QCOMPARE(widget->font().pixelSize(), -row.FontHeight);
    QCOMPARE(widget->font().bold(), row.Bold);
    QCOMPARE(control.TabOrder(), row.TabOrder);
    QCOMPARE(control.TabStop(), row.TabStop());
    // focusPolicy() is a set of bits, and a widget that takes both Tab and clicks has more than
    // TabFocus set, so the one bit is tested.
    QCOMPARE((widget->focusPolicy() & Qt::TabFocus) != 0, row.TabStop());
    QVERIFY(control.Visible());
    QVERIFY(widget->isVisible());
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void WindowTest::fontsAreTahoma() {
    // QFontInfo names the face Qt really found, while QFont repeats the family that was asked for,
    // so a substitute shows up here.
    const QString family = QFontInfo(platform::WidgetOf(*Form().Edit1)->font()).family();
    if (family != QLatin1String("Tahoma") && !TahomaRequired()) {
        QSKIP("no Tahoma-metric font on this machine (Debian: fonts-wine)");
    }
    for (const auto& control : Form().Controls()) {
        QCOMPARE(QFontInfo(platform::WidgetOf(*control)->font()).family(),
                 QStringLiteral("Tahoma"));
        QCOMPARE(QFontInfo(platform::WidgetOf(*control)->font()).bold(),
                 platform::WidgetOf(*control)->font().bold());
    }
    // The molar-mass caption shows its first two words whole and nothing of the third.
    const QFontMetrics metrics(platform::WidgetOf(*Form().StaticText6)->font());
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("Молярная масса")), 97);
}

// Drawn, not flagged: a bold face whose outlines are regular would pass any font query.
void WindowTest::lettersLookBold() {
    const QFont bold = platform::WidgetOf(*Form().StaticText1)->font();
    QFont regular = bold;
    regular.setBold(false);
    const QString letters = QStringLiteral("C H O N S");
    const double ratio = double(InkOf(bold, letters)) / double(InkOf(regular, letters));
    qInfo("ink of bold letters / regular: %.2f", ratio);
    // With 10000 for the regular letters, the bold ones must exceed 12500.
    QVERIFY2(ratio > 1.25, qPrintable(QString::number(ratio)));
}

void WindowTest::windowFrame() {
    QWidget* window = platform::WidgetOf(Form());
    QCOMPARE(window->windowTitle(), QStringLiteral("Элементный состав"));
    QCOMPARE(QString::fromStdString(Form().Caption()), QStringLiteral("Элементный состав"));
    QCOMPARE(window->objectName(), QStringLiteral("Form1"));
    const Qt::WindowFlags flags = window->windowFlags();
    // The low bits hold the window type and the rest are hints, so the mask picks out the type
    // before it is compared.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    // CustomizeWindowHint turns off the default title bar hints, which leaves the title without
    // the menu and buttons checked below.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
        QVERIFY2(!flags.testFlag(absent), qPrintable(QString::number(absent, 16)));
    }
    QCOMPARE(window->frameGeometry().topLeft(), QPoint(457, 478));
    // The designed outer size where the frame is known, else the designed client area.
    if (window->frameGeometry().size() != window->size()) {
        QCOMPARE(window->frameGeometry().size(), QSize(500, 220));
    } else {
        QCOMPARE(window->size(), QSize(484, 181));
    }
    QCOMPARE(window->layoutDirection(), Qt::LeftToRight);
    QVERIFY(window->minimumSize().width() < 484 && window->maximumSize().width() > 500);
    const QImage surface = platform::SurfaceOf(Form())->grab().toImage();
    QCOMPARE(surface.pixelColor(5, 5),
             platform::SurfaceOf(Form())->palette().color(QPalette::Button));
    QCOMPARE(platform::WidgetOf(*Form().Label2)->palette().color(QPalette::WindowText),
             QApplication::palette().color(QPalette::WindowText));
}

void WindowTest::captionShowsWholeLinesOnly_data() {
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("as designed") << 13;
    QTest::newRow("wider font") << 15;
}

// Whatever the font, the one-line box shows the first line whole and not the top of the
// next: everything below the first line stays the form colour.
void WindowTest::captionShowsWholeLinesOnly() {
    QFETCH(int, pixelSize);
    QWidget* caption = platform::WidgetOf(*Form().StaticText6);
    QFont font = caption->font();
    font.setPixelSize(pixelSize);
    caption->setFont(font);
    const int lineHeight = QFontMetrics(font).height();
    // Makes sure the case can fail: one line fits and two do not. A line of 16 pixels, for
    // example, needs a box 17 to 31 pixels high.
    QVERIFY(lineHeight < caption->height() && 2 * lineHeight > caption->height());
    const QImage image = caption->grab().toImage();
    const QColor background = platform::SurfaceOf(Form())->palette().color(QPalette::Button);
    int inkInFirstLine = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == background) continue;
            QVERIFY2(y < lineHeight, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            ++inkInFirstLine;
        }
    }
    // A caption that drew nothing would pass the loop, so some ink is required.
    QVERIFY(inkInFirstLine > 0);
}

void WindowTest::smallWindowScrolls() {
    // The form's widget has to be a QScrollArea, since static_cast does not check it.
    auto* window = static_cast<QScrollArea*>(platform::WidgetOf(Form()));
    QVERIFY(!window->horizontalScrollBar()->isVisible());
    QVERIFY(!window->verticalScrollBar()->isVisible());
    window->resize(300, 100);
    // The bars appear once the resize has been processed, so the first check waits; the second bar
    // is then expected at once.
    QTRY_VERIFY(window->horizontalScrollBar()->isVisible());
    QVERIFY(window->verticalScrollBar()->isVisible());
    QCOMPARE(platform::WidgetOf(*Form().Edit5)->geometry(), QRect(400, 20, 50, 20));
    QCOMPARE(platform::WidgetOf(*Form().Button1)->geometry(), QRect(380, 140, 75, 25));
    window->horizontalScrollBar()->setValue(window->horizontalScrollBar()->maximum());
    // Positions are relative to the surface, which moves as a whole, so scrolling to the far end
    // leaves them unchanged.
    QCOMPARE(platform::WidgetOf(*Form().Edit5)->geometry(), QRect(400, 20, 50, 20));
}

// The rows fix when a full stop is added: after a Latin or Cyrillic letter, but not after a full
// stop, an exclamation mark or a space, nor to an empty message.
void WindowTest::errorBoxReportsTheFailure_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("full stop added") << "Floating point overflow"
                                     << "Floating point overflow.";
    QTest::newRow("no second full stop") << "Done."
                                         << "Done.";
    QTest::newRow("Cyrillic end") << "Ошибка"
                                  << "Ошибка.";
    QTest::newRow("quote end") << "'x' is not a valid floating point value"
                               << "'x' is not a valid floating point value.";
    // An exclamation mark has code 33 and a full stop 46, so it sorts below.
    QTest::newRow("ends below full stop") << "Stop!"
                                          << "Stop!";
    QTest::newRow("ends in space") << "Stop "
                                   << "Stop ";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("markup") << "'<b>x</b>' is not a valid floating point value"
                            << "'<b>x</b>' is not a valid floating point value.";
}

void WindowTest::errorBoxReportsTheFailure() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // Captured by value and left installed, since the button is clicked twice and has to throw
    // both times.
    Form().Button3->OnClick = [message](platform::TObject*) {
        throw std::runtime_error(message.toStdString());
    };
    int shownWidth = 0;
    int literalWidth = 0;
    // The first click measures the live label, which Qt names qt_msgbox_label; a description taken
    // of the box holds the text but not how it was drawn.
    Watchdog().Expect([&](QMessageBox& box) {
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        shownWidth = label->sizeHint().width();
        literalWidth = label->fontMetrics().horizontalAdvance(shown);
        box.buttons().front()->click();
    });
    Form().Button3->Click();
    // As laid out, so markup would show narrower than its characters.
    QVERIFY2(shownWidth >= literalWidth,
             qPrintable(QStringLiteral("%1 < %2").arg(shownWidth).arg(literalWidth)));
    const auto seen = RunExpectingDialog([this] { Form().Button3->Click(); });
    QCOMPARE(seen.Title, QStringLiteral("Элементный состав"));
    QCOMPARE(seen.Icon, QMessageBox::Critical);
    QCOMPARE(seen.Text, shown);
    QCOMPARE(seen.Buttons, QStringList{"OK"});
    // The loop goes on: the window still answers.
    const auto notice = RunExpectingDialog([this] { Form().Button2->Click(); });
    QCOMPARE(notice.Text, QStringLiteral("Введите значения"));
}

void WindowTest::errorBoxQuotesTextWithNul() {
    const QString withNul = QStringLiteral("1") + QChar(0) + QStringLiteral("2");
    // No entry is clicked first: a fresh window has to start with the focus in Edit1, as the next
    // comparison shows.
    qt_test::PasteText(withNul);
    QCOMPARE(QString::fromStdString(Form().Edit1->Text()), withNul);
    const auto seen = RunExpectingDialog([this] { Form().Button2->Click(); });
    QCOMPARE(seen.Text, "'" + withNul + "' is not a valid floating point value.");
}

void WindowTest::rightToLeftMarksKeepLeftToRight_data() {
    QTest::addColumn<QString>("mark");
    QTest::newRow("U+200F") << QStringLiteral("\u200F");
    QTest::newRow("U+202E") << QStringLiteral("\u202E");
}

// The marks stay in the text, but the entry and the box lay out their paragraph left to
// right: drawn as the same text behind a left-to-right mark is.
void WindowTest::rightToLeftMarksKeepLeftToRight() {
    QFETCH(QString, mark);
    qt_test::PasteText(mark + QStringLiteral("12"));
    QCOMPARE(QString::fromStdString(Form().Edit1->Text()), mark + QStringLiteral("12"));
    const int entryInk = LeftmostInk(platform::WidgetOf(*Form().Edit1));
    // LeftmostInk() starts at column 3, so 3 to 9 pass. Laid out from right to left, the digits
    // would stand at the far end of the entry.
    QVERIFY2(entryInk >= 0 && entryInk < 10, qPrintable(QString::number(entryInk)));
    QImage asShown;
    QImage leftToRight;
    Watchdog().Expect([&](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        asShown = label->grab().toImage();
        // Taken from the same label, so the mark in front is the one difference between the two
        // pictures.
        box.setText(QChar(0x200E) + box.text());
        leftToRight = label->grab().toImage();
        box.buttons().front()->click();
    });
    Form().Button2->Click();
    QVERIFY(Watchdog().Handled());
    // Two null images compare equal, so this check keeps the next one from passing on nothing.
    QVERIFY(!asShown.isNull());
    QVERIFY(asShown == leftToRight);
}

// The second column is the order in which the digits appear. The override U+202E reverses them, so
// 12 is drawn as 21, while the controls in the next three rows set a direction and leave a
// number's digits in order. The last row begins with U+2069, which ends an isolate: if the quote
// were wrapped in one, the override behind it could reach the words that follow.
void WindowTest::bidiControlsLeaveTheWordsInOrder_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("U+202E") << QStringLiteral("\u202E12") << QStringLiteral("21");
    QTest::newRow("U+200F") << QStringLiteral("\u200F12") << QStringLiteral("12");
    QTest::newRow("U+2067") << QStringLiteral("\u206712") << QStringLiteral("12");
    QTest::newRow("U+202B") << QStringLiteral("\u202B12") << QStringLiteral("12");
    QTest::newRow("U+2069 U+202E") << QStringLiteral("\u2069\u202E1") << QStringLiteral("1");
}

// The box's ink is that of the same words in plain order with the quote's digits as the
// entry's controls draw them, so nothing after the quote has been reordered.
void WindowTest::bidiControlsLeaveTheWordsInOrder() {
    QFETCH(QString, entry);
    QFETCH(QString, drawn);
    qt_test::PasteText(entry);
    QImage asShown;
    QImage inOrder;
    Watchdog().Expect([&](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        asShown = label->grab().toImage();
        label->setText("'" + drawn + "' is not a valid floating point value.");
        inOrder = label->grab().toImage();
        box.buttons().front()->click();
    });
    Form().Button2->Click();
    QVERIFY(Watchdog().Handled());
    QVERIFY(!asShown.isNull());
    QVERIFY(asShown == inOrder);
}

// Assistive technology reads the message without the marks that only lay it out, and the
// error box's icon by its meaning, which the notice, without one, lacks.
void WindowTest::boxesReadAsTheirMessage() {
    // Runs the action and returns the text label's accessible name, followed by that of a visible
    // picture. Filling a local from the handler works because the action does not return until the
    // box has closed.
    const auto read = [this](const std::function<void()>& action) {
        QStringList names;
        Watchdog().Expect([&](QMessageBox& box) {
            names << box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->accessibleName();
            for (const QLabel* label : box.findChildren<QLabel*>()) {
                if (label->isVisible() && !label->pixmap().isNull()) {
                    names << label->accessibleName();
                }
            }
            box.buttons().front()->click();
        });
        action();
        return names;
    };
    qt_test::PasteText(QStringLiteral("\u202E12"));
    QCOMPARE(read([this] { Form().Button2->Click(); }),
             (QStringList{"'\u202E12' is not a valid floating point value.", "Ошибка"}));
    // Clearing the entries makes the next press give the notice, whose list has one name because
    // it has no icon.
    Form().Button3->Click();
    QCOMPARE(read([this] { Form().Button2->Click(); }), QStringList{"Введите значения"});
}

void WindowTest::cutResultShowsWholeInTooltip() {
    for (platform::TEdit* edit :
         {Form().Edit1, Form().Edit2, Form().Edit3, Form().Edit4, Form().Edit5}) {
        edit->SetText("9999");
    }
    Form().Button2->Click();
    QWidget* molarMass = platform::WidgetOf(*Form().Label1);
    QCOMPARE(QString::fromStdString(Form().Label1->Caption()), QStringLiteral("750825 гр/моль"));
    // The label keeps its width of 90 pixels instead of growing, so the whole caption is found in
    // the tooltip.
    QCOMPARE(molarMass->geometry(), QRect(249, 100, 90, 20));
    QCOMPARE(molarMass->toolTip(), QStringLiteral("750825 гр/моль"));
    QCOMPARE(platform::WidgetOf(*Form().Label2)->toolTip(), QString());
    Form().Button3->Click();
    QCOMPARE(molarMass->toolTip(), QString());
}

void WindowTest::failureLeavesCleanFloatingPointStatus() {
    Form().Button3->OnClick = [](platform::TObject*) {
        // Raises the flags by hand, as a failed calculation might leave them, and then throws an
        // int, which no handler for std::exception would catch.
        std::feraiseexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
        throw 42;
    };
    // -1 tells a box that was never shown from one shown with the flags clear.
    int flagsWhileShown = -1;
    Watchdog().Expect([&](QMessageBox& box) {
        flagsWhileShown = std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
        box.buttons().front()->click();
    });
    Form().Button3->Click();
    QVERIFY(Watchdog().Handled());
    QCOMPARE(flagsWhileShown, 0);
}

void WindowTest::separatorFromTheEnvironment() {
    const QByteArray saved = qgetenv("LC_ALL");
    // LC_ALL takes precedence over LC_NUMERIC and LANG, so the machine's own settings do not
    // matter here.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(qApp, &change);
    QCOMPARE(QString::fromStdString(platform::DecimalSeparator()), QStringLiteral(","));
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication::sendEvent(qApp, &change);
    QCOMPARE(QString::fromStdString(platform::DecimalSeparator()), QStringLiteral("."));
    qputenv("LC_ALL", saved);
}

void WindowTest::separatorFromLocales_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("Russian") << "ru_RU.UTF-8"
                             << ",";
    QTest::newRow("German") << "de_DE"
                            << ",";
    QTest::newRow("English") << "en_US.UTF-8"
                             << ".";
    // This separator is U+066B, two bytes in UTF-8, so a separator has to be handled as a string
    // and not as one char.
    QTest::newRow("Arabic") << "ar_EG.UTF-8"
                            << "٫";
    QTest::newRow("C") << "C"
                       << ".";
    QTest::newRow("POSIX") << "POSIX"
                           << ".";
    QTest::newRow("unknown") << "xx_YY"
                             << ".";
}

void WindowTest::separatorFromLocales() {
    QFETCH(QString, locale);
    QFETCH(QString, separator);
    platform::SetLocaleNameSource([locale] { return locale.toStdString(); });
    QCOMPARE(QString::fromStdString(platform::DecimalSeparator()), separator);
}

// A dark desktop gets a dark form with light texts: the colours come from the palette.
void WindowTest::followsTheDesktopPalette() {
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Button, QColor(40, 42, 46));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    QApplication::processEvents();
    const QImage surface = platform::SurfaceOf(Form())->grab().toImage();
    const QImage letter = platform::WidgetOf(*Form().StaticText1)->grab().toImage();
    // Put back before the first comparison, because a failed one returns and the palette is shared
    // by the whole application.
    QApplication::setPalette(saved);
    QApplication::processEvents();
    QCOMPARE(surface.pixelColor(5, 5), QColor(40, 42, 46));
    bool lightInk = false;
    for (int y = 0; y < letter.height() && !lightInk; ++y) {
        for (int x = 0; x < letter.width() && !lightInk; ++x) {
            // The text colour has a lightness of 230 and the form's, (40 + 46) / 2, one of 43, so
            // 200 is reached by letter strokes and not by the background.
            lightInk = letter.pixelColor(x, y).lightness() > 200;
        }
    }
    QVERIFY2(lightInk, "the letter is not drawn in the palette's window text colour");
}

// A zero leads to the notice, while x is not a number and leads to the error box.
void WindowTest::boxesStandInTheScreenCentre_data() {
    QTest::addColumn<QString>("carbon");
    QTest::newRow("the notice") << "0";
    QTest::newRow("an error box") << "x";
}

// Centred on the screen, not over the window, which stands off the screen's middle.
void WindowTest::boxesStandInTheScreenCentre() {
    QFETCH(QString, carbon);
    Form().Edit1->SetText(carbon.toStdString());
    QRect box;
    Watchdog().Expect([&](QMessageBox& shown) {
        box = shown.frameGeometry();
        shown.buttons().front()->click();
    });
    Form().Button2->Click();
    QVERIFY(Watchdog().Handled());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint off = box.center() - screen.center();
    // QRect::center() drops half pixels: columns 0 to 799 have their centre at 399 and not 399.5.
    // One pixel of difference is therefore allowed.
    QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
             qPrintable(QStringLiteral("box %1,%2 %3x%4 on a screen of %5x%6")
                            .arg(box.x())
                            .arg(box.y())
                            .arg(box.width())
                            .arg(box.height())
                            .arg(screen.width())
                            .arg(screen.height())));
}

void WindowTest::lettersLookBoldAtEveryScale_data() {
    QTest::addColumn<qreal>("scale");
    QTest::newRow("1") << qreal(1);
    QTest::newRow("1.5") << qreal(1.5);
    QTest::newRow("2") << qreal(2);
}

// The letters as their widgets draw them at the scale, against the same widgets drawn in
// the regular face.
void WindowTest::lettersLookBoldAtEveryScale() {
    QFETCH(qreal, scale);
    const auto inkOfLetters = [&] {
        qint64 ink = 0;
        for (platform::TStaticText* letter :
             {Form().StaticText1, Form().StaticText2, Form().StaticText3, Form().StaticText4,
              Form().StaticText5}) {
            QWidget* widget = platform::WidgetOf(*letter);
            // Sized in device pixels: a widget of 20 by 20 at 1.5 gets an image of 30 by 30, and
            // the pixel ratio makes the painter fill it.
            QImage image(widget->size() * scale, QImage::Format_Grayscale8);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            // DrawChildren without DrawWindowBackground leaves the white fill in place, so the
            // form's colour is not counted as ink.
            widget->render(&image, {}, {}, QWidget::DrawChildren);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    ink += 255 - qGray(image.pixel(x, y));
                }
            }
        }
        return ink;
    };
    // Measured before the loop below changes the fonts of the same widgets.
    const qint64 bold = inkOfLetters();
    for (platform::TStaticText* letter :
         {Form().StaticText1, Form().StaticText2, Form().StaticText3, Form().StaticText4,
          Form().StaticText5}) {
        QFont regular = platform::WidgetOf(*letter)->font();
        regular.setBold(false);
        platform::WidgetOf(*letter)->setFont(regular);
    }
    // The second measurement runs over the widgets in their regular face; a ratio of 1.35 means
    // 13500 against 10000.
    const double ratio = double(bold) / double(inkOfLetters());
    qInfo("ink of bold letters / regular at %.1fx: %.2f", scale, ratio);
    QVERIFY2(ratio > 1.35, qPrintable(QString::number(ratio)));
}

// The macro's main() makes the application before the test object, whose watchdog starts a QTimer
// and so needs an application. The moc file is included below because the class is declared in
// this source file.
WINDOW_TEST_MAIN(WindowTest)
#include "window_test.moc"
