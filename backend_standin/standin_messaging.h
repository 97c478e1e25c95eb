#pragma once

#include "standin_db.h"
#include "standin_http.h"
#include "standin_rows.h"

namespace standin {

// "send-reminder" and "send-telegram": nothing leaves the machine; every accepted message is recorded in the
// sent_messages table (and printed), up to a daily cap per clinic. Messages go only to addresses on a patient's
// record, so the application cannot be used to write to anyone else.
class MessagingService {
public:
    static constexpr int kDailyCap = 200;

    MessagingService(Db &db, RowStore &rows);

    Response sendReminder(const Request &request, const QString &clinicId);
    Response sendTelegram(const Request &request, const QString &clinicId);

private:
    bool underDailyCap(const QString &clinicId);
    // Whether the address is on the record of a live patient of the clinic: the given patient's when one is
    // named, else any patient's. `column` is "email" or "telegram_handle".
    bool onPatientRecord(const QString &clinicId, const QString &patientId, const QString &column,
                         const QString &address);
    void record(const QString &clinicId, const QString &channel, const QString &recipient, const QString &subject,
                const QString &body, const QString &reminderId, const QString &templateText = {});

    Db &db_;
    RowStore &rows_;
};

} // namespace standin
