#include "core/di/service_locator.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/device/device_check_in.h"
#include "data/device/device_telemetry.h"
#include "data/local/session/clinic_session.h"
#include "data/remote/log_fixture.h"
#include "data/sync/device_id.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;

TEST(DeviceTelemetryTest, FactsCarryAHashedMachineIdNeverTheRawOne)
{
    const QByteArray machine = "0123456789abcdef0123456789abcdef";
    const auto facts = DeviceTelemetry::factsOf(QStringLiteral("dev-1"), machine + "\n", QStringLiteral("windows"),
                                                QStringLiteral("1.4.0"), QStringLiteral("daro"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->keys(),
              (QStringList{QStringLiteral("app_version"), QStringLiteral("device_id"), QStringLiteral("hw_id"),
                           QStringLiteral("platform"), QStringLiteral("region")}));
    const QString hwId = facts->value(QStringLiteral("hw_id")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hwId).hasMatch()) << hwId.toStdString();
    EXPECT_FALSE(hwId.contains(QString::fromLatin1(machine)));
    EXPECT_EQ(hwId, DeviceTelemetry::hardwareIdOf(machine)); // stable, surrounding white space ignored
    EXPECT_NE(hwId, DeviceTelemetry::hardwareIdOf("fedcba9876543210fedcba9876543210"));
    EXPECT_EQ(facts->value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));

    // no machine id: no hw_id at all; an unknown platform: no facts
    const auto bare = DeviceTelemetry::factsOf(QStringLiteral("dev-1"), " \n", QStringLiteral("linux"), QString(),
                                               QStringLiteral("daro"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->contains(QStringLiteral("hw_id")));
    EXPECT_FALSE(
        DeviceTelemetry::factsOf(QStringLiteral("dev-1"), machine, QStringLiteral("haiku"), QString(), QString()));
}

TEST(DeviceTelemetryTest, BuildReportsThisInstallation)
{
    sl().registerSingleton<SecureStorage>(std::make_shared<InMemorySecureStorage>());
    const auto facts = test::run(DeviceTelemetry::build());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->value(QStringLiteral("device_id")).toString(), test::run(DeviceId::get()));
    EXPECT_EQ(facts->value(QStringLiteral("platform")).toString(), QStringLiteral("linux"));
    EXPECT_EQ(facts->value(QStringLiteral("region")).toString(), QStringLiteral("daro"));
    EXPECT_EQ(facts->value(QStringLiteral("app_version")).toString(), QCoreApplication::applicationVersion());
}

TEST(DeviceCheckInTest, RequestNamesTheDeviceAndTheSessionsClinic)
{
    const QJsonObject facts{{QStringLiteral("device_id"), QStringLiteral("dev-1")},
                            {QStringLiteral("platform"), QStringLiteral("linux")},
                            {QStringLiteral("clinic_id"), QStringLiteral("spoofed")}};
    const QJsonObject body = DeviceCheckIn::requestOf(facts, QStringLiteral("dev-2"), QStringLiteral("c1"));
    EXPECT_EQ(body.value(QStringLiteral("device_id")).toString(), QStringLiteral("dev-1"));
    EXPECT_EQ(body.value(QStringLiteral("clinic_id")).toString(), QStringLiteral("c1"));
    EXPECT_EQ(body.value(QStringLiteral("platform")).toString(), QStringLiteral("linux"));

    // without facts (or with an empty id) the device still names itself
    EXPECT_EQ(DeviceCheckIn::requestOf(std::nullopt, QStringLiteral("dev-2"), QStringLiteral("c1")),
              (QJsonObject{{QStringLiteral("device_id"), QStringLiteral("dev-2")},
                           {QStringLiteral("clinic_id"), QStringLiteral("c1")}}));
    EXPECT_EQ(DeviceCheckIn::requestOf(QJsonObject{{QStringLiteral("device_id"), QString()}}, QStringLiteral("dev-2"),
                                       QStringLiteral("c1"))
                  .value(QStringLiteral("device_id")),
              QStringLiteral("dev-2"));
}

TEST(DeviceCheckInTest, WithoutABackendClientNothingArrives)
{
    ClinicSession session;
    session.clinicId = QStringLiteral("c1");
    DeviceCheckIn checkIn(nullptr, &session);
    EXPECT_FALSE(test::run(checkIn.checkIn(std::nullopt)));
    EXPECT_TRUE(test::logged(test::LogLevel::info, QStringLiteral("DeviceGate"), QStringLiteral("no backend client")));
}
