// The three buttons as a user presses them: what Calculate shows or refuses, what Reset
// restores and that Exit closes the window.

#include <QSet>
#include <QTest>
#include <array>

#include "platform/regional.h"
#include "tests/window_fixture.h"

using window_test::Snapshot;
using window_test::TDialogSeen;
using window_test::TextOf;

namespace {

const QString kTitle = QStringLiteral("Элементный состав");
const QString kNotice = QStringLiteral("Введите значения");
const QString kNoDialog = QStringLiteral("[no dialog]");
constexpr std::array<char, 5> kLetters{'C', 'H', 'O', 'N', 'S'};

struct TColumn {
    platform::TEdit* Entry;
    platform::TStaticText* Letter;
    platform::TLabel* Fraction;
};

std::array<TColumn, 5> Columns(const TForm1& form) {
    return {{{form.Edit1, form.StaticText1, form.Label2},
             {form.Edit2, form.StaticText2, form.Label3},
             {form.Edit3, form.StaticText3, form.Label4},
             {form.Edit4, form.StaticText4, form.Label5},
             {form.Edit5, form.StaticText5, form.Label6}}};
}

void Click(const platform::TButton& button) {
    QTest::mouseClick(platform::WidgetOf(button), Qt::LeftButton);
}

// As a user would: only entries that differ are touched, an empty one is cleared.
void SetEntry(platform::TEdit& edit, const QString& text) {
    if (TextOf(edit) == text) {
        return;
    }
    if (text.isEmpty()) {
        QTest::mouseClick(platform::WidgetOf(edit), Qt::LeftButton);
        window_test::PressKey(Qt::Key_A, Qt::ControlModifier);
        window_test::PressKey(Qt::Key_Delete);
    } else {
        window_test::EnterText(edit, text);
    }
    QCOMPARE(TextOf(edit), text);
}

void UseLocale(const QString& locale) {
    platform::SetLocaleNameSource([name = locale.toStdString()] { return name; });
}

// Offscreen, no window manager gives the window back its activation when a box closes.
void Reactivate(QWidget* window) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void CheckDialog(const TDialogSeen& seen, const QString& text) {
    QCOMPARE(seen.Title, kTitle);
    QCOMPARE(seen.Text, text);
    QCOMPARE(seen.Icon, text == kNotice ? QMessageBox::NoIcon : QMessageBox::Critical);
    QCOMPARE(seen.Buttons, QStringList{"OK"});
}

}  // namespace

class ActionsTest : public window_test::TWindowFixture {
    Q_OBJECT

private slots:
    void calculate_data();
    void calculate();
    void zeroingVisibleEntriesGivesNotice_data() { calculate_data(); }
    void zeroingVisibleEntriesGivesNotice();
    void resetRestoresTheWindow_data() { calculate_data(); }
    void resetRestoresTheWindow();
    void exitClosesTheWindow();

private:
    void EnterRow();
    TDialogSeen Calculate();
};

void ActionsTest::calculate_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("molarMass");
    QTest::addColumn<QStringList>("fractions");
    QTest::addColumn<QString>("hidden");
    // A row with a dialog expects the window unchanged; one without, the results shown.
    // Entries and fractions are C|H|O|N|S.
    struct TCase {
        const char* Name;
        const char* Locale;
        const char* Entries;
        const char* Dialog;
        const char* MolarMass = "";
        const char* Fractions = "";
        const char* Hidden = "";
    };
    const char* invalidOp = "Invalid floating point operation.";
    const TCase cases[] = {
        {"start-up", "ru_RU", "0|0|0|0|0", "Введите значения"},
        {"glucose", "ru_RU", "6|12|6|0|0", "", "180", "39,99|6,73|53,28|0,00|0,00", "NS"},
        {"carbon only", "ru_RU", "1|0|0|0|0", "", "12", "100,00|0,00|0,00|0,00|0,00", "HONS"},
        {"ethanol", "ru_RU", "2|6|1|0|0", "", "46", "52,13|13,15|34,72|0,00|0,00", "NS"},
        {"all five", "ru_RU", "1|1|1|1|1", "", "75", "15,99|1,35|21,31|18,66|42,70", ""},
        {"negative count", "ru_RU", "1|-1|0|0|0", "", "11", "109,20|-9,18|0,00|0,00|0,00", "ONS"},
        // The zero fractions are -0 here and still show no sign.
        {"negative molar mass", "ru_RU", "1|-20|0|0|0", "", "-8", "-146,60|246,60|0,00|0,00|0,00",
         "ONS"},
        {"zero with a space stays shown", "ru_RU", " 7 | 0|0|0|0", "", "84",
         "100,00|0,00|0,00|0,00|0,00", "ONS"},
        {"molar mass beyond seven digits", "ru_RU", "1e6|0|0|0|0", "", "1,201E7",
         "100,00|0,00|0,00|0,00|0,00", "HONS"},
        {"point separator", "en_US", "1.5|3|0|0|0", "", "21", "85.60|14.40|0.00|0.00|0.00", "ONS"},
        {"00 is not 0", "ru_RU", "00|0|0|0|0", invalidOp},
        {"0,0 everywhere", "ru_RU", "0,0|0,0|0,0|0,0|0,0", invalidOp},
        {"space before a zero", "ru_RU", "0|0|0|0| 0", invalidOp},
        {"zero molar mass", "ru_RU", "1|0|,125|-1|0", "Floating point division by zero."},
        {"empty entry before the notice", "ru_RU", "|0|0|0|0",
         "'' is not a valid floating point value."},
        {"point with comma separator", "ru_RU", "1.5|0|0|0|0",
         "'1.5' is not a valid floating point value."},
        {"comma with point separator", "en_US", "1,5|0|0|0|0",
         "'1,5' is not a valid floating point value."},
        {"first bad entry reported", "ru_RU", "1|x|-|0|0",
         "'x' is not a valid floating point value."},
        {"Cyrillic letter", "ru_RU", "1|0|0|о|0", "'о' is not a valid floating point value."},
        {"conversion before the composition", "ru_RU", "1|0|,125|-1|e5",
         "'e5' is not a valid floating point value."},
    };
    for (const TCase& row : cases) {
        const QString fractions(row.Fractions);
        QTest::newRow(row.Name) << QString(row.Locale) << QString(row.Entries).split('|')
                                << QString(row.Dialog) << QString(row.MolarMass)
                                << (fractions.isEmpty() ? QStringList{} : fractions.split('|'))
                                << QString(row.Hidden);
    }
}

