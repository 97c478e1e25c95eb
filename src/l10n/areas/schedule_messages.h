#pragma once

#include <QString>

namespace orvik {

// Texts of the calendar and the appointment form.
class ScheduleMessages {
public:
    virtual ~ScheduleMessages() = default;
    // {count} visits of a recurring series up to {endDate} (a formatted date)
    virtual QString recurringSummary(qint64 count, const QString &endDate) const = 0;
};

class ScheduleMessagesEn : public virtual ScheduleMessages {
public:
    QString recurringSummary(qint64 count, const QString &endDate) const override;
};

class ScheduleMessagesFa : public virtual ScheduleMessages {
public:
    QString recurringSummary(qint64 count, const QString &endDate) const override;
};

} // namespace orvik
