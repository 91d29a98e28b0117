// The program's own start-up, step for step as app::RunProgram, with the first-paint
// report added.

#include "app/program.h"
#include "bench/startup_probe.h"
#include "platform/forms.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    app::InitializeApplication(application);
    application.CreateForm(Form1);
    startup_probe::ReportFirstPaint(Form1->Widget());
    return application.Run();
}
