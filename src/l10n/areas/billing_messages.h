#pragma once

#include <QString>

namespace orvik {

// Texts of patient accounts, insurance coverages and claims.
class BillingMessages {
public:
    virtual ~BillingMessages() = default;
    virtual QString familyCoverGained(const QString &policyHolder, const QString &insurers,
                                      const QString &members) const = 0;
    virtual QString familyCoverLost(const QString &policyHolder, const QString &insurers,
                                    const QString &members) const = 0;
};

class BillingMessagesEn : public virtual BillingMessages {
public:
    QString familyCoverGained(const QString &policyHolder, const QString &insurers,
                              const QString &members) const override;
    QString familyCoverLost(const QString &policyHolder, const QString &insurers,
                            const QString &members) const override;
};

class BillingMessagesFa : public virtual BillingMessages {
public:
    QString familyCoverGained(const QString &policyHolder, const QString &insurers,
                              const QString &members) const override;
    QString familyCoverLost(const QString &policyHolder, const QString &insurers,
                            const QString &members) const override;
};

} // namespace orvik
