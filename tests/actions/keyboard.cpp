// Where the keys and the mouse put the focus, what Enter and Space press, and the keys that
// close the notice.

#include <string>
#include <string_view>
#include <vector>

#include "tests/actions/steps.h"

namespace actions {

namespace {

std::string_view KeyName(TKey key) {
    switch (key) {
        case TKey::Tab:
            return "Tab";
        case TKey::Enter:
            return "Enter";
        case TKey::KeypadEnter:
            return "keypad Enter";
        case TKey::Space:
            return "Space";
        case TKey::Escape:
            return "Esc";
        case TKey::Left:
            return "Left";
        case TKey::Right:
            return "Right";
        case TKey::Up:
            return "Up";
        case TKey::Down:
            return "Down";
        case TKey::Home:
            return "Home";
        case TKey::End:
            return "End";
        case TKey::Delete:
            return "Delete";
        case TKey::C:
            return "C";
    }
    return "?";
}

std::string PressName(TKey key, TModifier modifier) {
    switch (modifier) {
        case TModifier::None:
            break;
        case TModifier::Shift:
            return "Shift+" + std::string(KeyName(key));
        case TModifier::Control:
            return "Ctrl+" + std::string(KeyName(key));
        case TModifier::Alt:
            return "Alt+" + std::string(KeyName(key));
    }
    return std::string(KeyName(key));
}

void ExpectFocus(TActionDriver& driver, TReport& report, std::string_view when,
                 std::string_view control) {
    report.Expect(std::string("focus ") + std::string(when), driver.Focused(), control);
}

// At start-up the carbon entry has the focus and its "0" selected: typing replaces it.
void CheckStartUp(TActionDriver& driver, TReport& report) {
    ExpectFocus(driver, report, "at start-up", "Edit1");
    report.Expect("selected at start-up", driver.SelectedText("Edit1"), "0");
    driver.Type("12");
    report.Expect("Edit1 after typing 12", driver.Text("Edit1"), "12");
}

// Forward names the focus after each Tab from Edit1, round to Edit1; Shift+Tab walks back.
struct TTabRow {
    std::string_view Name;
    std::vector<std::string_view> Hidden;
    std::vector<std::string_view> Forward;
};

const std::vector<TTabRow>& TabRows() {
    static const std::vector<TTabRow> rows{
        {"all shown",
         {},
         {"Button1", "Edit2", "Edit3", "Edit4", "Edit5", "Button2", "Button3", "Edit1"}},
        {"Button1, Edit3 and Edit4 hidden",
         {"Button1", "Edit3", "Edit4"},
         {"Edit2", "Edit5", "Button2", "Button3", "Edit1"}},
        {"Edit3 and Button2 hidden",
         {"Edit3", "Button2"},
         {"Button1", "Edit2", "Edit4", "Edit5", "Button3", "Edit1"}},
    };
    return rows;
}

void CheckTabOrder(TActionDriver& driver, TReport& report, const TTabRow& row) {
    for (const std::string_view control : row.Hidden) {
        driver.SetVisible(control, false);
    }
    driver.Focus("Edit1");
    for (const std::string_view expected : row.Forward) {
        driver.PressKey(TKey::Tab);
        ExpectFocus(driver, report, "after Tab", expected);
    }
    std::vector<std::string_view> backward(row.Forward.rbegin() + 1, row.Forward.rend());
    backward.push_back(row.Forward.back());
    for (const std::string_view expected : backward) {
        driver.PressKey(TKey::Tab, TModifier::Shift);
        ExpectFocus(driver, report, "after Shift+Tab", expected);
    }
}

constexpr std::string_view kFocusHandedOn =
    "the form window hands the focus on to a control as soon as it gets it";

// With no control focused, Tab starts at the first visible tab stop and Shift+Tab at the
// last; an arrow key, which walks only from a button or a static text, moves nothing.
struct TNoFocusRow {
    std::string_view Name;
    std::vector<std::string_view> Hidden;
    TKey Key;
    TModifier Modifier;
    std::string_view To;
    std::string_view SkippedOn = "win32";
    std::string_view Why = kFocusHandedOn;
};

const std::vector<TNoFocusRow>& NoFocusRows() {
    static const std::vector<TNoFocusRow> rows{
        {"Tab", {}, TKey::Tab, TModifier::None, "Edit1"},
        {"Shift+Tab", {}, TKey::Tab, TModifier::Shift, "Button3"},
        {"Tab past a hidden first entry", {"Edit1"}, TKey::Tab, TModifier::None, "Button1"},
        {"Shift+Tab past a hidden Reset", {"Button3"}, TKey::Tab, TModifier::Shift, "Button2"},
        {"Right", {}, TKey::Right, TModifier::None, ""},
    };
    return rows;
}

void CheckFromNoFocus(TActionDriver& driver, TReport& report, const TNoFocusRow& row) {
    for (const std::string_view control : row.Hidden) {
        driver.SetVisible(control, false);
    }
    driver.Unfocus();
    ExpectFocus(driver, report, "before the key", "");
    report.ExpectNoDialog(driver.PressKey(row.Key, row.Modifier));
    ExpectFocus(driver, report, "after the key", row.To);
}

// Arrow keys on a button or a static text walk every visible control in tab order.
struct TArrowRow {
    std::string_view Name;
    std::string_view From;
    TKey Key;
    std::string_view Hidden;
    std::string_view To;
};

constexpr TArrowRow kArrowRows[] = {
    {"Right on Button2", "Button2", TKey::Right, "", "StaticText6"},
    {"Down on Button2", "Button2", TKey::Down, "", "StaticText6"},
    {"Right on Button3 wraps", "Button3", TKey::Right, "", "StaticText1"},
    {"Left on Button1", "Button1", TKey::Left, "", "Edit1"},
    {"Up on Button1", "Button1", TKey::Up, "", "Edit1"},
    {"Right on Button1", "Button1", TKey::Right, "", "Edit2"},
    {"Right on a letter", "StaticText1", TKey::Right, "", "StaticText2"},
    {"Left on C wraps", "StaticText1", TKey::Left, "", "Button3"},
    {"Right on S", "StaticText5", TKey::Right, "", "Edit1"},
    {"Down on S", "StaticText5", TKey::Down, "", "Edit1"},
    {"Right on caption", "StaticText6", TKey::Right, "", "Button3"},
    {"hidden letter skipped", "Button3", TKey::Right, "StaticText1", "StaticText2"},
    {"hidden letter skipped from a letter", "StaticText2", TKey::Right, "StaticText3",
     "StaticText4"},
    {"hidden caption skipped", "Button2", TKey::Right, "StaticText6", "Button3"},
    {"hidden entry skipped backwards", "Button2", TKey::Left, "Edit5", "Edit4"},
};

void CheckArrow(TActionDriver& driver, TReport& report, const TArrowRow& row) {
    if (!row.Hidden.empty()) {
        driver.SetVisible(row.Hidden, false);
    }
    driver.Focus(row.From);
    ExpectFocus(driver, report, "before the key", row.From);
    driver.PressKey(row.Key);
    ExpectFocus(driver, report, "after " + std::string(KeyName(row.Key)), row.To);
}

// In an entry the arrow keys move the caret, and the focus stays: Typed lands at the caret.
struct TCaretRow {
    std::string_view Name;
    std::string_view Text;
    std::vector<TKey> Keys;
    std::string_view After;
};

const std::vector<TCaretRow>& CaretRows() {
    static const std::vector<TCaretRow> rows{
        {"Left, Up, Right, Down, Left in 123",
         "123",
         {TKey::Left, TKey::Up, TKey::Right, TKey::Down, TKey::Left},
         "12x3"},
        {"Home, Right in 12", "12", {TKey::Home, TKey::Right}, "1x2"},
    };
    return rows;
}

void CheckCaret(TActionDriver& driver, TReport& report, const TCaretRow& row) {
    Enter(driver, "Edit1", row.Text, TEntryWay::TypeOver);
    for (const TKey key : row.Keys) {
        driver.PressKey(key);
        ExpectFocus(driver, report, "after " + std::string(KeyName(key)), "Edit1");
    }
    driver.Type("x");
    report.Expect("Edit1 after typing x", driver.Text("Edit1"), row.After);
}

// Enter and keypad Enter in an entry run nothing, whether Calculate would show the notice
// or results: no button is pressed, the next one in tab order neither.
struct TEnterRow {
    std::string_view Name;
};

constexpr TEnterRow kEnterRows[] = {{"Edit1"}, {"Edit2"}, {"Edit3"}, {"Edit4"}, {"Edit5"}};

void CheckEnterInEntry(TActionDriver& driver, TReport& report, const TEnterRow& row) {
    for (const std::string_view carbon : {"0", "1"}) {
        Enter(driver, "Edit1", carbon, TEntryWay::TypeOver);
        const TWindowView before = ViewOf(driver);
        driver.Focus(row.Name);
        for (const TKey key : {TKey::Enter, TKey::KeypadEnter}) {
            report.ExpectNoDialog(driver.PressKey(key));
        }
        report.Expect("window after Enter", driver.WindowShown() ? "shown" : "closed", "shown");
        report.ExpectView(before, "after Enter with carbon " + std::string(carbon));
        ExpectFocus(driver, report, "after Enter", row.Name);
    }
}

// In a window smaller than the form, each control that Tab focuses is scrolled into view,
// Exit at the far corner among them, so Space never presses a button out of sight.
void CheckFocusScrolledIntoView(TActionDriver& driver, TReport& report) {
    driver.ResizeClient(165, 104);
    driver.Focus("Edit1");
    bool exitFocused = false;
    for (int press = 0; press < 8; ++press) {
        driver.PressKey(TKey::Tab);
        const std::string focused = driver.Focused();
        exitFocused = exitFocused || focused == kExit;
        if (!driver.InView(focused)) {
            report.Fail(focused + " has the focus out of view");
        }
    }
    if (!exitFocused) {
        report.Fail("Tab never focused " + std::string(kExit));
    }
}

// A key on a focused button presses it as a click would, though no button is the default.
// MolarMass is what Label1 shows after the key; the notice is expected where it is empty.
struct TButtonKeyRow {
    std::string_view Name;
    std::string_view Carbon;
    bool CalculatedBefore;
    std::string_view Button;
    TKey Key;
    std::string_view MolarMass;
};

constexpr TButtonKeyRow kButtonKeyRows[] = {
    {"Space on Calculate at start-up", "0", false, "Button2", TKey::Space, ""},
    {"Enter on Calculate at start-up", "0", false, "Button2", TKey::Enter, ""},
    {"keypad Enter on Calculate at start-up", "0", false, "Button2", TKey::KeypadEnter, ""},
    {"Enter on Calculate", "1", false, "Button2", TKey::Enter, "12 гр/моль"},
    {"Space on Calculate", "1", false, "Button2", TKey::Space, "12 гр/моль"},
    {"Enter on Reset", "1", true, "Button3", TKey::Enter, " "},
    {"Space on Reset", "1", true, "Button3", TKey::Space, " "},
};

void CheckButtonKey(TActionDriver& driver, TReport& report, const TButtonKeyRow& row) {
    Enter(driver, "Edit1", row.Carbon, TEntryWay::TypeOver);
    if (row.CalculatedBefore) {
        report.ExpectNoDialog(driver.Click(kCalculate));
    }
    driver.Focus(row.Button);
    const std::optional<TDialogSeen> seen = driver.PressKey(row.Key);
    if (row.MolarMass.empty()) {
        report.ExpectDialog(seen, kNotice);
        return;
    }
    report.ExpectNoDialog(seen);
    report.Expect("Label1", driver.Text(kMolarMass), row.MolarMass);
}

// With a modifier held, Enter, Tab and the arrow keys are no keys of the form's (Shift+Tab
// aside): no button is pressed, the focus stays, nothing in the window changes.
struct TModifiedKeyRow {
    std::string_view Name;
    std::string_view From;
    TKey Key;
    TModifier Modifier;
};

constexpr TModifiedKeyRow kModifiedKeyRows[] = {
    {"Shift+Enter on Calculate", "Button2", TKey::Enter, TModifier::Shift},
    {"Ctrl+Enter on Calculate", "Button2", TKey::Enter, TModifier::Control},
    {"Alt+Enter on Calculate", "Button2", TKey::Enter, TModifier::Alt},
    {"Ctrl+keypad Enter on Exit", "Button1", TKey::KeypadEnter, TModifier::Control},
    {"Shift+Enter in an entry", "Edit2", TKey::Enter, TModifier::Shift},
    {"Ctrl+Tab in an entry", "Edit1", TKey::Tab, TModifier::Control},
    {"Ctrl+Tab on a button", "Button1", TKey::Tab, TModifier::Control},
    {"Shift+Right on a button", "Button2", TKey::Right, TModifier::Shift},
    {"Ctrl+Down on a button", "Button3", TKey::Down, TModifier::Control},
    {"Alt+Down on a button", "Button1", TKey::Down, TModifier::Alt},
    {"Ctrl+Left on a letter", "StaticText2", TKey::Left, TModifier::Control},
    {"Shift+Up on the caption", "StaticText6", TKey::Up, TModifier::Shift},
};

void CheckModifiedKey(TActionDriver& driver, TReport& report, const TModifiedKeyRow& row) {
    Enter(driver, "Edit1", "1", TEntryWay::TypeOver);
    driver.Focus(row.From);
    const TWindowView before = ViewOf(driver);
    const std::string press = PressName(row.Key, row.Modifier);
    report.ExpectNoDialog(driver.PressKey(row.Key, row.Modifier));
    report.Expect("window after " + press, driver.WindowShown() ? "shown" : "closed", "shown");
    report.ExpectView(before, "after " + press);
    ExpectFocus(driver, report, "after " + press, row.From);
}

// The notice closes with Enter, Esc or its button; the window is as it was, and active again.
struct TNoticeRow {
    std::string_view Name;
    TDialogClose Close;
};

constexpr TNoticeRow kNoticeRows[] = {
    {"closed by Enter", TDialogClose::EnterKey},
    {"closed by Esc", TDialogClose::EscapeKey},
    {"closed by its button", TDialogClose::FirstButton},
};

void CheckNoticeClose(TActionDriver& driver, TReport& report, const TNoticeRow& row) {
    const TWindowView before = ViewOf(driver);
    report.ExpectDialog(driver.Click(kCalculate, row.Close), kNotice);
    report.ExpectView(before, "after the notice");
}

void CheckClickOnStaticTexts(TActionDriver& driver, TReport& report) {
    driver.Focus("Edit2");
    for (const std::string_view text :
         {"StaticText1", "StaticText3", "StaticText5", "StaticText6"}) {
        report.ExpectNoDialog(driver.Click(text));
        ExpectFocus(driver, report, "after a click on " + std::string(text), "Edit2");
    }
}

void CheckTabSelects(TActionDriver& driver, TReport& report) {
    driver.PressKey(TKey::Tab);
    driver.PressKey(TKey::Tab);
    ExpectFocus(driver, report, "after two Tabs", "Edit2");
    report.Expect("selected in Edit2", driver.SelectedText("Edit2"), "0");
}

// A click places the caret after the short text; Tab away and back selects it all again.
void CheckClickPlacesCaret(TActionDriver& driver, TReport& report) {
    driver.Click("Edit2");
    ExpectFocus(driver, report, "after a click on Edit2", "Edit2");
    report.Expect("selected after the click", driver.SelectedText("Edit2"), "");
    driver.Type("5");
    report.Expect("Edit2 after typing 5", driver.Text("Edit2"), "05");
    driver.PressKey(TKey::Tab);
    driver.PressKey(TKey::Tab, TModifier::Shift);
    ExpectFocus(driver, report, "after Tab and Shift+Tab", "Edit2");
    report.Expect("selected after Tab and Shift+Tab", driver.SelectedText("Edit2"), "05");
}

// The text goes in from the keyboard: a second click on the same place would be a double
// click, which selects a word.
void CheckClickSelectsNothing(TActionDriver& driver, TReport& report) {
    driver.Focus("Edit3");
    driver.Type("123");
    driver.Focus("Edit2");
    driver.Click("Edit3");
    ExpectFocus(driver, report, "after a click on Edit3", "Edit3");
    report.Expect("selected after the click", driver.SelectedText("Edit3"), "");
}

}  // namespace

std::vector<TActionTest> KeyboardTests() {
    std::vector<TActionTest> tests;
    tests.push_back(MakeTest("focus: start-up in Edit1 with its 0 selected", CheckStartUp));
    tests.push_back(MakeTest("focus: Tab into an entry selects its text", CheckTabSelects));
    tests.push_back(MakeTest("focus: a click places the caret", CheckClickPlacesCaret));
    tests.push_back(
        MakeTest("focus: a click on a longer text selects nothing", CheckClickSelectsNothing));
    tests.push_back(MakeTest("focus: a click on a static text leaves it", CheckClickOnStaticTexts));
    AddRowTests(tests, "tab order", TabRows(), CheckTabOrder);
    AddRowTests(tests, "arrows", kArrowRows, CheckArrow);
    AddRowTests(tests, "from no focus", NoFocusRows(), CheckFromNoFocus);
    AddRowTests(tests, "arrows in an entry", CaretRows(), CheckCaret);
    AddRowTests(tests, "keys: Enter in an entry", kEnterRows, CheckEnterInEntry);
    tests.push_back(
        MakeTest("focus: Tab scrolls the focused control into view", CheckFocusScrolledIntoView));
    AddRowTests(tests, "keys", kButtonKeyRows, CheckButtonKey);
    AddRowTests(tests, "modified keys", kModifiedKeyRows, CheckModifiedKey);
    AddRowTests(tests, "notice", kNoticeRows, CheckNoticeClose);
    return tests;
}

}  // namespace actions
