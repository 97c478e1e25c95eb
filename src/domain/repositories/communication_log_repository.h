#pragma once

#include "core/async/stream.h"
#include "domain/entities/reminder.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Where a page of the clinic-wide log starts: the last line of the page before, both parts together.
struct CommunicationLogCursor {
    std::optional<QDateTime> sentAt; // none: the first page
    std::optional<QString> id; // none with a time: only lines strictly earlier than it
};

// Every message sent, or tried, to a patient: one line per send, written once and never edited.
class CommunicationLogRepository {
public:
    virtual ~CommunicationLogRepository() = default;
    // One page of the clinic's live lines, newest sent_at first, then id descending, with the patients'
    // names; failed-only keeps the lines whose status is exactly "failed".
    virtual QCoro::Task<QList<CommunicationEntry>> getRecent(CommunicationLogCursor cursor, bool failedOnly,
                                                             int limit) = 0;
    virtual QCoro::Task<QList<CommunicationEntry>> getForPatient(QString patientId) = 0;
    virtual Stream<QList<CommunicationEntry>> watchForPatient(QString patientId) = 0;
    // An id already logged keeps its stored line, which is queued again unchanged.
    virtual QCoro::Task<> log(CommunicationEntry entry) = 0;
};

} // namespace orvik
