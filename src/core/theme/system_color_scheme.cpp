#include "core/theme/system_color_scheme.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace orvik {

namespace {

class PlatformColorScheme final : public SystemColorScheme {
public:
    bool prefersDark() const override
    {
#ifdef Q_OS_WIN
        // Qt 6.4 has no colour-scheme call of its own
        const QSettings personalize(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
            QSettings::NativeFormat);
        const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
        return light.isValid() && light.toInt() == 0;
#else
        return false;
#endif
    }
};

} // namespace

std::unique_ptr<SystemColorScheme> SystemColorScheme::platform()
{
    return std::make_unique<PlatformColorScheme>();
}

} // namespace orvik
