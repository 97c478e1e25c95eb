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
struct ServicesFeesServices {
    std::function<QString()> clinicId;
    std::shared_ptr<ClinicSettingsRepository> settings;
    // The catalogue the applied configuration holds now (the built-in list before any settings).
    std::function<ProcedureCatalog()> configuredCatalog;
    std::function<void(const ClinicSettings &)> applyConfig;
};

// What the custom service dialog gives: the trimmed name, the fee (0 for none) and the tooth flag.
struct CustomServiceInput {
    QString name;
    double fee = 0;
    bool perTooth = false;
};

// The state of the services page: the catalogue shown, the first read, the search, and one queue of
// catalogue edits. Each edit waits for the one before it, whether that succeeded or failed, reads the
// stored settings afresh, and saves only a changed "procedure_catalog". Edits queued when the holder goes
// still run; they show nothing. Widget-free; UI thread only.
class ServicesFeesState : public QObject {
    Q_OBJECT
public:
    // A change of the "procedure_catalog" text (none: the row holds none).
    using CatalogEdit = std::function<QString(const std::optional<QString> &)>;

    explicit ServicesFeesState(ServicesFeesServices services, QObject *parent = nullptr);
    ~ServicesFeesState() override;

    const ProcedureCatalog &catalog() const { return catalog_; }
    bool loading() const { return loading_; }
    QString searchText() const { return searchText_; }
    QList<ServiceBlock> blocks() const { return serviceBlocks(catalog_, searchText_); }

    // The first read of the stored settings; a failed or empty one keeps the configuration's catalogue.
    QCoro::Task<> load();
    void setSearchText(const QString &text);

    // The edits; each is true when it was stored (or there was nothing to store). A failure is reported
    // through `failed` while the holder exists.
    QCoro::Task<bool> setFee(QString code, double fee);
    // A new service when `existing` is none (a fresh "CU-" code, 30 minutes); else that service's code
    // and minutes. The fee is set or cleared after the element is written.
    QCoro::Task<bool> saveCustom(std::optional<DentalProcedure> existing, CustomServiceInput input);
    QCoro::Task<bool> deleteCustom(QString code);
    QCoro::Task<bool> editCatalog(CatalogEdit edit);

signals:
    void changed();
    void failed(std::exception_ptr error);

private:
    static QCoro::Task<ProcedureCatalog> writeCatalog(ServicesFeesServices services, CatalogEdit edit);

    ServicesFeesServices services_;
    ProcedureCatalog catalog_;
    bool loading_ = true;
    QString searchText_;
    std::shared_ptr<db::AsyncMutex> queue_;
};

} // namespace orvik
