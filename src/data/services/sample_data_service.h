#pragma once

#include "data/local/database/app_database.h"
#include "domain/repositories/ledger_repository.h"

#include <memory>

#include <qcorotask.h>

namespace orvik {

// The sample ledger lines a clinic may hold from elsewhere, recognised by ids beginning "seed-": counted
// and cleared for the settings screen. Nothing in the application writes such ids.
class SampleDataService {
public:
    SampleDataService(std::shared_ptr<db::AppDatabase> database, std::shared_ptr<LedgerRepository> ledger)
        : db_(std::move(database)), ledger_(std::move(ledger))
    {
    }

    // Live lines only.
    QCoro::Task<int> sampleLedgerCount();
    // Voids each live sample line through the ledger, one at a time; the first refusal (LedgerVoidNeedsAdmin
    // for a user who is not admin) stops it and lines voided before stay voided. The number of lines read.
    QCoro::Task<int> clearSampleLedger();

private:
    QCoro::Task<QStringList> sampleIds();

    std::shared_ptr<db::AppDatabase> db_;
    std::shared_ptr<LedgerRepository> ledger_;
};

} // namespace orvik
