#pragma once

#include <QString>

namespace orvik {

// Texts of the chart, perio charting and treatment completion.
class ClinicalMessages {
public:
    virtual ~ClinicalMessages() = default;
    virtual QString chartedTeeth(qint64 count) const = 0;
    virtual QString perioDeleteExamBody(qint64 chartedTeeth, const QString &examDate) const = 0;
    virtual QString perioSummarySitesAtLeast(qint64 sites, double depthMm) const = 0;
    // plural by the quantity taken
    virtual QString procedureCompletedStockShort(const QString &stockItem, double taken, double needed) const = 0;
};

class ClinicalMessagesEn : public virtual ClinicalMessages {
public:
    QString chartedTeeth(qint64 count) const override;
    QString perioDeleteExamBody(qint64 chartedTeeth, const QString &examDate) const override;
    QString perioSummarySitesAtLeast(qint64 sites, double depthMm) const override;
    QString procedureCompletedStockShort(const QString &stockItem, double taken, double needed) const override;
};

class ClinicalMessagesFa : public virtual ClinicalMessages {
public:
    QString chartedTeeth(qint64 count) const override;
    QString perioDeleteExamBody(qint64 chartedTeeth, const QString &examDate) const override;
    QString perioSummarySitesAtLeast(qint64 sites, double depthMm) const override;
    QString procedureCompletedStockShort(const QString &stockItem, double taken, double needed) const override;
};

} // namespace orvik
