#include "app/program.h"

#include <cfenv>

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "ui/Unit1.h"

namespace app {

std::string WithFinalFullStop(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

void ReportFailure(std::string_view message) {
    std::feclearexcept(FE_ALL_EXCEPT);
    platform::ShowErrorBox(WithFinalFullStop(message));
}

void InitializeApplication(platform::TApplication& application) {
    application.SetTitle(ApplicationTitle);
    application.SetDesktopFileName(ApplicationId);
    application.OnException = ReportFailure;
}

int RunProgram(int& argc, char** argv) {
    platform::TApplication application(argc, argv);
    InitializeApplication(application);
    application.CreateForm(Form1);
    return application.Run();
}

}  // namespace app
