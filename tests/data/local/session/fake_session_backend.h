#pragma once

#include "core/errors/app_exception.h"
#include "data/local/session/clinic_session_backend.h"

#include <QJsonObject>
#include <QStringList>

namespace orvik::test {

// The backend as the session sees it: rows per table, any read can be made to fail, and each read
// is recorded in order.
class FakeSessionBackend final : public ClinicSessionBackend {
public:
    std::optional<QString> user = QStringLiteral("user-1");
    std::optional<QJsonObject> profileRow;
    std::optional<QJsonObject> clinicRow;
    std::optional<QJsonObject> memberRow;
    QList<QJsonObject> linkRows;
    QList<QJsonObject> doctorRows;
    QStringList failing; // "profile", "clinic", "member", "links", "doctors"
    QStringList calls;

    std::optional<QString> currentUserId() const override { return user; }

    QCoro::Task<std::optional<QJsonObject>> profile(QString userId) override
    {
        note(QStringLiteral("profile"), userId);
        auto rows = profileRow; // a copy: returning the member itself would move it away
        co_return rows;
    }
    QCoro::Task<std::optional<QJsonObject>> clinic(QString clinicId) override
    {
        note(QStringLiteral("clinic"), clinicId);
        auto rows = clinicRow;
        co_return rows;
    }
    QCoro::Task<std::optional<QJsonObject>> ownMembership(QString userId, QString clinicId) override
    {
        note(QStringLiteral("member"), userId + QLatin1Char('@') + clinicId);
        auto rows = memberRow;
        co_return rows;
    }
    QCoro::Task<QList<QJsonObject>> doctorLinks(QString memberId) override
    {
        note(QStringLiteral("links"), memberId);
        auto rows = linkRows;
        co_return rows;
    }
    QCoro::Task<QList<QJsonObject>> memberProviders(QStringList memberIds) override
    {
        note(QStringLiteral("doctors"), memberIds.join(QLatin1Char(',')));
        auto rows = doctorRows;
        co_return rows;
    }

private:
    void note(const QString &read, const QString &args)
    {
        calls << read + QLatin1Char(':') + args;
        if (failing.contains(read))
            throw StateError(QStringLiteral("connection refused"));
    }
};

} // namespace orvik::test
