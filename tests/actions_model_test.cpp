// A long random session of a user at the window, checked after every step against a small
// model of what the window must show. A failure names the seed and the step; set
// ACTIONS_MODEL_SEED to replay it.

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "calc/composition.h"
#include "calc/errors.h"
#include "calc/number_text.h"
#include "platform/regional.h"
#include "tests/window_fixture.h"

using window_test::TDialogSeen;

namespace {

// Drives the real window through a random sequence of typing, pasting, clearing, Calculate, Reset
// and locale switches, and applies the same action to a plain model after each. The model restates
// the form's rules but calls the calc functions for parsing, arithmetic and formatting, so it
// checks the window's behaviour rather than the numbers. After every step the dialog seen and a
// text snapshot of the controls are compared with what the model expects. One seeded engine makes
// all the choices, and the first mismatch ends the session with its seed, step and recent actions.
constexpr int kSteps = 2000;
constexpr std::uint64_t kDefaultSeed = 20240917;
constexpr std::size_t kColumnCount = 5;
const QString kTitle = QStringLiteral("Элементный состав");
const QString kNoDialog = QStringLiteral("[no dialog]");

/// The window as the rules say it must be.
struct TWindowModel {
    // The index is the element column, C to S, in all three arrays, and it is also the order in
    // which the counts reach CalcComposition.
    std::array<QString, kColumnCount> Entries{"0", "0", "0", "0", "0"};
    std::array<bool, kColumnCount> Shown{true, true, true, true, true};
    QString MolarMass;
    std::array<QString, kColumnCount> Fractions;
    std::string Separator = ",";
};

/// A dialog the model expects; an empty text is none.
struct TExpectedDialog {
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

TExpectedDialog ErrorBox(const QString& text) { return {text, QMessageBox::Critical}; }

// Everything that can refuse is decided before the model changes.
TExpectedDialog Calculate(TWindowModel& model) {
    std::array<double, kColumnCount> counts{};
    // Columns are read left to right and the first one refused decides the error box, so a later
    // bad entry is not mentioned. Hidden columns are read too; they still hold the "0" that hid
    // them.
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        try {
            counts[i] = calc::ParseCount(model.Entries[i].toStdString(), model.Separator);
        } catch (const calc::EConvertError&) {
            return ErrorBox(
                QStringLiteral("'%1' is not a valid floating point value.").arg(model.Entries[i]));
        } catch (const calc::EOverflow&) {
            return ErrorBox("Floating point overflow.");
        }
    }
    // The raw text is compared, not the value: "00" or " 0" in one column is enough to skip the
    // notice and go on to CalcComposition, which throws EInvalidOp when all counts are zero.
    if (std::ranges::all_of(model.Entries, [](const QString& text) { return text == "0"; })) {
        return {QStringLiteral("Введите значения"), QMessageBox::NoIcon};
    }
    calc::TComposition composition{};
    try {
        composition = calc::CalcComposition(counts);
    } catch (const calc::EInvalidOp&) {
        return ErrorBox("Invalid floating point operation.");
    } catch (const calc::EZeroDivide&) {
        return ErrorBox("Floating point division by zero.");
    } catch (const calc::EOverflow&) {
        return ErrorBox("Floating point overflow.");
    }
    // Uses the separator in force now. Results already shown are not formatted again when the
    // separator changes later.
    const auto format = [&model](double value, int precision, int digits) {
        return QString::fromStdString(calc::FormatFixed(value, precision, digits, model.Separator));
    };
    model.MolarMass = format(composition.MolarMass, 7, 0) + " гр/моль";
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        // Written for columns about to be hidden as well, because the snapshot lists a hidden
        // control with its text.
        model.Fractions[i] = format(composition.Fractions[i], 4, 2) + " %";
        if (model.Entries[i] == "0") {
            model.Shown[i] = false;
        }
    }
    return {};
}

// Entries go back to "0" and all columns reappear. The separator belongs to the locale, so it is
// carried over. The result texts become one space, which differs from the empty strings of a
// window not yet calculated or reset.
void Reset(TWindowModel& model) {
    const std::string separator = model.Separator;
    model = TWindowModel{};
    model.Separator = separator;
    model.MolarMass = " ";
    model.Fractions.fill(" ");
}

