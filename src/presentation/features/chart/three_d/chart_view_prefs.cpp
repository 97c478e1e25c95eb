#include "presentation/features/chart/three_d/chart_view_prefs.h"

#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "presentation/features/chart/three_d/chart3d_controller.h"

namespace orvik {

bool ChartViewPrefs::flag(const char *key, bool fallback) const
{
    if (!store_)
        return fallback;
    return store_->getBool(QString::fromLatin1(key)).value_or(fallback);
}

void ChartViewPrefs::write(const char *key, bool value)
{
    const QString name = QString::fromLatin1(key);
    if (!store_ || store_->getBool(name) == value)
        return;
    if (!store_->setBool(name, value))
        AppLogger::info(QStringLiteral("ChartViewPrefs"), QStringLiteral("could not save ") + name);
}

bool ChartViewPrefs::chart3d() const { return flag(chart3dKey, false); }
bool ChartViewPrefs::gums() const { return flag(gumsKey, true); }
bool ChartViewPrefs::numbers() const { return flag(numbersKey, true); }
bool ChartViewPrefs::xray() const { return flag(xrayKey, false); }

void ChartViewPrefs::applyTo(Chart3DController &controller) const
{
    controller.setShowGums(gums());
    controller.setShowLabels(numbers());
    controller.setXray(xray());
}

void ChartViewPrefs::remember(const Chart3DController &controller)
{
    write(gumsKey, controller.showGums());
    write(numbersKey, controller.showLabels());
    write(xrayKey, controller.xray());
}

void ChartViewPrefs::setChart3d(bool value) { write(chart3dKey, value); }

} // namespace orvik
