#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/clinic_settings.h"
#include "presentation/features/services/rules/services_fees_rules.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicSettingsRepository;
namespace db {
class AsyncMutex;
}

// What the services page reads and writes, filled by the composition root (tests give their own).
struct ServicesFeesActions {
    std::function<QString()> clinicId;
    std::shared_ptr<ClinicSettingsRepository> settings;
    // The catalogue the applied configuration holds now (the built-in list before any settings).
    std::function<ProcedureCatalog()> configuredCatalog;
    std::function<void(const ClinicSettings &)> applyConfig;
    // An amount as the clinic writes money, isolated for a line of either direction.
    std::function<QString(bool persian, double amount)> money;
    // The clinic's currency around a fee field.
    std::function<FeeFieldAffixes()> feeAffixes;
};

// What the custom service dialog gives: the trimmed name, the fee (0 for none) and the tooth flag.
struct CustomServiceInput {
    QString name;
    double fee = 0;
    bool perTooth = false;
    bool operator==(const CustomServiceInput &) const = default;
};

// The services page as it is: the first read still running, the catalogue shown, the search typed.
struct ServicesFeesState {
    bool loading = true;
    ProcedureCatalog catalog;
    QString searchText;
    bool operator==(const ServicesFeesState &) const = default;
};

// The holder of the services page: one state value, and one queue of catalogue edits. Each edit waits for
// the one before it, whether that succeeded or failed, reads the stored settings afresh, and saves only a
// changed "procedure_catalog". Edits queued when the holder goes still run; they show nothing.
// Widget-free; UI thread only.
class ServicesFeesCubit : public QObject {
    Q_OBJECT
public:
    // A change of the "procedure_catalog" text (none: the row holds none).
    using CatalogEdit = std::function<QString(const std::optional<QString> &)>;

    explicit ServicesFeesCubit(ServicesFeesActions actions, QObject *parent = nullptr);
    ~ServicesFeesCubit() override;

    const ServicesFeesState &state() const { return state_; }
    const ServicesFeesActions &actions() const { return actions_; }

    // The first read of the stored settings; a failed or empty one keeps the configuration's catalogue.
    QCoro::Task<> load();
    void search(const QString &text);

    // The edits; each is true when it was stored (or there was nothing to store). A failure is reported
    // through `failed` while the holder exists.
    QCoro::Task<bool> setFee(QString code, double fee);
    // A new service when `existing` is none (a fresh "CU-" code, 30 minutes); else that service's code
    // and minutes. The fee is set or cleared after the element is written.
    QCoro::Task<bool> saveCustom(std::optional<DentalProcedure> existing, CustomServiceInput input);
    QCoro::Task<bool> deleteCustom(QString code);
    QCoro::Task<bool> editCatalog(CatalogEdit edit);

signals:
    void stateChanged();
    void failed(std::exception_ptr error);

private:
    void emitState(ServicesFeesState next);

    ServicesFeesActions actions_;
    ServicesFeesState state_;
    std::shared_ptr<db::AsyncMutex> queue_;
};

} // namespace orvik