/// The model in the form of window_test::Snapshot, in the window's control order.
QString ExpectedSnapshot(const TForm1& form, const TWindowModel& model) {
    const std::array<QString, kColumnCount> letters{"C", "H", "O", "N", "S"};
    std::map<QString, std::pair<bool, QString>> controls{
        {"Label1", {true, model.MolarMass}},
        {"StaticText6", {true, QStringLiteral("Молярная масса соединения")}},
        {"Button1", {true, QStringLiteral("Выход")}},
        {"Button2", {true, QStringLiteral("Расчёт")}},
        {"Button3", {true, QStringLiteral("Сброс")}},
    };
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const bool shown = model.Shown[i];
        controls[QStringLiteral("Edit%1").arg(i + 1)] = {shown, model.Entries[i]};
        controls[QStringLiteral("StaticText%1").arg(i + 1)] = {shown, letters[i]};
        // Label1 is the molar mass, so the fractions start one number later: column 0 is Label2
        // and column 4 is Label6.
        controls[QStringLiteral("Label%1").arg(i + 2)] = {shown, model.Fractions[i]};
    }
    QStringList lines;
    for (const auto& control : form.Controls()) {
        const QString name = QString::fromStdString(control->Name());
        const auto found = controls.find(name);
        // A control the model does not know gets a line of its own, so adding one to the form
        // shows up as a difference instead of passing unnoticed.
        if (found == controls.end()) {
            lines << name + " not in the model";
            continue;
        }
        lines << QStringLiteral("%1 %2 '%3'")
                     .arg(name, found->second.first ? "shown" : "hidden", found->second.second);
    }
    return lines.join('\n');
}

// Empty when the dialog matches. Both sides are rendered to the same form and compared as text, so
// the fixed "[OK]" also checks that there is exactly that one button. The title is tested apart,
// since the rendered form leaves it out.
QString DialogMismatch(const TDialogSeen& seen, const TExpectedDialog& expected) {
    const QString wanted =
        expected.Text.isEmpty()
            ? QStringLiteral("none")
            : QStringLiteral("'%1' icon %2 [OK]").arg(expected.Text).arg(int(expected.Icon));
    const QString shown = seen.Title == kNoDialog ? QStringLiteral("none")
                                                  : QStringLiteral("'%1' icon %2 [%3]")
                                                        .arg(seen.Text)
                                                        .arg(int(seen.Icon))
                                                        .arg(seen.Buttons.join(','));
    const bool titleRight = seen.Title == kNoDialog || seen.Title == kTitle;
    if (wanted == shown && titleRight) {
        return {};
    }
    return QStringLiteral("dialog: window %1 titled '%2', model %3").arg(shown, seen.Title, wanted);
}

// Pairs lines by position. value() gives an empty string past the end, so surplus lines on either
// side are reported against nothing.
QString LineDifferences(const QString& actual, const QString& expected) {
    const QStringList actualLines = actual.split('\n');
    const QStringList expectedLines = expected.split('\n');
    QStringList differences;
    for (qsizetype i = 0; i < std::max(actualLines.size(), expectedLines.size()); ++i) {
        const QString window = actualLines.value(i);
        const QString model = expectedLines.value(i);
        if (window != model) {
            differences << QStringLiteral("window: %1\n model: %2").arg(window, model);
        }
    }
    return differences.join('\n');
}

class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : engine_(seed) {}
    // Plain modulo, so a seed replays the same session with any standard library.
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(engine_() % bound); }
    // The range must not be empty, as Below(0) would take a remainder by zero. The result refers
    // into the range, which has to outlive it.
    template <class Range>
    const auto& Of(const Range& range) {
        return range[Below(std::size(range))];
    }

private:
    // Each draw advances this one engine, so adding, removing or reordering draws anywhere changes
    // the session that a given seed replays.
    std::mt19937_64 engine_;
};

