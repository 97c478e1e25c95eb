#pragma once

#include <QString>

namespace orvik {

// Texts of the alert centre and the alerts page.
class AlertMessages {
public:
    virtual ~AlertMessages() = default;
    virtual QString alertsTitle() const = 0;
    // {count} appointments of {day} not yet confirmed
    virtual QString alertUnconfirmedBodyOn(qint64 count, const QString &day) const = 0;
};

class AlertMessagesEn : public virtual AlertMessages {
public:
    QString alertsTitle() const override;
    QString alertUnconfirmedBodyOn(qint64 count, const QString &day) const override;
};

class AlertMessagesFa : public virtual AlertMessages {
public:
    QString alertsTitle() const override;
    QString alertUnconfirmedBodyOn(qint64 count, const QString &day) const override;
};

} // namespace orvik
