#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <utility>

#include <qcorotask.h>

namespace orvik {

// What a store registers with the sync engine for one backend table: the table's name and how one
// pulled (or realtime) row is applied locally. A deletion arrives as {id, "__deleted": true}.
class SyncTableHandler {
public:
    virtual ~SyncTableHandler() = default;
    virtual QString remoteTable() const = 0;
    virtual QCoro::Task<> applyRemote(QJsonObject row) = 0;
};

// A handler made of a table name and an apply function, for stores that serve more than one table.
class FunctionSyncHandler final : public SyncTableHandler {
public:
    using Apply = std::function<QCoro::Task<>(QJsonObject)>;
    FunctionSyncHandler(QString table, Apply apply) : table_(std::move(table)), apply_(std::move(apply)) { }
    QString remoteTable() const override { return table_; }
    QCoro::Task<> applyRemote(QJsonObject row) override { return apply_(std::move(row)); }

private:
    QString table_;
    Apply apply_;
};

} // namespace orvik
