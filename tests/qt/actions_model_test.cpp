// The seeded random session shared by every platform, on a window of the Qt layer. Set
// ACTIONS_MODEL_SEED to replay a failure.

#include "tests/actions/model.h"
#include "tests/qt/action_driver.h"

class ActionsModelTest : public qt_test::TQtActionDriver {
    Q_OBJECT

private slots:
    void randomSessionMatchesModel() { Report(actions::RunSeededSession(*this)); }
};

WINDOW_TEST_MAIN(ActionsModelTest)
#include "actions_model_test.moc"
