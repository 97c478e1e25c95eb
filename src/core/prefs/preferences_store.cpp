#include "core/prefs/preferences_store.h"

#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace orvik {

QCoro::Task<std::shared_ptr<PreferencesStore>> PreferencesStore::open(QString filePath)
{
    if (filePath.isEmpty())
        filePath = co_await AppSupportDir::get() + QStringLiteral("/shared_preferences.json");
    std::shared_ptr<PreferencesStore> store(new PreferencesStore(filePath));
    QFile file(filePath);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("preferences file cannot be read: " + filePath.toStdString());
        QJsonParseError err{};
        const auto doc = QJsonDocument::fromJson(file.readAll(), &err);
        if (err.error == QJsonParseError::NoError && doc.isObject()) {
            store->values_ = doc.object();
        } else {
            // a damaged file must not stop start-up; keep it aside for support
            AppLogger::warning(QStringLiteral("Prefs"), QStringLiteral("preferences file unreadable, starting empty"));
            file.close();
            QFile::rename(filePath, filePath + QStringLiteral(".corrupt"));
        }
    }
    co_return store;
}

std::shared_ptr<PreferencesStore> PreferencesStore::inMemory()
{
    return std::shared_ptr<PreferencesStore>(new PreferencesStore(QString()));
}

bool PreferencesStore::containsKey(const QString &key) const
{
    return values_.contains(key);
}

QStringList PreferencesStore::keys() const
{
    return values_.keys();
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto v = values_.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    const auto v = values_.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> PreferencesStore::getInt(const QString &key) const
{
    const auto v = values_.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != static_cast<double>(static_cast<qint64>(d)))
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<double> PreferencesStore::getDouble(const QString &key) const
{
    const auto v = values_.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<QStringList> PreferencesStore::getStringList(const QString &key) const
{
    const auto v = values_.value(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const auto &item : v.toArray()) {
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

QJsonValue PreferencesStore::raw(const QString &key) const
{
    return values_.value(key);
}

bool PreferencesStore::setString(const QString &key, const QString &value)
{
    return put(key, value);
}
bool PreferencesStore::setBool(const QString &key, bool value)
{
    return put(key, value);
}
bool PreferencesStore::setInt(const QString &key, qint64 value)
{
    return put(key, static_cast<double>(value));
}
bool PreferencesStore::setDouble(const QString &key, double value)
{
    return put(key, value);
}
bool PreferencesStore::setStringList(const QString &key, const QStringList &value)
{
    return put(key, QJsonArray::fromStringList(value));
}

bool PreferencesStore::remove(const QString &key)
{
    if (!values_.contains(key))
        return true;
    values_.remove(key);
    return save();
}

bool PreferencesStore::clear()
{
    values_ = {};
    return save();
}

bool PreferencesStore::put(const QString &key, const QJsonValue &value)
{
    values_.insert(key, value);
    return save();
}

bool PreferencesStore::save()
{
    if (filePath_.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(values_).toJson(QJsonDocument::Compact));
    return file.commit();
}

} // namespace orvik
