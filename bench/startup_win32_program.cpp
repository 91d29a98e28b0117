// The program's own start-up, step for step as app::RunProgram, with the probe's loop in
// place of the application's, which it equals up to the report.

#include "app/program.h"
#include "bench/startup_probe_win32.h"
#include "platform/forms.h"
#include "platform/win32/native.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    app::InitializeApplication(application);
    application.CreateForm(Form1);
    Form1->Show();
    return startup_probe::RunUntilPainted(platform::HandleOf(*Form1));
}
