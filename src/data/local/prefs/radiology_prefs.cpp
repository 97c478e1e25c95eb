#include "data/local/prefs/radiology_prefs.h"

#include "data/local/prefs/preference_write.h"

namespace orvik {

int RadiologyPrefs::dicomPort() const
{
    return static_cast<int>(store_->getInt(kDicomPort).value_or(kDefaultDicomPort));
}

QString RadiologyPrefs::dicomAeTitle() const
{
    return store_->getString(kDicomAe).value_or(kDefaultAeTitle);
}

bool RadiologyPrefs::dicomListenerEnabled() const
{
    return store_->getBool(kDicomEnabled).value_or(false);
}

std::optional<double> RadiologyPrefs::sensorPixelPitchMicrons() const
{
    const auto v = store_->getDouble(kPixelPitch);
    if (!v || !(*v > 0))
        return std::nullopt;
    return v;
}

std::optional<QString> RadiologyPrefs::lastTwainSource() const
{
    return store_->getString(kTwainSource);
}

std::optional<QString> RadiologyPrefs::lastWatchedFolder() const
{
    return store_->getString(kWatchFolder);
}

std::optional<RadiographType> RadiologyPrefs::lastWatchType() const
{
    const auto text = store_->getString(kWatchType);
    if (!text)
        return std::nullopt;
    const RadiographType type = RadiographTypeX::fromCode(*text);
    // fromCode falls back to `other`; a misspelt name must not become one
    if (RadiographTypeX::code(type) != *text)
        return std::nullopt;
    return type;
}

bool RadiologyPrefs::watchFolderEnabled() const
{
    return store_->getBool(kWatchEnabled).value_or(false);
}

bool RadiologyPrefs::autoAnalyzeOnImport() const
{
    return store_->getBool(kAutoAnalyze).value_or(false);
}

bool RadiologyPrefs::hasCapturePath() const
{
    return lastTwainSource().has_value() || lastWatchedFolder().has_value() || dicomListenerEnabled();
}

bool RadiologyPrefs::isFa() const
{
    return store_->getString(kAppLocale) == QStringLiteral("fa");
}

QCoro::Task<> RadiologyPrefs::setDicomPort(int port)
{
    requireSaved(store_->setInt(kDicomPort, port), kDicomPort);
    co_return;
}

QCoro::Task<> RadiologyPrefs::setDicomAeTitle(QString title)
{
    requireSaved(store_->setString(kDicomAe, title), kDicomAe);
    co_return;
}

QCoro::Task<> RadiologyPrefs::setDicomListenerEnabled(bool on)
{
    requireSaved(store_->setBool(kDicomEnabled, on), kDicomEnabled);
    co_return;
}

QCoro::Task<> RadiologyPrefs::setSensorPixelPitchMicrons(std::optional<double> value)
{
    if (value && *value > 0)
        requireSaved(store_->setDouble(kPixelPitch, *value), kPixelPitch);
    else
        requireSaved(store_->remove(kPixelPitch), kPixelPitch);
    co_return;
}

QCoro::Task<> RadiologyPrefs::setLastTwainSource(std::optional<QString> name)
{
    if (name)
        requireSaved(store_->setString(kTwainSource, *name), kTwainSource);
    else
        requireSaved(store_->remove(kTwainSource), kTwainSource);
    co_return;
}

QCoro::Task<> RadiologyPrefs::setLastWatchedFolder(QString path)
{
    requireSaved(store_->setString(kWatchFolder, path), kWatchFolder);
    co_return;
}

QCoro::Task<> RadiologyPrefs::setLastWatchType(RadiographType type)
{
    requireSaved(store_->setString(kWatchType, RadiographTypeX::code(type)), kWatchType);
    co_return;
}

QCoro::Task<> RadiologyPrefs::setWatchFolderEnabled(bool on)
{
    requireSaved(store_->setBool(kWatchEnabled, on), kWatchEnabled);
    co_return;
}

QCoro::Task<> RadiologyPrefs::setAutoAnalyzeOnImport(bool on)
{
    requireSaved(store_->setBool(kAutoAnalyze, on), kAutoAnalyze);
    co_return;
}

} // namespace orvik
