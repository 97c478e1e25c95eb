#include "core/prefs/preferences_store.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/datasources/remote/team_admin_call.h"
#include "data/device/device_check_in.h"
#include "data/device/device_gate.h"
#include "data/local/session/clinic_session.h"
#include "data/remote/standin_fixture.h"
#include "support/test_env.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// A demo member signed in on its own client, with a clinic session naming its clinic.
struct Member {
    Member(test::Standin &standin, const QString &username) : c(standin.client())
    {
        test::run(c.client->auth().signInWithPassword(username + QStringLiteral("@members.orvik.local"),
                                                      standin.demoPassword(username)));
        userId = c.client->auth().currentSession()->user.id;
        const QJsonArray rows = test::run(c.client->from(QStringLiteral("clinic_members")).select().get());
        session.clinicId = rows.first().toObject().value(QStringLiteral("clinic_id")).toString();
        session.userId = userId;
    }

    static QJsonObject factsOf(const QString &deviceId)
    {
        return QJsonObject{{QStringLiteral("device_id"), deviceId},
                           {QStringLiteral("hw_id"), QStringLiteral("hw-") + deviceId},
                           {QStringLiteral("platform"), QStringLiteral("windows")},
                           {QStringLiteral("app_version"), QStringLiteral("1.4.0")},
                           {QStringLiteral("region"), QStringLiteral("daro")}};
    }

    std::optional<DeviceVerdict> checkIn(const QString &deviceId)
    {
        DeviceCheckIn exchange(c.client.get(), &session);
        return test::run(exchange.checkIn(factsOf(deviceId)));
    }

    // The status of a raw call to the function (a refusal throws FunctionException).
    int statusOf(const QJsonObject &body)
    {
        try {
            return test::run(c.client->invoke(DeviceCheckIn::kFunction, QJsonDocument(body).toJson())).status;
        } catch (const FunctionException &e) {
            return e.status();
        }
    }

    test::Standin::Client c;
    QString userId;
    ClinicSession session;
};

QJsonArray devicesOf(Member &reader, const QString &deviceId)
{
    return test::run(
        reader.c.client->from(QStringLiteral("devices")).select().eq(QStringLiteral("device_id"), deviceId).get());
}

} // namespace

