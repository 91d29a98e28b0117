#include "platform/regional.h"

#include <QLocale>
#include <QString>
#include <cstdlib>

#include "platform/native.h"
#include "platform/qt/native.h"

namespace platform {

namespace {

std::string LocaleNameFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

std::function<std::string()>& LocaleName() {
    static std::function<std::string()> source = LocaleNameFromEnvironment;
    return source;
}

}  // namespace

// Qt's own locale data, so the answer does not depend on which locales the C library has
// generated on this machine.
std::string SystemDecimalSeparator() {
    return QLocale(QString::fromStdString(LocaleName()())).decimalPoint().toStdString();
}

void SetLocaleNameSource(std::function<std::string()> source) {
    LocaleName() = std::move(source);
    ReadRegionalSettings();
}

}  // namespace platform