// Mostly counts a user means, zeros above all (they hide columns and lead to the notice),
// some texts that are not counts, and now and then any short mix of characters.
QString RandomText(TRandom& random) {
    // Repetition is the weighting: five of the 31 texts are exactly "0". "12345" is one character
    // over the entry's limit of four.
    static const QStringList counts{"0",    "0",   "0",   "0",    "0",    "1",    "2",    "6",
                                    "12",   "-1",  "+3",  "1,5",  "1.5",  ",5",   ".5",   ",125",
                                    "9999", "-12", "1e6", "9e99", "1E-2", "1e-9", " 7",   "7 ",
                                    " 0",   "0 ",  "00",  "0,0",  "-0",   "1e",   "12345"};
    static const QStringList nonCounts{",", ".", "e", "-", "о", "1 5", "x"};
    static const QString characters = QStringLiteral("00123456789,.+-eE xаоЗё");
    // Ten kinds in twelve pick a count, one a text that is no count, and one a mix of one to five
    // characters, again able to pass the limit.
    const std::size_t kind = random.Below(12);
    if (kind < 10) {
        return random.Of(counts);
    }
    if (kind == 10) {
        return random.Of(nonCounts);
    }
    QString text;
    const std::size_t length = 1 + random.Below(5);
    for (std::size_t i = 0; i < length; ++i) {
        text += characters.at(static_cast<qsizetype>(random.Below(characters.size())));
    }
    return text;
}

QString Quoted(const QString& text) { return '\'' + text + '\''; }

// Clicks the entry, selects its text or goes to its end, and types or pastes the text.
void Write(platform::TEdit& entry, const QString& text, bool atEnd, bool paste) {
    QTest::mouseClick(platform::WidgetOf(entry), Qt::LeftButton);
    if (atEnd) {
        window_test::PressKey(Qt::Key_End);
    } else {
        // Selecting everything makes the first key or the paste replace the old text. With an
        // empty text the selection is left standing, which the clear step uses for its Delete key.
        window_test::PressKey(Qt::Key_A, Qt::ControlModifier);
    }
    if (paste) {
        window_test::PasteText(text);
    } else {
        window_test::TypeText(text);
    }
}

// What the locale source answers; switched by the test with a locale change event.
std::string gLocaleName = "ru_RU";

// The name is set before the event goes out, so whoever asks the source while handling it gets the
// new one. sendEvent delivers at once, so the change has been handled on return.
void SwitchLocale(const std::string& name) {
    gLocaleName = name;
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(qApp, &change);
}

}  // namespace

class ActionsModelTest : public window_test::TWindowFixture {
    Q_OBJECT

private slots:
    void randomSessionMatchesModel();

private:
    // The column is 0 to 4 and is not checked. The order must stay that of the model's arrays.
    platform::TEdit& Entry(std::size_t column) {
        const std::array<platform::TEdit*, kColumnCount> entries{
            Form().Edit1, Form().Edit2, Form().Edit3, Form().Edit4, Form().Edit5};
        return *entries[column];
    }
};

