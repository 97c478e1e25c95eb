#pragma once

#include "standin_db.h"
#include "standin_http.h"
#include "standin_rows.h"

namespace standin {

// "send-reminder" and "send-telegram": nothing leaves the machine; every accepted message is recorded in the
// sent_messages table (and printed), up to a daily cap per clinic.
class MessagingService {
public:
    static constexpr int kDailyCap = 200;

    MessagingService(Db &db, RowStore &rows);

    Response sendReminder(const Request &request, const QString &clinicId);
    Response sendTelegram(const Request &request, const QString &clinicId);

private:
    bool underDailyCap(const QString &clinicId);
    void record(const QString &clinicId, const QString &channel, const QString &recipient, const QString &subject,
                const QString &body, const QString &reminderId);

    Db &db_;
    RowStore &rows_;
};

} // namespace standin
