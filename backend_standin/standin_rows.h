#pragma once

#include "standin_db.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace standin {

// Every table the REST layer serves, kept generically as JSON rows keyed by (table, id). The server
// stamps updated_at on every write and records which clinic a row belongs to, which is what the
// row-level checks go by.
class RowStore {
public:
    explicit RowStore(Db &db);

    static QString clinicKeyOf(const QString &table);
    static bool isTimestampColumn(const QString &column) { return column == QStringLiteral("updated_at"); }

    std::optional<QJsonObject> get(const QString &table, const QString &id);
    // Writes the whole row (replacing any stored copy) with a fresh updated_at; returns what was stored.
    QJsonObject put(const QString &table, QJsonObject row);
    bool remove(const QString &table, const QString &id);
    std::vector<QJsonObject> select(const QString &table, const QString &where = {}, const QVariantList &binds = {},
                                    const QString &order = {}, int limit = -1, int offset = 0);

    // Clinics in which the user holds an active, not deleted membership.
    QStringList activeClinics(const QString &userId);
    std::optional<QJsonObject> membership(const QString &userId, const QString &clinicId, bool activeOnly = true);

    QDateTime now();

    // Told of every row written or removed, after the statement ran (operation "INSERT", "UPDATE" or "DELETE").
    using ChangeListener = std::function<void(const QString &table, const QString &operation, const QJsonObject &record,
                                              const QJsonObject &oldRecord)>;
    void setChangeListener(ChangeListener listener) { changeListener_ = std::move(listener); }

private:
    Db &db_;
    ChangeListener changeListener_;
    qint64 lastStampMs_ = 0;
};

} // namespace standin
