#include "platform/regional.h"

#include <QLocale>
#include <QString>
#include <cstdlib>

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

struct TRegionalSettings {
    std::function<std::string()> LocaleName = LocaleNameFromEnvironment;
    std::string DecimalSeparator = ".";
};

TRegionalSettings& Settings() {
    static TRegionalSettings settings;
    return settings;
}

// Qt's own locale data, so the answer does not depend on which locales the C library has
// generated on this machine.
std::string SeparatorOfLocale(const std::string& name) {
    const QString separator = QLocale(QString::fromStdString(name)).decimalPoint();
    const bool oneCharacter =
        separator.size() == 1 || (separator.size() == 2 && separator.at(0).isHighSurrogate());
    return oneCharacter ? separator.toStdString() : ".";
}

}  // namespace

const std::string& DecimalSeparator() { return Settings().DecimalSeparator; }

void ReadRegionalSettings() {
    TRegionalSettings& settings = Settings();
    settings.DecimalSeparator = SeparatorOfLocale(settings.LocaleName());
}

void SetLocaleNameSource(std::function<std::string()> source) {
    Settings().LocaleName = std::move(source);
    ReadRegionalSettings();
}

}  // namespace platform
