#include "core/async/stream.h"
#include "data/repositories/offline_account_deletion_request_repository.h"
#include "data/repositories/offline_audit_repository.h"
#include "data/repositories/offline_clinic_member_repository.h"
#include "data/repositories/offline_clinic_role_repository.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/offline_device_repository.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/sync/realtime/realtime_feed.h"
#include "data/sync/realtime/realtime_sync_plugin.h"
#include "data/sync/sync_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QByteArray bodyOf(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A member of two clinics: the owner of the demo clinic creates a second one and fills both.
struct TwoClinics {
    test::SyncWorld w;
    QString first; // the demo clinic
    QString second; // the owner's new clinic

    TwoClinics()
    {
        first = w.clinicId;
        // A doctor link in the first clinic: the receptionist works for the dentist.
        QString reception, dentist;
        for (const QJsonValue &v : w.serverRows(QStringLiteral("clinic_members"))) {
            const QJsonObject m = v.toObject();
            if (m.value(QStringLiteral("role")).toString() == QStringLiteral("receptionist"))
                reception = m.value(QStringLiteral("id")).toString();
            if (m.value(QStringLiteral("role")).toString() == QStringLiteral("dentist"))
                dentist = m.value(QStringLiteral("id")).toString();
        }
        invoke(QStringLiteral("manage-member"),
               QJsonObject{{QStringLiteral("action"), QStringLiteral("set_links")},
                           {QStringLiteral("member_id"), reception},
                           {QStringLiteral("doctor_member_ids"), QJsonArray{dentist}}});
        const QJsonValue created =
            invoke(QStringLiteral("create-clinic"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Second")}});
        second = created.toObject().value(QStringLiteral("clinic_id")).toString();
        fill(first, QStringLiteral("theirs"));
        fill(second, QStringLiteral("ours"));
    }

    QJsonValue invoke(const QString &name, const QJsonObject &body)
    {
        return test::run(w.client->invoke(name, bodyOf(body))).data;
    }

    // One row of every table a client writes, and this device checked in at the clinic.
    void fill(const QString &clinic, const QString &tag)
    {
        const auto put = [&](const QString &table, QJsonObject row) {
            row.insert(QStringLiteral("id"), tag + QStringLiteral("-") + table);
            row.insert(QStringLiteral("clinic_id"), clinic);
            row.insert(QStringLiteral("deleted"), false);
            test::run(w.client->from(table).upsert(bodyOf(row)));
        };
        put(QStringLiteral("providers"), {{QStringLiteral("name"), tag}, {QStringLiteral("active"), true}});
        put(QStringLiteral("audit_log"),
            {{QStringLiteral("entity_table"), QStringLiteral("providers")},
             {QStringLiteral("row_id"), tag + QStringLiteral("-providers")},
             {QStringLiteral("operation"), QStringLiteral("upsert")},
             {QStringLiteral("at"), QStringLiteral("2026-03-01T09:00:00.000Z")}});
        put(QStringLiteral("account_deletion_requests"),
            {{QStringLiteral("reason"), tag},
             {QStringLiteral("status"), QStringLiteral("pending")},
             {QStringLiteral("created_at"), QStringLiteral("2026-03-01T09:00:00.000Z")}});
        invoke(QStringLiteral("device-check-in"),
               QJsonObject{{QStringLiteral("clinic_id"), clinic},
                           {QStringLiteral("device_id"), QStringLiteral("dev-1")},
                           {QStringLiteral("platform"), QStringLiteral("linux")}});
    }
};

// Every store of this device, over a session of the second clinic.
struct Stores {
    ClinicSession session;
    std::shared_ptr<OfflineProviderRepository> providers;
    std::shared_ptr<OfflineClinicMemberRepository> members;
    std::shared_ptr<OfflineClinicRoleRepository> roles;
    std::shared_ptr<OfflineDeviceRepository> devices;
    std::shared_ptr<OfflineAuditRepository> audit;
    std::shared_ptr<OfflineClinicSettingsRepository> settings;
    std::shared_ptr<OfflineAccountDeletionRequestRepository> deletions;

    Stores(test::SyncWorld &w, SyncEngine &engine, const QString &clinic)
    {
        ClinicSession::instance().clinicId = clinic;
        session.clinicId = clinic;
        session.userId = w.userId;
        session.role = UserRole::owner;
        session.isOwner = true;
        providers = OfflineProviderRepository::create(w.db, engine, session);
        members = OfflineClinicMemberRepository::create(w.db, session, engine);
        roles = OfflineClinicRoleRepository::create(w.db, session, engine);
        devices = OfflineDeviceRepository::create(w.db, engine, session,
                                                  []() -> QCoro::Task<QString> { co_return QStringLiteral("dev-1"); });
        audit = OfflineAuditRepository::create(w.db, engine, session);
        settings = OfflineClinicSettingsRepository::create(w.db, engine, [](const QString &) { return false; });
        deletions = OfflineAccountDeletionRequestRepository::create(w.db, engine, session);
    }
};

// Rows of `table` that name another clinic than `clinic`, and all rows.
std::pair<int, int> localRows(test::SyncWorld &w, const QString &table, const QString &clinic)
{
    const QString key = table == QStringLiteral("clinic_settings") ? QStringLiteral("id") : QStringLiteral("clinic_id");
    const auto rs =
        test::run(w.db->query(QStringLiteral("SELECT SUM(%1 IS NOT ?), COUNT(*) FROM %2").arg(key, table), {clinic}));
    return {rs.rows[0][0].toInt(), rs.rows[0][1].toInt()};
}

} // namespace

TEST(ClinicScopedPull, AMemberOfTwoClinicsKeepsOnlyTheSessionsClinic)
{
    TwoClinics c;
    auto engine = c.w.engine();
    Stores stores(c.w, *engine, c.second);
    c.w.proxy.clear();
    test::run(engine->pullAll(engine->epoch()));

    const QStringList tables{QStringLiteral("providers"),
                             QStringLiteral("clinic_members"),
                             QStringLiteral("member_doctor_links"),
                             QStringLiteral("clinic_roles"),
                             QStringLiteral("devices"),
                             QStringLiteral("audit_log"),
                             QStringLiteral("clinic_settings"),
                             QStringLiteral("account_deletion_requests")};
    const QStringList registered = engine->registeredTables();
    ASSERT_EQ(QSet<QString>(registered.begin(), registered.end()), QSet<QString>(tables.begin(), tables.end()));
    for (const QString &table : tables) {
        const QString filter =
            table == QStringLiteral("clinic_settings") ? QStringLiteral("id=eq.") : QStringLiteral("clinic_id=eq.");
        const QStringList gets = c.w.proxy.requestsTo(QStringLiteral("GET /rest/v1/") + table + QStringLiteral("?"));
        ASSERT_FALSE(gets.isEmpty()) << table.toStdString();
        for (const QString &get : gets)
            EXPECT_TRUE(get.startsWith(QStringLiteral("GET /rest/v1/%1?select=*&%2%3").arg(table, filter, c.second)))
                << get.toStdString();
        const auto [other, all] = localRows(c.w, table, c.second);
        EXPECT_EQ(other, 0) << table.toStdString();
        if (table != QStringLiteral("member_doctor_links")) { // the second clinic has none
            EXPECT_GE(all, 1) << table.toStdString();
        }
    }
    // The server does hold the first clinic's rows for this member.
    EXPECT_EQ(c.w.serverRows(QStringLiteral("member_doctor_links")).size(), 1);

    QStringList providerNames;
    for (const auto &p : test::run(stores.providers->getProviders(false)))
        providerNames << p.name;
    EXPECT_EQ(providerNames, QStringList{QStringLiteral("ours")});
    const auto members = test::run(stores.members->getMembers());
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members[0].clinicId, c.second);
    EXPECT_TRUE(members[0].assignedDoctorMemberIds.isEmpty());
    const auto devices = test::run(firstValue(stores.devices->watchClinicDevices()));
    ASSERT_EQ(devices.size(), 1);
    QSet<QString> secondDevices;
    for (const QJsonValue &v : c.w.serverRows(QStringLiteral("devices")))
        if (v.toObject().value(QStringLiteral("clinic_id")).toString() == c.second)
            secondDevices.insert(v.toObject().value(QStringLiteral("id")).toString());
    EXPECT_TRUE(secondDevices.contains(devices[0].id));
    QStringList auditIds;
    for (const auto &a : test::run(stores.audit->getRecent()))
        auditIds << a.id;
    EXPECT_EQ(auditIds, QStringList{QStringLiteral("ours-audit_log")});

