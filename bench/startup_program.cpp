// The program's own start-up, step for step as app::RunProgram, with the first-paint
// report added.

#include "app/program.h"
#include "bench/startup_probe.h"
#include "platform/forms.h"
#include "platform/qt/native.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    app::InitializeApplication(application);
    application.CreateForm(Form1);
    startup_probe::ReportFirstPaint(platform::WidgetOf(*Form1));
    return application.Run();
}
