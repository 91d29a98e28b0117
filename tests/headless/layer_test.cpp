// The layer's own rules, read back from the in-memory platform with no toolkit in between:
// the tab walk and where the focus starts, what HandleKey does with each key, the hint that
// describes a control until it has a description of its own, the separator that is read,
// and the final full stop of the error box.

#include <array>
#include <cctype>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "calc/errors.h"
#include "platform/regional.h"
#include "tests/actions/design.h"
#include "tests/headless/fixture.h"

namespace headless_test {
namespace {

using platform::TKey;
using platform::TKeyPress;
using platform::TShiftState;
using platform::headless::Desktop;

// Expected in two places: as the title of the error box and as the caption of the main window.
constexpr std::string_view kTitle = "Элементный состав";
// Every tab stop of the form, in tab order.
const std::vector<std::string_view> kTabStops{"Edit1", "Edit2",   "Edit3",   "Edit4",
                                              "Edit5", "Button1", "Button2", "Button3"};

platform::TControlKind KindOf(actions::TDesignedClass designed) {
    switch (designed) {
        case actions::TDesignedClass::Label:
            return platform::TControlKind::Label;
        case actions::TDesignedClass::StaticText:
            return platform::TControlKind::StaticText;
        case actions::TDesignedClass::Edit:
            return platform::TControlKind::Edit;
        case actions::TDesignedClass::Button:
            break;
    }
    return platform::TControlKind::Button;
}

// Names of the test's rows as GoogleTest takes them.
std::string Identifier(std::string_view name) {
    // "Tab wraps at the end" becomes "Tab_wraps_at_the_end". Rows of one table must still differ
    // after this, because GoogleTest refuses duplicate test names.
    std::string identifier(name);
    for (char& character : identifier) {
        // The cast matters for bytes above 127: where char is signed they are negative, and
        // std::isalnum is undefined for those.
        if (std::isalnum(static_cast<unsigned char>(character)) == 0) {
            character = '_';
        }
    }
    return identifier;
}

// Joins the fresh window of the fixture with one row of a table, so no row sees the focus, boxes
// or hidden controls of another.
template <class Row>
class TRowTest : public THeadlessWindowTest, public ::testing::WithParamInterface<Row> {
protected:
    // Works on the fixture's own form, and a name the form lacks throws from Control, so a
    // misspelt row fails instead of hiding nothing.
    void Hide(const std::vector<std::string_view>& names) {
        for (const std::string_view name : names) {
            Control(name).SetVisible(false);
        }
    }
    /// The named control; null for "".
    platform::TControl* Maybe(std::string_view name) {
        return name.empty() ? nullptr : &Control(name);
    }
};

// A row prints as its name where GoogleTest names a failing case.
template <class Row>
requires requires(const Row& row) { row.Name; }
// GoogleTest finds this by argument-dependent lookup, as the rows live in the same namespace. The
// constraint keeps it to types with a Name to print.
void PrintTo(const Row& row, std::ostream* out) { *out << row.Name; }

// Given to INSTANTIATE_TEST_SUITE_P as the name generator, so a row can be picked by filter, as in
// Walk/TWalkTest.FocusesTheNextVisibleControl/Tab_wraps_at_the_end.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return Identifier(info.param.Name);
}

// From a control, or from none ("") after a click beside the controls.
struct TWalkRow {
    std::string_view Name;
    // Hidden after From has taken the focus, so a row may hide From itself.
    std::vector<std::string_view> Hidden;
    std::string_view From;
    bool Forward;
    // True walks as Tab does, over the entries and buttons; false also stops at static texts, as
    // the arrow keys do.
    bool TabStopsOnly;
    std::string_view To;
};

// The rows expect Tab to go Edit1, Button1, Edit2 to Edit5, Button2, Button3, which is why hiding
// Edit1 leads to Button1 and not to Edit2. Arrows add StaticText1 to StaticText5 in front and
// StaticText6 between Button2 and Button3. The last row copies kTabStops, which is filled at run
// time, so that vector must stay defined above this table.
const TWalkRow kWalkRows[] = {
    {"Tab from none starts at the first", {}, "", true, true, "Edit1"},
    {"Shift Tab from none starts at the last", {}, "", false, true, "Button3"},
    {"from none past a hidden first", {"Edit1"}, "", true, true, "Button1"},
    {"back from none past a hidden last", {"Button3"}, "", false, true, "Button2"},
    {"arrows from none start at the first", {}, "", true, false, "StaticText1"},
    {"Tab wraps at the end", {}, "Button3", true, true, "Edit1"},
    {"Shift Tab wraps at the start", {}, "Edit1", false, true, "Button3"},
    {"Tab passes a static text", {}, "Button2", true, true, "Button3"},
    {"arrows stop at a static text", {}, "Button2", true, false, "StaticText6"},
    {"arrows wrap to a letter", {}, "Button3", true, false, "StaticText1"},
    {"arrows back from the first letter", {}, "StaticText1", false, false, "Button3"},
    {"hidden controls passed over", {"Edit2", "Edit3"}, "Button1", true, true, "Edit4"},
    {"from a control hidden since", {"Edit2"}, "Edit2", true, true, "Edit3"},
    {"nothing to walk to", kTabStops, "", true, true, ""},
};

using TWalkTest = TRowTest<TWalkRow>;

TEST_P(TWalkTest, FocusesTheNextVisibleControl) {
    const TWalkRow& row = GetParam();
    // Showing the form in SetUp has already focused its first tab stop; the click takes that focus
    // away, so a row with an empty From does start from none.
    Window().ClickBeside();
    if (!row.From.empty()) {
        Control(row.From).SetFocus(true);
    }
    // Comes after SetFocus so that the row "from a control hidden since" hides Edit2 while it is
    // the focused control, and still expects the walk to reach Edit3.
    Hide(row.Hidden);
    // The start is passed in explicitly, null for none, so the walk knows where it begins even if
    // hiding the control cost it the focus.
    Form().SelectNext(Maybe(row.From), row.Forward, row.TabStopsOnly);
    EXPECT_EQ(FocusedName(), row.To);
    // The right focus is not enough: a fault recorded by the platform on the way fails the row
    // too.
    EXPECT_EQ(Desktop().Faults, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Walk, TWalkTest, ::testing::ValuesIn(kWalkRows), RowName<TWalkRow>);

// The focus of a form shown for the first time with these controls hidden.
struct TFirstStopRow {
    std::string_view Name;
    std::vector<std::string_view> Hidden;
    // Expected twice, from FirstTabStop() and as the focus once the form is shown; "" stands for
    // no control.
    std::string_view First;
};

// The third row hides the first six stops of the tab order, Edit1, Button1 and Edit2 to Edit5,
// which leaves Button2 ahead of Button3.
const TFirstStopRow kFirstStopRows[] = {
    {"all shown", {}, "Edit1"},
    {"the first entry hidden", {"Edit1"}, "Button1"},
    {"only the buttons after the entries",
     {"Edit1", "Button1", "Edit2", "Edit3", "Edit4", "Edit5"},
     "Button2"},
    {"no tab stop shown", kTabStops, ""},
};

using TFirstStopTest = TRowTest<TFirstStopRow>;

TEST_P(TFirstStopTest, IsTheFirstVisibleTabStop) {
    const TFirstStopRow& row = GetParam();
    // The fixture's form was shown in SetUp with its controls visible, so the first showing needs
    // a form of its own. Hide and Control would act on the fixture's form, hence the search by
    // name below.
    TForm1 form;
    for (const std::string_view name : row.Hidden) {
        for (const auto& control : form.Controls()) {
            if (control->Name() == name) {
                control->SetVisible(false);
            }
        }
    }
    // Asked before Show, so the answer has to come from the controls' order and visibility and not
    // from a focus already given. Null when every tab stop is hidden.
    const platform::TControl* first = form.FirstTabStop();
    EXPECT_EQ(first != nullptr ? first->Name() : "", row.First);
    form.Show();
    const platform::headless::THeadlessControl* focused =
        platform::headless::NativeOf(form).Focused();
    EXPECT_EQ(focused != nullptr ? focused->Control().Name() : "", row.First) << "when shown";
    EXPECT_EQ(Desktop().Faults, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FirstTabStop, TFirstStopTest, ::testing::ValuesIn(kFirstStopRows),
                         RowName<TFirstStopRow>);

// HandleKey itself: whether the key is taken, where the focus is after it, and the box that
// a pressed button shows (every entry holds "0": Calculate shows the notice).
struct TKeyRow {
    std::string_view Name;
    // Both the control focused beforehand and the one handed to HandleKey, where "" becomes null.
    std::string_view Focused;
    TKeyPress Key;
    bool Taken;
    std::string_view FocusAfter;
    bool Notice = false;
};

// Where a key is not taken, the focus is expected to stay as it was. Enter in an entry is taken
// yet does nothing, while arrows there are refused and left to the caret. Shift reverses Tab but
// makes Enter on a button untaken, and the rows with Control or Alt are refused.
const TKeyRow kKeyRows[] = {
    {"Tab from none", "", {TKey::Tab}, true, "Edit1"},
    {"Shift Tab from none", "", {TKey::Tab, TShiftState::Shift}, true, "Button3"},
    {"Right from none is left alone", "", {TKey::Right}, false, ""},
    {"Enter from none presses nothing", "", {TKey::Enter}, false, ""},
    {"Enter in the entry before Calculate runs nothing", "Edit5", {TKey::Enter}, true, "Edit5"},
    {"Enter on Calculate presses it", "Button2", {TKey::Enter}, true, "Button2", true},
    {"Enter on a static text is left alone", "StaticText6", {TKey::Enter}, false, "StaticText6"},
    {"Left in an entry moves its caret", "Edit1", {TKey::Left}, false, "Edit1"},
    {"Down in an entry moves its caret", "Edit1", {TKey::Down}, false, "Edit1"},
    {"Down on a letter walks", "StaticText5", {TKey::Down}, true, "Edit1"},
    {"Up on a button walks back", "Button2", {TKey::Up}, true, "Edit5"},
    {"Shift Enter on Calculate is left alone",
     "Button2",
     {TKey::Enter, TShiftState::Shift},
     false,
     "Button2"},
    {"Ctrl Tab is left alone", "Edit1", {TKey::Tab, TShiftState::Control}, false, "Edit1"},
    {"Alt Right on a button is left alone",
     "Button2",
     {TKey::Right, TShiftState::Alt},
     false,
     "Button2"},
};

using THandleKeyTest = TRowTest<TKeyRow>;

TEST_P(THandleKeyTest, TakesTheFormKeys) {
    const TKeyRow& row = GetParam();
    Window().ClickBeside();
    if (!row.Focused.empty()) {
        Control(row.Focused).SetFocus(true);
    }
    // Called directly, with no key sent to the window, so a refused key has no native effect that
    // could blur the result.
    EXPECT_EQ(platform::HandleKey(Form(), Maybe(row.Focused), row.Key), row.Taken);
    EXPECT_EQ(FocusedName(), row.FocusAfter);
    // SetUp emptied the list, so the count belongs to this key alone. ASSERT stops the test before
    // Boxes[0] could be read from an empty list.
    ASSERT_EQ(Desktop().Boxes.size(), row.Notice ? 1U : 0U);
    if (row.Notice) {
        EXPECT_EQ(Desktop().Boxes[0].Text, "Введите значения");
        EXPECT_EQ(Desktop().Boxes[0].Kind, platform::TMessageKind::Notice);
    }
}

INSTANTIATE_TEST_SUITE_P(HandleKey, THandleKeyTest, ::testing::ValuesIn(kKeyRows),
                         RowName<TKeyRow>);

// What assistive technology is told of each control of the form as it starts.
TEST_F(THeadlessWindowTest, ControlsAreNamedAndDescribed) {
    const std::string_view elements[] = {"Углерод", "Водород", "Кислород", "Азот", "Сера"};
    const std::string_view hints[] = {"Углерод, 12,01", "Водород, 1,01", "Кислород, 16,00",
                                      "Азот, 14,01", "Сера, 32,06"};
    // The captions are numbered one ahead of the entries, because Label1 belongs to the molar
    // mass: i = 0 pairs Edit1 and StaticText1 with Label2, and i = 4 pairs Edit5 and StaticText5
    // with Label6.
    for (std::size_t i = 0; i < std::size(elements); ++i) {
        const std::string column = std::to_string(i + 1);
        const std::string element(elements[i]);
        SCOPED_TRACE(element);
        // Compares addresses: the entry must be named by the very static text of its column, not
        // by one with an equal caption.
        EXPECT_EQ(Native("Edit" + column).NamedBy(), &Native("StaticText" + column));
        EXPECT_EQ(Native("Edit" + column).Description(), element + ": число атомов");
        EXPECT_EQ(Native("Label" + std::to_string(i + 2)).Description(),
                  element + ": массовая доля");
        EXPECT_EQ(Native("StaticText" + column).Hint(), hints[i]);
        EXPECT_EQ(Native("StaticText" + column).Description(), hints[i]) << "the hint describes";
    }
    EXPECT_EQ(Native("Label1").Description(), "Молярная масса соединения");
    EXPECT_EQ(Native("StaticText6").Hint(), "Молярная масса соединения");
    EXPECT_EQ(Native("StaticText6").Description(), "Молярная масса соединения");
    // The announcement makes the form write its hints anew, and the description follows because
    // this static text has none of its own. No restoring is needed, as the next SetUp sets the
    // comma again.
    ChangeSeparator(".");
    EXPECT_EQ(Native("StaticText1").Description(), "Углерод, 12.01") << "after the separator";
}

// SetHint's texts in turn, a description set by its own call where one is given.
struct THintRow {
    std::string_view Name;
    // Set ahead of the hints; "" skips the call instead of setting an empty description.
    std::string_view DescriptionBefore;
    // Needs at least one entry when DescriptionAfter is empty, since the last check then reads
    // back().
    std::vector<std::string_view> Hints;
    std::string_view DescriptionAfter;
    std::string_view Described;
};

// The third row shows that an empty hint also clears what an earlier one described: "a" and then
// "" leaves "".
const THintRow kHintRows[] = {
    {"the hint describes", "", {"a"}, "", "a"},
    {"a new hint describes anew", "", {"a", "b"}, "", "b"},
    {"an empty hint describes nothing", "", {"a", ""}, "", ""},
    {"a description of its own stays", "own", {"a"}, "", "own"},
    {"a description after the hint stays", "", {"a"}, "own", "own"},
};

using THintTest = TRowTest<THintRow>;

TEST_P(THintTest, DescribesUntilADescriptionIsSet) {
    const THintRow& row = GetParam();
    platform::TControl& button = Control("Button1");
    if (!row.DescriptionBefore.empty()) {
        button.SetAccessibleDescription(row.DescriptionBefore);
    }
    for (const std::string_view hint : row.Hints) {
        button.SetHint(hint);
    }
    if (!row.DescriptionAfter.empty()) {
        button.SetAccessibleDescription(row.DescriptionAfter);
        // One more hint after the description shows that the link is cut: the hint becomes "later"
        // while the description stays "own".
        button.SetHint("later");
    }
    EXPECT_EQ(Native("Button1").Description(), row.Described);
    EXPECT_EQ(Native("Button1").Hint(), row.DescriptionAfter.empty() ? row.Hints.back() : "later");
}

INSTANTIATE_TEST_SUITE_P(Hint, THintTest, ::testing::ValuesIn(kHintRows), RowName<THintRow>);

// The separator the system gives, which the layer reads as it is when told (whether it can
// serve is the core's to judge), and not before.
struct TSeparatorRow {
    std::string_view Name;
    std::string_view System;
};

// The layer is expected to pass on even "" and ",," unchanged, so these rows hold no notion of a
// valid separator.
const TSeparatorRow kSeparatorRows[] = {
    {"comma", ","},
    {"one character of two bytes", "٫"},
    {"none", ""},
    {"two characters", ",,"},
};

using TSeparatorTest = TRowTest<TSeparatorRow>;

TEST_P(TSeparatorTest, IsReadWhenTheSystemSaysItChanged) {
    const TSeparatorRow& row = GetParam();
    // A known start that none of the rows uses, so both a reading made too early and one that is
    // missed would show.
    ChangeSeparator(".");
    // Written straight to the desktop, because ChangeSeparator would send the notice as well.
    Desktop().Separator = row.System;
    EXPECT_EQ(platform::DecimalSeparator(), ".") << "before the notice";
    platform::Application->RegionalSettingsChanged();
    EXPECT_EQ(platform::DecimalSeparator(), row.System);
}

INSTANTIATE_TEST_SUITE_P(Separator, TSeparatorTest, ::testing::ValuesIn(kSeparatorRows),
                         RowName<TSeparatorRow>);

// A failure's message, and the error box's text through the application's frame.
struct TFullStopRow {
    std::string_view Name;
    std::string_view Message;
    std::string_view Shown;
};

// The rows fit one rule: a stop is added when the last byte is above "." in code order. "!", ","
// and "-" are below it and "/" is the next one above. The Cyrillic row ends in the UTF-8 byte
// 0xB0, which must be compared as unsigned to count as above. The NUL rows give their lengths, as
// a view made from a plain literal would end at the first NUL.
const TFullStopRow kFullStopRows[] = {
    {"added", "Floating point overflow", "Floating point overflow."},
    {"not a second one", "Done.", "Done."},
    {"nothing added to nothing", "", ""},
    {"none after a character below the stop", "Stop!", "Stop!"},
    {"none after a comma", "a,", "a,"},
    {"none after a hyphen", "a-", "a-"},
    {"added after a slash", "a/", "a/."},
    {"added after a Cyrillic letter", "Ошибка", "Ошибка."},
    {"added after a NUL inside", std::string_view("a\0b", 3), std::string_view("a\0b.", 4)},
    {"none after a final NUL", std::string_view("a\0", 2), std::string_view("a\0", 2)},
};

using TFullStopTest = TRowTest<TFullStopRow>;

TEST_P(TFullStopTest, EndsTheErrorBoxText) {
    const TFullStopRow& row = GetParam();
    // Checks the rule by itself first, so that a failure further down points to the way through
    // Dispatch and the box.
    EXPECT_EQ(calc::WithFinalFullStop(row.Message), row.Shown);
    // The lambda plays a failing event handler, and Dispatch turns what it throws into a box
    // instead of letting it escape. The std::string is built from the view, so a NUL inside the
    // message is kept.
    platform::Application->Dispatch(
        [&row](platform::TObject*) { throw calc::ECalcError(std::string(row.Message)); }, nullptr);
    ASSERT_EQ(Desktop().Boxes.size(), 1U);
    EXPECT_EQ(Desktop().Boxes[0].Kind, platform::TMessageKind::Error);
    EXPECT_EQ(Desktop().Boxes[0].Title, kTitle);
    EXPECT_EQ(Desktop().Boxes[0].Text, row.Shown);
}

INSTANTIATE_TEST_SUITE_P(FullStop, TFullStopTest, ::testing::ValuesIn(kFullStopRows),
                         RowName<TFullStopRow>);

// Whatever a handler throws reaches the box: what() of a standard exception, nothing of
// anything else.
TEST_F(THeadlessWindowTest, EveryFailureReachesTheBox) {
    platform::Application->Dispatch([](platform::TObject*) { throw std::runtime_error("x"); },
                                    nullptr);
    // An int carries no message, yet a box must still appear; its text stays empty because no stop
    // is added to nothing. Both boxes are on record, the earlier one first.
    platform::Application->Dispatch([](platform::TObject*) { throw 42; }, nullptr);
    ASSERT_EQ(Desktop().Boxes.size(), 2U);
    EXPECT_EQ(Desktop().Boxes[0].Text, "x.");
    EXPECT_EQ(Desktop().Boxes[1].Text, "");
}

// What the form definition gives the platform for each control, against the design.
TEST_F(THeadlessWindowTest, ControlsAreAsDesigned) {
    // The loop uses one index for both lists, so it must not start unless their sizes agree.
    ASSERT_EQ(Form().Controls().size(), actions::kDesignedControls.size());
    for (std::size_t i = 0; i < actions::kDesignedControls.size(); ++i) {
        const actions::TDesignedControl& row = actions::kDesignedControls[i];
        const platform::TControl& control = *Form().Controls()[i];
        const platform::headless::THeadlessControl& native = platform::headless::NativeOf(control);
        SCOPED_TRACE(row.Name);
        // Fatal on purpose: if the order differed, the checks after it would compare one control
        // with the design of another.
        ASSERT_EQ(control.Name(), row.Name);
        EXPECT_EQ(native.Kind(), KindOf(row.Class));
        const platform::TBounds& box = native.Bounds();
        // The extra parentheses keep the macro from splitting the braced lists at their commas;
        // comparing arrays reports all four numbers at once.
        EXPECT_EQ((std::array{box.Left, box.Top, box.Width, box.Height}),
                  (std::array{row.Left, row.Top, row.Width, row.Height}));
        EXPECT_EQ(native.Text(), row.Text);
        EXPECT_EQ(native.Font().Name, "Tahoma");
        EXPECT_EQ(native.Font().Height, row.FontHeight);
        EXPECT_EQ(native.Font().Bold, row.Bold);
        EXPECT_EQ(native.Width(), row.Width) << "no caption is wider than its box";
        // The cast gives null for anything but an entry, so the limit of 4 characters is checked
        // on entries alone.
        if (const auto* entry = dynamic_cast<const platform::TEdit*>(&control)) {
            EXPECT_EQ(entry->MaxLength(), 4);
        }
        EXPECT_EQ(control.TabOrder(), row.TabOrder);
        EXPECT_EQ(control.TabStop(), row.TabStop());
        EXPECT_TRUE(native.Visible());
    }
    EXPECT_EQ(Window().Caption(), kTitle);
}

// The tab order's controls first, in tab order, then the others in their order of creation.
TEST_F(THeadlessWindowTest, ControlsAreStackedInTabOrderFirst) {
    std::vector<std::string> stacking;
    for (const platform::headless::THeadlessControl* control : Window().Stacking()) {
        stacking.push_back(control->Control().Name());
    }
    // StaticText6 stands between Button2 and Button3, the place that the arrow rows of the walk
    // rely on, and the labels follow after the whole tab order.
    EXPECT_EQ(stacking,
              (std::vector<std::string>{"StaticText1", "StaticText2", "StaticText3", "StaticText4",
                                        "StaticText5", "Edit1",       "Button1",     "Edit2",
                                        "Edit3",       "Edit4",       "Edit5",       "Button2",
                                        "StaticText6", "Button3",     "Label1",      "Label2",
                                        "Label3",      "Label4",      "Label5",      "Label6"}));
}

}  // namespace
}  // namespace headless_test

// The program has its own main because the application object must exist before the first fixture
// is set up, which GoogleTest's ready-made main would not see to.
int main(int argc, char** argv) { return headless_test::RunHeadlessTests(argc, argv); }