void ActionsModelTest::randomSessionMatchesModel() {
    std::uint64_t seed = kDefaultSeed;
    // Unset or empty keeps the default seed. The text is read as decimal, so "0x10" fails the test
    // instead of running some other session.
    if (const QString given = qEnvironmentVariable("ACTIONS_MODEL_SEED"); !given.isEmpty()) {
        bool valid = false;
        seed = given.toULongLong(&valid);
        QVERIFY2(valid, "ACTIONS_MODEL_SEED must be a whole number");
    }
    TRandom random(seed);
    platform::SetLocaleNameSource([] { return gLocaleName; });
    SwitchLocale("ru_RU");
    // A new model assumes a comma, so the switch to ru_RU has to come first.
    TWindowModel model;
    std::deque<QString> recent;

    for (int step = 1; step <= kSteps; ++step) {
        std::vector<std::size_t> visible;
        for (std::size_t i = 0; i < kColumnCount; ++i) {
            if (model.Shown[i]) visible.push_back(i);
        }
        // Never empty: Calculate hides only columns at "0" and stops at the notice when all five
        // are. The column is drawn even for steps that make no use of it.
        const std::size_t column = random.Of(visible);
        platform::TEdit& entry = Entry(column);
        const QString entryName = QString::fromStdString(entry.Name());
        QString action;
        QStringList faults;
        TExpectedDialog expected;
        // Stands for "no dialog" unless Calculate replaces it, so the other steps are held to
        // showing none.
        TDialogSeen seen{kNoDialog, {}, QMessageBox::NoIcon, {}};
        // Out of 100: 52 write, 2 clear, 32 calculate, 7 reset and 7 switch the separator.
        const std::size_t choice = random.Below(100);
        if (choice < 52) {
            const QString text = RandomText(random);
            // Mostly over the whole text; at the end now and then, where the limit cuts.
            const bool paste = random.Below(3) == 0;
            const bool atEnd = random.Below(4) == 0;
            action = QStringLiteral("%1 %2 %3 %4")
                         .arg(paste ? "paste" : "type", Quoted(text),
                              atEnd ? "at the end of" : "over", entryName);
            Write(entry, text, atEnd, paste);
            // The entry keeps four characters however they arrive: "12" with "1,5" added at the
            // end becomes "121,".
            model.Entries[column] = ((atEnd ? model.Entries[column] : QString()) + text).left(4);
        } else if (choice < 54) {
            action = QStringLiteral("clear %1").arg(entryName);
            Write(entry, {}, false, false);
            window_test::PressKey(Qt::Key_Delete);
            model.Entries[column].clear();
        } else if (choice < 86) {
            action = QStringLiteral("Calculate");
            seen = RunExpectingDialog(
                [this] { QTest::mouseClick(platform::WidgetOf(*Form().Button2), Qt::LeftButton); });
            // Offscreen, no window manager gives the window back its activation.
            if (seen.Title != kNoDialog) {
                platform::WidgetOf(Form())->activateWindow();
                if (!QTest::qWaitForWindowActive(platform::WidgetOf(Form()))) {
                    faults << QStringLiteral("the window did not become active again");
                }
            }
            expected = Calculate(model);
        } else if (choice < 93) {
            action = QStringLiteral("Reset");
            QTest::mouseClick(platform::WidgetOf(*Form().Button3), Qt::LeftButton);
            Reset(model);
        } else {
            const bool toPoint = model.Separator == ",";
            action = QStringLiteral("separator %1").arg(toPoint ? "'.'" : "','");
            SwitchLocale(toPoint ? "en_US" : "ru_RU");
            // Entries and results keep their texts, so a "1,5" typed earlier is read with the new
            // separator at the next Calculate.
            model.Separator = toPoint ? "." : ",";
        }
        // Recorded before the checks, so a failing step is the last of the up to eight in the
        // history.
        recent.push_back(QStringLiteral("%1: %2").arg(step).arg(action));
        if (recent.size() > 8) recent.pop_front();

        if (const QString dialog = DialogMismatch(seen, expected); !dialog.isEmpty()) {
            faults << dialog;
        }
        faults << Watchdog().TakeUnexpected();
        const QString actual = window_test::Snapshot(Form());
        const QString wanted = ExpectedSnapshot(Form(), model);
        if (actual != wanted) {
            faults << LineDifferences(actual, wanted);
        }
        // currentTestFailed catches a check that failed inside a helper, which returns only from
        // that helper. Stopping here matters, since window and model have parted and later steps
        // would only repeat the difference.
        if (!faults.isEmpty() || QTest::currentTestFailed()) {
            QStringList history(recent.begin(), recent.end());
            // The numbers go in first and the free texts together in the last arg(), which fills
            // its markers in one pass, so a percent sign in a text is not taken for a marker.
            QFAIL(qPrintable(QStringLiteral("ACTIONS_MODEL_SEED=%1, step %2 of %3: %4\n%5\n"
                                            "last steps:\n%6")
                                 .arg(seed)
                                 .arg(step)
                                 .arg(kSteps)
                                 .arg(action, faults.join('\n'), history.join('\n'))));
        }
    }
}

WINDOW_TEST_MAIN(ActionsModelTest)
#include "actions_model_test.moc"
