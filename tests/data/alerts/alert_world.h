#pragma once

#include "core/async/clock.h"
#include "data/alerts/alert_engine.h"
#include "data/local/config/clinic_config.h"
#include "data/repositories/forms_store_fixture.h"
#include "data/sync/sync_clock.h"

namespace orvik::test {

// Local date-time in the device's zone.
inline QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// The alert store, counting its reads, and able to refuse saves, over the forms stores' database.
class CountingAlertStore final : public AlertRepository {
public:
    explicit CountingAlertStore(std::shared_ptr<AlertRepository> inner) : inner_(std::move(inner)) { }
    int reads = 0;

    QCoro::Task<QList<Alert>> getAlerts() override
    {
        ++reads;
        return inner_->getAlerts();
    }
    Stream<QList<Alert>> watchAlerts() override { return inner_->watchAlerts(); }
    QCoro::Task<> save(Alert alert) override { return inner_->save(std::move(alert)); }
    QCoro::Task<> resolve(QString id, QDateTime at) override { return inner_->resolve(std::move(id), std::move(at)); }
    QCoro::Task<int> purgeResolvedBefore(QDateTime cutoff) override
    {
        return inner_->purgeResolvedBefore(std::move(cutoff));
    }
    Stream<QList<AlertReceipt>> watchReceipts(QString userId) override { return inner_->watchReceipts(userId); }
    QCoro::Task<> dismiss(QString a, QString u) override { return inner_->dismiss(std::move(a), std::move(u)); }
    QCoro::Task<> undismiss(QString a, QString u) override { return inner_->undismiss(std::move(a), std::move(u)); }
    QCoro::Task<> markRead(QStringList ids, QString u) override { return inner_->markRead(std::move(ids), std::move(u)); }

private:
    std::shared_ptr<AlertRepository> inner_;
};

// A database with the alert store, a driven clock (also under SyncClock), a clinic configuration and an alert
// engine whose sync engine the test plays.
struct AlertWorld : FormsWorld {
    FakeClock clock{local(2025, 3, 5, 10).toUTC()};
    ClinicConfig config{ClinicSession::instance()};
    std::shared_ptr<CountingAlertStore> store = std::make_shared<CountingAlertStore>(alerts);
    std::optional<OneShotSignal> firstCycle;
    bool pulling = false;

    AlertWorld()
    {
        SyncClock::setBaseClock(&clock);
        ClinicSession::instance().clinicId = QStringLiteral("7");
    }
    ~AlertWorld() { SyncClock::resetForTests(); }

    std::shared_ptr<AlertEngine> makeEngine()
    {
        AlertEngine::Deps deps;
        deps.store = store;
        deps.db = db;
        deps.session = &ClinicSession::instance();
        deps.config = &config;
        deps.timers = &clock;
        deps.firstCycle = [this] { return firstCycle; };
        deps.stillPulling = [this] { return pulling; };
        return AlertEngine::create(std::move(deps));
    }

    QDateTime now() const { return SyncClock::now(); }
    // Stops the engine and waits out a pass that may still run, before the database goes.
    void finish(AlertEngine &alertEngine)
    {
        run(alertEngine.stop());
        run(alertEngine.idle());
    }
    void advance(int ms) { clock.advance(std::chrono::milliseconds(ms)); }
    // Lets the database worker and the watches catch up.
    void settle()
    {
        for (int i = 0; i < 12; ++i) {
            run(db->query(QStringLiteral("SELECT 1")));
            drainEvents();
        }
    }

    void item(const QString &id, int quantity, int reorderLevel, const QString &clinic = QStringLiteral("7"))
    {
        exec(QStringLiteral("INSERT OR REPLACE INTO inventory_items (id, name, quantity, reorder_level, unit, "
                            "clinic_id, updated_at, deleted) VALUES (?, ?, ?, ?, '', ?, ?, 0)"),
             {id, QStringLiteral("Item ") + id, quantity, reorderLevel, clinic, now()}, QStringLiteral("inventory_items"));
    }
    std::optional<Alert> storedAlert(const QString &id)
    {
        for (const Alert &a : run(alerts->getAlerts()))
            if (a.id == id)
                return a;
        return std::nullopt;
    }
    int outboxRows(const QString &table) { return static_cast<int>(payloads(table).size()); }
};

} // namespace orvik::test
