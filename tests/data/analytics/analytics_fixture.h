#pragma once

#include "core/async/clock.h"
#include "data/analytics/analytics_service.h"
#include "data/analytics/operations_service.h"
#include "data/analytics/reports_service.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"
#include "data/local/database/database_executor.h"
#include "data/local/table/companion.h"
#include "data/local/tables/appointment_requests_table.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/families_table.h"
#include "data/local/tables/insurance_claims_table.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/local/tables/lab_cases_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/patient_coverages_table.h"
#include "data/local/tables/patient_tags_table.h"
#include "data/local/tables/patients_table.h"
#include "data/local/tables/payer_contracts_table.h"
#include "data/local/tables/providers_table.h"
#include "data/local/tables/reminders_table.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/local/tables/treatment_plans_table.h"
#include "data/local/session/clinic_session.h"
#include "domain/use_cases/local_zone.h"
#include "domain/use_cases/schedule_test_support.h"
#include "support/test_env.h"

#include <QDir>

#include <stdexcept>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace orvik::test {

using Values = std::initializer_list<std::pair<QString, QVariant>>;

// The database with every statement's text recorded, and a switch that makes its reads fail.
class SpyDatabase : public db::AppDatabase {
public:
    using db::AppDatabase::AppDatabase;

    QStringList statements;
    bool failing = false;

    QCoro::Task<db::ExecResult> run(db::Statement statement) override
    {
        statements << statement.sql;
        if (failing && statement.sql.startsWith(QStringLiteral("SELECT")))
            return refuse();
        return db::AppDatabase::run(std::move(statement));
    }
    int count(const QString &fragment) const
    {
        int n = 0;
        for (const QString &sql : statements)
            n += sql.contains(fragment) ? 1 : 0;
        return n;
    }

private:
    static QCoro::Task<db::ExecResult> refuse() { throw std::runtime_error("database unavailable"); co_return {}; }
};

// A database of the landed schema written with the table layer, the three analytics services over it,
// a driven clock and a clinic configuration of its own, all under Tehran's zone.
struct AnalyticsWorld {
    LocalZone zone{"Asia/Tehran"};
    std::shared_ptr<SpyDatabase> db;
    ClinicSession session;
    ClinicConfig config{session};
    FakeClock clock;
    OperationsService operations;
    AnalyticsService analytics;
    ReportsService reports;
    QDateTime written = local(2026, 1, 1, 9, 0);

    explicit AnalyticsWorld(const QDateTime &now, const QString &file = QStringLiteral("analytics.db"))
        : db(std::make_shared<SpyDatabase>(db::DatabaseExecutor::forFile(QDir(testHome()).filePath(file),
                                                                         std::nullopt))),
          clock(now.toUTC()), operations(db, config, clock), analytics(db, config, clock), reports(db, config, clock)
    {
        config.procedureCatalog = ProcedureCatalog();
    }

    QDateTime now() const { return clock.now().toLocalTime(); }

    // One row; the clinic, the times and the live flag are filled unless given.
    void put(const db::TableDef &table, Values values)
    {
        db::Companion row(table);
        if (table.indexOf(QStringLiteral("clinic_id")) >= 0)
            row.set(QStringLiteral("clinic_id"), QStringLiteral("c1"));
        if (table.indexOf(QStringLiteral("updated_at")) >= 0)
            row.set(QStringLiteral("updated_at"), written);
        if (table.indexOf(QStringLiteral("created_at")) >= 0)
            row.set(QStringLiteral("created_at"), written);
        for (const auto &[column, value] : values)
            row.set(column, value);
        run(db->insert(row));
    }

    void patient(const QString &id, const QString &first, const QString &last, Values more = {})
    {
        db::Companion row(db::patientsTable());
        row.set(QStringLiteral("clinic_id"), QStringLiteral("c1"));
        row.set(QStringLiteral("updated_at"), written);
        row.set(QStringLiteral("created_at"), written);
        row.set(QStringLiteral("id"), id);
        row.set(QStringLiteral("first_name"), first);
        row.set(QStringLiteral("last_name"), last);
        for (const auto &[column, value] : more)
            row.set(column, value);
        run(db->insert(row));
    }

    void visit(const QString &id, const QString &patientId, const QDateTime &start,
               const QString &status = QStringLiteral("Scheduled"), Values more = {})
    {
        db::Companion row(db::appointmentsTable());
        row.set(QStringLiteral("clinic_id"), QStringLiteral("c1"));
        row.set(QStringLiteral("updated_at"), written);
        row.set(QStringLiteral("created_at"), written);
        row.set(QStringLiteral("id"), id);
        row.set(QStringLiteral("patient_id"), patientId);
        row.set(QStringLiteral("start_time"), start);
        row.set(QStringLiteral("end_time"), start.addSecs(1800));
        row.set(QStringLiteral("operatory_id"), QStringLiteral("Chair 1"));
        row.set(QStringLiteral("status"), status);
        for (const auto &[column, value] : more)
            row.set(column, value);
        run(db->insert(row));
    }

    void ledger(const QString &id, const QString &patientId, const QString &type, double amount, const QDateTime &date,
                Values more = {})
    {
        db::Companion row(db::ledgerEntriesTable());
        row.set(QStringLiteral("clinic_id"), QStringLiteral("c1"));
        row.set(QStringLiteral("updated_at"), written);
        row.set(QStringLiteral("id"), id);
        row.set(QStringLiteral("patient_id"), patientId);
        row.set(QStringLiteral("type"), type);
        row.set(QStringLiteral("amount"), amount);
        row.set(QStringLiteral("date"), date);
        row.set(QStringLiteral("description"), QStringLiteral("entry"));
        for (const auto &[column, value] : more)
            row.set(column, value);
        run(db->insert(row));
    }

    void remove(const QString &table, const QString &id)
    {
        run(db->execute(QStringLiteral("UPDATE %1 SET deleted = 1 WHERE id = ?").arg(table), {id}, {table}));
    }

    template <class T>
    T wait(QCoro::Task<T> task)
    {
        return run(std::move(task));
    }
};

} // namespace orvik::test
