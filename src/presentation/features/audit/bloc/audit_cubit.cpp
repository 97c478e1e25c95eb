#include "presentation/features/audit/bloc/audit_cubit.h"

#include "core/logging/app_logger.h"

#include <QPointer>

namespace orvik {

bool sameAuditEntry(const AuditEntry &a, const AuditEntry &b)
{
    return a.id == b.id && a.entityTable == b.entityTable && a.operation == b.operation && a.userId == b.userId &&
        a.at == b.at;
}

AuditCubit::AuditCubit(AuditActions actions, QObject *parent) : QObject(parent), actions_(std::move(actions)) { }

QCoro::Task<> AuditCubit::load()
{
    QPointer<AuditCubit> self(this);
    const auto read = actions_.read;
    QList<AuditEntry> entries;
    try {
        auto reading = read();
        entries = co_await std::move(reading);
    } catch (const std::exception &e) {
        AppLogger::warning(QStringLiteral("Audit"), QStringLiteral("audit read failed: %1").arg(QString::fromUtf8(e.what())));
        entries.clear();
    }
    if (!self)
        co_return;
    AuditState next;
    next.loading = false;
    next.entries = std::move(entries);
    if (next == self->state_)
        co_return;
    self->state_ = std::move(next);
    emit self->stateChanged();
}

} // namespace orvik
