#pragma once

#include "domain/entities/payer_contract.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The clinic's contracts with payers.
class PayerContractRepository {
public:
    virtual ~PayerContractRepository() = default;
    // Every live contract, inactive ones included, by kind and then English payer name.
    virtual QCoro::Task<QList<PayerContract>> getAll() = 0;
    // A deleted contract lives again.
    virtual QCoro::Task<> upsert(PayerContract contract) = 0;
    virtual QCoro::Task<> softDelete(QString id) = 0;
};

} // namespace orvik
