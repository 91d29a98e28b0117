// The action tests shared by every platform, each on a fresh window of the Qt layer.

#include "tests/actions/cases.h"
#include "tests/qt_action_driver.h"

class ActionsTest : public window_test::TQtActionDriver {
    Q_OBJECT

private slots:
    void actions_data();
    void actions();
};

void ActionsTest::actions_data() {
    QTest::addColumn<int>("index");
    const std::vector<actions::TActionTest>& tests = actions::ActionTests();
    for (std::size_t i = 0; i < tests.size(); ++i) {
        QTest::newRow(tests[i].Name.c_str()) << static_cast<int>(i);
    }
}

void ActionsTest::actions() {
    QFETCH(int, index);
    Report(actions::ActionTests().at(static_cast<std::size_t>(index)).Run(*this));
}

WINDOW_TEST_MAIN(ActionsTest)
#include "actions_test.moc"
