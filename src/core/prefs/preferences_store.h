#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// This device's key-value preferences, loaded once before the service registry and read synchronously.
// Kept as one JSON file under the application-support folder; every write is saved atomically.
class PreferencesStore {
public:
    // Opens (or starts) the store at the given file; the default is shared_preferences.json in the
    // application-support folder.
    static QCoro::Task<std::shared_ptr<PreferencesStore>> open(QString filePath = {});
    // A store that keeps nothing on disk (tests, and a fallback when the folder cannot be written).
    static std::shared_ptr<PreferencesStore> inMemory();

    bool containsKey(const QString &key) const;
    QStringList keys() const;

    // A value of another type than asked reads as absent.
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    QJsonValue raw(const QString &key) const;

    // Each returns false when the value could not be saved to disk.
    bool setString(const QString &key, const QString &value);
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool setDouble(const QString &key, double value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);
    bool clear();

    QString filePath() const { return filePath_; }

private:
    explicit PreferencesStore(QString filePath) : filePath_(std::move(filePath)) { }
    bool put(const QString &key, const QJsonValue &value);
    bool save();

    QString filePath_;
    QJsonObject values_;
};

} // namespace orvik