TEST(DeviceCheckInStandin, ANewDeviceWaitsForApprovalAndIsLetInOnceTheOwnerApproves)
{
    test::Standin standin;
    Member reception(standin, QStringLiteral("reception"));
    Member owner(standin, QStringLiteral("owner"));

    const auto first = reception.checkIn(QStringLiteral("dev-r"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->clinicId, reception.session.clinicId);
    EXPECT_EQ(first->userId, reception.userId);
    EXPECT_EQ(first->status, DeviceStatus::blocked);
    EXPECT_EQ(first->waitReason, DeviceWaitReason::approval);

    const QJsonArray rows = devicesOf(owner, QStringLiteral("dev-r"));
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows.first().toObject();
    EXPECT_EQ(row.value(QStringLiteral("clinic_id")).toString(), reception.session.clinicId);
    EXPECT_EQ(row.value(QStringLiteral("user_id")).toString(), reception.userId);
    EXPECT_TRUE(row.value(QStringLiteral("blocked")).toBool());
    EXPECT_EQ(row.value(QStringLiteral("blocked_reason")).toString(), QStringLiteral("awaiting_approval"));
    EXPECT_FALSE(row.value(QStringLiteral("revoked")).toBool());
    EXPECT_EQ(row.value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
    EXPECT_EQ(row.value(QStringLiteral("hw_id")).toString(), QStringLiteral("hw-dev-r"));
    EXPECT_EQ(row.value(QStringLiteral("app_version")).toString(), QStringLiteral("1.4.0"));
    EXPECT_TRUE(row.value(QStringLiteral("last_seen")).isString());

    // the device gate over the exchange shows the wait, then lets the device in after the approval
    DeviceGateOptions options;
    options.source = std::make_shared<DeviceCheckIn>(reception.c.client.get(), &reception.session);
    options.preferences = PreferencesStore::inMemory();
    DeviceGate gate(options);
    gate.setFactsProvider(
        []() -> QCoro::Task<std::optional<QJsonObject>> { co_return Member::factsOf(QStringLiteral("dev-r")); });
    gate.expectDeviceVerdict(reception.session.clinicId, false, reception.userId);
    test::run(gate.refresh());
    EXPECT_EQ(gate.view(), DeviceGateView::approval);
    EXPECT_TRUE(gate.isDeviceDenied());

    DeviceAdminDatasource admin({}, {}, owner.c.client.get());
    EXPECT_EQ(test::run(admin.approveDevice(row.value(QStringLiteral("id")).toString())),
              DeviceApprovalOutcome::approved);
    test::run(gate.refresh());
    EXPECT_EQ(gate.view(), DeviceGateView::allowed);
    EXPECT_FALSE(gate.isDeviceDenied());
    EXPECT_GT(gate.verdict()->issuedAt, first->issuedAt);

    // checking in again updates the one row instead of adding another
    const QJsonArray after = devicesOf(owner, QStringLiteral("dev-r"));
    ASSERT_EQ(after.size(), 1);
    EXPECT_GT(after.first().toObject().value(QStringLiteral("updated_at")).toString(),
              row.value(QStringLiteral("updated_at")).toString());

    // a removed device hears so at its next check-in
    test::run(admin.revokeDevice(row.value(QStringLiteral("id")).toString()));
    EXPECT_EQ(reception.checkIn(QStringLiteral("dev-r"))->status, DeviceStatus::revoked);
}

TEST(DeviceCheckInStandin, AMemberWhoMayManageDevicesIsApprovedAtOnce)
{
    test::Standin standin;
    Member owner(standin, QStringLiteral("owner"));
    const auto verdict = owner.checkIn(QStringLiteral("dev-o"));
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->status, DeviceStatus::ok);
    const QJsonObject row = devicesOf(owner, QStringLiteral("dev-o")).first().toObject();
    EXPECT_FALSE(row.value(QStringLiteral("blocked")).toBool());
    EXPECT_TRUE(row.value(QStringLiteral("approved_at")).isString());

    // the same installation used by another member is that member's own row, approved with the machine
    Member dentist(standin, QStringLiteral("dentist"));
    EXPECT_EQ(dentist.checkIn(QStringLiteral("dev-o"))->status, DeviceStatus::ok);
    EXPECT_EQ(devicesOf(owner, QStringLiteral("dev-o")).size(), 2);
}

TEST(DeviceCheckInStandin, TheOwnersDeviceActionsActOnEveryUsersRowOfTheMachine)
{
    test::Standin standin;
    Member owner(standin, QStringLiteral("owner"));
    Member dentist(standin, QStringLiteral("dentist"));
    Member reception(standin, QStringLiteral("reception"));
    // two users on one waiting machine, a third checks in later
    ASSERT_EQ(dentist.checkIn(QStringLiteral("dev-d"))->waitReason, DeviceWaitReason::approval);
    ASSERT_EQ(reception.checkIn(QStringLiteral("dev-d"))->waitReason, DeviceWaitReason::approval);
    const QString holder = devicesOf(owner, QStringLiteral("dev-d")).first().toObject().value(QStringLiteral("id")).toString();
    auto field = [&](const char *name) {
        QStringList values;
        for (const QJsonValue &row : devicesOf(owner, QStringLiteral("dev-d")))
            values << row.toObject().value(QString::fromLatin1(name)).toVariant().toString();
        values.sort();
        return values;
    };

    // anyone but the owner is refused, the dentist on the same machine as well
    for (Member *caller : {&dentist, &reception}) {
        DeviceAdminDatasource refused({}, {}, caller->c.client.get());
        try {
            test::run(refused.approveDevice(holder));
            ADD_FAILURE() << "approved by someone else than the owner";
        } catch (const MemberAdminException &e) {
            EXPECT_EQ(e.code(), QStringLiteral("owner_only"));
        }
    }
    EXPECT_EQ(field("blocked"), (QStringList{"true", "true"}));

    DeviceAdminDatasource admin({}, {}, owner.c.client.get());
    EXPECT_EQ(test::run(admin.approveDevice(holder)), DeviceApprovalOutcome::approved);
    EXPECT_EQ(field("blocked"), (QStringList{"false", "false"}));
    EXPECT_EQ(dentist.checkIn(QStringLiteral("dev-d"))->status, DeviceStatus::ok);
    EXPECT_EQ(reception.checkIn(QStringLiteral("dev-d"))->status, DeviceStatus::ok);

    test::run(admin.renameDevice(holder, QStringLiteral("Reception PC")));
    EXPECT_EQ(field("display_name"), (QStringList{"Reception PC", "Reception PC"}));

    // removed: every user of the machine is out, and so is a user new to it
    test::run(admin.revokeDevice(holder));
    EXPECT_EQ(field("revoked"), (QStringList{"true", "true"}));
    EXPECT_EQ(reception.checkIn(QStringLiteral("dev-d"))->status, DeviceStatus::revoked);
    EXPECT_EQ(owner.checkIn(QStringLiteral("dev-d"))->status, DeviceStatus::revoked);
    EXPECT_EQ(field("revoked"), (QStringList{"true", "true", "true"}));

    test::run(admin.allowDevice(holder));
    EXPECT_EQ(field("revoked"), (QStringList{"false", "false", "false"}));
    EXPECT_EQ(dentist.checkIn(QStringLiteral("dev-d"))->status, DeviceStatus::ok);
}

TEST(DeviceCheckInStandin, NonMembersAndBadRequestsAreRefused)
{
    test::Standin standin;
    Member reception(standin, QStringLiteral("reception"));
    Member owner(standin, QStringLiteral("owner"));
    const QString clinic = reception.session.clinicId;

    auto body = [](const QJsonValue &clinicId, const QJsonValue &deviceId) {
        return QJsonObject{{QStringLiteral("clinic_id"), clinicId}, {QStringLiteral("device_id"), deviceId}};
    };
    EXPECT_EQ(reception.statusOf(body(QStringLiteral("another-clinic"), QStringLiteral("dev-r"))), 403);
    EXPECT_EQ(reception.statusOf(body(clinic, QJsonValue())), 400);
    EXPECT_EQ(reception.statusOf(body(QJsonValue(), QStringLiteral("dev-r"))), 400);
    QJsonObject badFacts = body(clinic, QStringLiteral("dev-r"));
    badFacts.insert(QStringLiteral("platform"), 7);
    EXPECT_EQ(reception.statusOf(badFacts), 400);
    EXPECT_EQ(reception.statusOf(body(clinic, QString(201, QLatin1Char('x')))), 400);

    // without a session the anonymous key is refused
    auto anonymous = standin.client();
    try {
        test::run(anonymous.client->invoke(DeviceCheckIn::kFunction,
                                           QJsonDocument(body(clinic, QStringLiteral("d"))).toJson()));
        ADD_FAILURE();
    } catch (const FunctionException &e) {
        EXPECT_EQ(e.status(), 401);
    }

    // the exchange turns a refusal into "nothing arrived"
    reception.session.clinicId = QStringLiteral("another-clinic");
    EXPECT_FALSE(reception.checkIn(QStringLiteral("dev-r")));
    EXPECT_TRUE(devicesOf(owner, QStringLiteral("dev-r")).isEmpty());
}
