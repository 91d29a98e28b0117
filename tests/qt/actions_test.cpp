// The shared cases, each on a fresh window of the Qt layer: the actions behind the buttons,
// and the window's handling of the keys, the mouse and the regional settings.

#include "tests/actions/cases.h"
#include "tests/qt/action_driver.h"

namespace {

void AddRows(const std::vector<actions::TActionTest>& tests) {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < tests.size(); ++i) {
        QTest::newRow(tests[i].Name.c_str()) << static_cast<int>(i);
    }
}

}  // namespace

class ActionsTest : public qt_test::TQtActionDriver {
    Q_OBJECT

private slots:
    void actions_data() { AddRows(actions::ActionTests()); }
    void actions() {
        QFETCH(int, index);
        Run(actions::ActionTests().at(static_cast<std::size_t>(index)));
    }
    void input_data() { AddRows(actions::InputTests()); }
    void input() {
        QFETCH(int, index);
        Run(actions::InputTests().at(static_cast<std::size_t>(index)));
    }
};

WINDOW_TEST_MAIN(ActionsTest)
#include "actions_test.moc"
