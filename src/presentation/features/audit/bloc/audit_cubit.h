#pragma once

#include "domain/entities/audit_entry.h"

#include <QList>
#include <QObject>

#include <algorithm>
#include <functional>

#include <qcorotask.h>

namespace orvik {

// The audit store's read, filled by the composition root (tests give their own).
struct AuditActions {
    // the newest live entries, newest first
    std::function<QCoro::Task<QList<AuditEntry>>()> read;
};

// Field by field: the entry type itself has no comparison.
bool sameAuditEntry(const AuditEntry &a, const AuditEntry &b);

struct AuditState {
    bool loading = true;
    QList<AuditEntry> entries;
    bool operator==(const AuditState &other) const
    {
        return loading == other.loading && std::equal(entries.begin(), entries.end(), other.entries.begin(),
                                                      other.entries.end(), sameAuditEntry);
    }
};

// The holder of the audit page: one read when the page opens; a failed read shows no entries.
// Widget-free; UI thread only.
class AuditCubit : public QObject {
    Q_OBJECT
public:
    explicit AuditCubit(AuditActions actions, QObject *parent = nullptr);
    const AuditState &state() const { return state_; }
    QCoro::Task<> load();

signals:
    void stateChanged();

private:
    AuditActions actions_;
    AuditState state_;
};

} // namespace orvik