void ActionsTest::EnterRow() {
    QFETCH(QString, locale);
    QFETCH(QStringList, entries);
    UseLocale(locale);
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        SetEntry(*Columns(Form())[i].Entry, entries.at(static_cast<qsizetype>(i)));
    }
}

TDialogSeen ActionsTest::Calculate() {
    const TDialogSeen seen = RunExpectingDialog([this] { Click(*Form().Button2); });
    if (seen.Title != kNoDialog) {
        Reactivate(platform::WidgetOf(Form()));
    }
    return seen;
}

void ActionsTest::calculate() {
    QFETCH(QStringList, entries);
    QFETCH(QString, dialog);
    QFETCH(QString, molarMass);
    QFETCH(QStringList, fractions);
    QFETCH(QString, hidden);
    EnterRow();
    const QString before = Snapshot(Form());
    const TDialogSeen seen = Calculate();
    if (!dialog.isEmpty()) {
        CheckDialog(seen, dialog);
        QCOMPARE(Snapshot(Form()), before);
        return;
    }
    QCOMPARE(seen.Title, kNoDialog);
    QCOMPARE(TextOf(*Form().Label1), molarMass + " гр/моль");
    QSet<QString> hiddenNames;
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        const TColumn column = Columns(Form())[i];
        const auto row = static_cast<qsizetype>(i);
        QCOMPARE(TextOf(*column.Entry), entries.at(row));
        QCOMPARE(TextOf(*column.Fraction), fractions.at(row) + " %");
        if (hidden.contains(QChar(kLetters[i]))) {
            hiddenNames << QString::fromStdString(column.Entry->Name())
                        << QString::fromStdString(column.Letter->Name())
                        << QString::fromStdString(column.Fraction->Name());
        }
    }
    for (const auto& control : Form().Controls()) {
        const QString name = QString::fromStdString(control->Name());
        QVERIFY2(control->Visible() != hiddenNames.contains(name), qPrintable(name));
    }
    // Once more with the same entries: the hidden columns still count as zeros and stay
    // hidden, and nothing else moves.
    const QString after = Snapshot(Form());
    QCOMPARE(Calculate().Title, kNoDialog);
    QCOMPARE(Snapshot(Form()), after);
}

void ActionsTest::zeroingVisibleEntriesGivesNotice() {
    EnterRow();
    Calculate();
    for (const TColumn& column : Columns(Form())) {
        if (column.Entry->Visible()) {
            SetEntry(*column.Entry, "0");
        }
    }
    const QString before = Snapshot(Form());
    CheckDialog(Calculate(), kNotice);
    QCOMPARE(Snapshot(Form()), before);
}

void ActionsTest::resetRestoresTheWindow() {
    EnterRow();
    Calculate();
    Click(*Form().Button3);
    for (const auto& control : Form().Controls()) {
        const QString name = QString::fromStdString(control->Name());
        QVERIFY2(control->Visible(), qPrintable(name));
        if (const auto* edit = dynamic_cast<const platform::TEdit*>(control.get())) {
            QCOMPARE(TextOf(*edit), QStringLiteral("0"));
        } else if (const auto* label = dynamic_cast<const platform::TLabel*>(control.get())) {
            QCOMPARE(TextOf(*label), QStringLiteral(" "));
        }
    }
}

void ActionsTest::exitClosesTheWindow() {
    QVERIFY(platform::WidgetOf(Form())->isVisible());
    Click(*Form().Button1);
    QVERIFY(!platform::WidgetOf(Form())->isVisible());
}

WINDOW_TEST_MAIN(ActionsTest)
#include "actions_test.moc"
