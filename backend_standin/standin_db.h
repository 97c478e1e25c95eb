#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>
#include <vector>

struct sqlite3;

namespace standin {

class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A thin SQLite connection (the project's SQLCipher build, used without a key). Every value is bound,
// never spliced into the statement text.
class Db {
public:
    explicit Db(const QString &path);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    void exec(const QString &sql, const QVariantList &binds = {});
    std::vector<QVariantMap> query(const QString &sql, const QVariantList &binds = {});
    QVariant scalar(const QString &sql, const QVariantList &binds = {});
    int changes() const;
    void begin() { exec(QStringLiteral("BEGIN IMMEDIATE")); }
    void commit() { exec(QStringLiteral("COMMIT")); }
    void rollback();

private:
    sqlite3 *db_ = nullptr;
};

} // namespace standin