    // The first clinic's rows handed to the handlers as realtime rows come are dropped, one warning each.
    const int warningsBefore = test::logLinesWith(QStringLiteral("of another clinic dropped")).size();
    int handed = 0;
    for (const QString &table : tables)
        for (const QJsonValue &v : c.w.serverRows(table)) {
            const QJsonObject row = v.toObject();
            const QString key =
                table == QStringLiteral("clinic_settings") ? QStringLiteral("id") : QStringLiteral("clinic_id");
            if (row.value(key).toString() != c.first)
                continue;
            ++handed;
            test::run(engine->handler(table)->applyRemote(row));
        }
    EXPECT_GE(handed, 8);
    EXPECT_EQ(test::logLinesWith(QStringLiteral("of another clinic dropped")).size() - warningsBefore, handed);
    for (const QString &table : tables)
        EXPECT_EQ(localRows(c.w, table, c.second).first, 0) << table.toStdString();
}

TEST(ClinicScopedPull, ARealtimeRowOfTheOtherClinicIsDropped)
{
    TwoClinics c;
    RealtimeFeed::resetProcessStateForTests();
    // In lab scope the feed listens to table changes, which carry the rows of all the member's clinics.
    SyncEngine::labSeatProvider = [] { return true; };
    FakeClock clock;
    RealtimeSyncPluginOptions options;
    options.clock = &clock;
    auto client = c.w.client;
    options.client = [client]() -> SupabaseClient & { return *client; };
    options.useSystemSignals = false;
    SyncEngine::pluginFactory = realtimeSyncPluginFactory(options);
    auto engine = c.w.engine();
    test::RecordingHandler patients;
    engine->registerHandler(patients.make(QStringLiteral("patients")));
    ClinicSession::instance().clinicId = c.second;
    test::run(engine->start());
    ASSERT_TRUE(test::waitUntil([&] { return engine->status().value().live; }, 10000));

    for (const QString &clinic : {c.first, c.second})
        test::run(
            c.w.client->from(QStringLiteral("patients"))
                .upsert(bodyOf(test::withPatientNames(QJsonObject{{QStringLiteral("id"), QStringLiteral("pt-") + clinic},
                                                                  {QStringLiteral("clinic_id"), clinic},
                                                                  {QStringLiteral("deleted"), false}}))));
    const auto handedOf = [&](const QString &id) {
        return std::any_of(patients.rows.begin(), patients.rows.end(),
                           [&](const QJsonObject &r) { return r.value(QStringLiteral("id")).toString() == id; });
    };
    ASSERT_TRUE(test::waitUntil([&] { return handedOf(QStringLiteral("pt-") + c.second); }, 8000));
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return !test::logLinesWith(QStringLiteral("patients row pt-%1 of another clinic dropped").arg(c.first)).isEmpty();
        },
        3000));
    EXPECT_FALSE(handedOf(QStringLiteral("pt-") + c.first));
    test::stopEngine(*engine);
}
