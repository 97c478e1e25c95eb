#pragma once

#include "data/local/tables/appointments_table.h"
#include "data/local/tables/outbox_entries_table.h"
#include "domain/access/access_fixture.h"
#include "store_world.h"

namespace orvik::test {

// The store world signed in as a dentist of clinic c1 (the chart right, no doctor scope).
struct ChartStoreWorld : StoreWorld {
    SignedInFixture signedIn;

    explicit ChartStoreWorld(const QString &file = QStringLiteral("chart.db")) : StoreWorld(file)
    {
        *signedIn.member = memberOf(UserRole::dentist, false, true);
    }

    // The signed-in member is one registration; several worlds in one test each register theirs.
    ~ChartStoreWorld() { sl().reset(); }

    void signInAs(MemberFacts member) { *signedIn.member = std::move(member); }

    void bookAppointment(const QString &id, const QString &patientId, const QString &providerId, bool deleted = false)
    {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(1767225600);
        db::Companion row(db::appointmentsTable());
        row.set(QStringLiteral("id"), id)
            .set(QStringLiteral("patient_id"), patientId)
            .set(QStringLiteral("start_time"), at)
            .set(QStringLiteral("end_time"), at.addSecs(1800))
            .set(QStringLiteral("operatory_id"), QStringLiteral("op1"))
            .set(QStringLiteral("provider_id"), providerId)
            .set(QStringLiteral("clinic_id"), QStringLiteral("c1"))
            .set(QStringLiteral("created_at"), at)
            .set(QStringLiteral("updated_at"), at)
            .set(QStringLiteral("deleted"), deleted);
        run(db->insert(row));
    }

    int outboxSize(const QString &table) { return payloads(table).size(); }

    // Every row of a table as text, for "nothing changed" checks.
    QStringList dump(const db::TableDef &table)
    {
        QStringList out;
        for (const auto &row : run(db->select(table, QString(), {}, QStringLiteral("id"))))
            out << row.toString();
        return out;
    }
};

} // namespace orvik::test
