#pragma once

#include <QString>

namespace orvik {

// Texts of the home dashboard.
class HomeMessages {
public:
    virtual ~HomeMessages() = default;
    virtual QString rudodazaNeedsOpenChairTimeSub(qint64 gaps, const QString &largestGap) const = 0;
    // {amount} is already formatted money text
    virtual QString rudodazaBriefUnscheduledValue(const QString &amount, qint64 plans) const = 0;
    virtual QString rudodazaFlowCounts(qint64 done, qint64 inChair, qint64 toGo) const = 0;
};

class HomeMessagesEn : public virtual HomeMessages {
public:
    QString rudodazaNeedsOpenChairTimeSub(qint64 gaps, const QString &largestGap) const override;
    QString rudodazaBriefUnscheduledValue(const QString &amount, qint64 plans) const override;
    QString rudodazaFlowCounts(qint64 done, qint64 inChair, qint64 toGo) const override;
};

class HomeMessagesFa : public virtual HomeMessages {
public:
    QString rudodazaNeedsOpenChairTimeSub(qint64 gaps, const QString &largestGap) const override;
    QString rudodazaBriefUnscheduledValue(const QString &amount, qint64 plans) const override;
    QString rudodazaFlowCounts(qint64 done, qint64 inChair, qint64 toGo) const override;
};

} // namespace orvik
