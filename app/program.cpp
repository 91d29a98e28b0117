/*
 * Starts the windowed program: the application object is built, given its title, id and failure
 * handler, then its form, and the event loop's result becomes the exit code.
 */
#include "app/program.h"

#include <cfenv>

#include "calc/errors.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "ui/Unit1.h"

namespace app {

std::string_view MessageOf(const std::exception& failure) {
    if (const auto* calculation = dynamic_cast<const calc::ECalcError*>(&failure)) {
        return calculation->Message();
    }
    return failure.what();
}

void ReportFailure(const std::exception& failure) {
    std::feclearexcept(FE_ALL_EXCEPT);
    platform::ShowErrorBox(calc::WithFinalFullStop(MessageOf(failure)));
}

void InitializeApplication(platform::TApplication& application) {
    application.SetTitle(ApplicationTitle);
    application.SetDesktopFileName(ApplicationId);
    application.OnException = ReportFailure;
}

int RunProgram(int& argc, char** argv) {
    platform::TApplication application(argc, argv);
    // Before the form and the loop, so the failure handler is in place when either runs.
    InitializeApplication(application);
    application.CreateForm(Form1);
    return application.Run();
}

}  // namespace app
