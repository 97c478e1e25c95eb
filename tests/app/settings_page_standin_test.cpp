#include "app/settings_device_fixture.h"

#include "core/json/ordered_json.h"
#include "data/local/config/clinic_config.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "l10n/app_localizations.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

using test::SettingsDevice;

TEST(SettingsPageStandin, TheOutboxHoldsOnlyTheChangeAndTheLinkNameApart)
{
    test::SyncWorld w;
    SettingsDevice a(w, QStringLiteral("settings-a.db"));
    a.device.sync();
    a.open();
    ASSERT_TRUE(a.state->state().loaded);
    a.state->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Lotus Dental"));
    a.state->setValue(QStringLiteral("workingDays"), QVariantList{6, 7, 1});
    a.state->setBookingOn(true);
    a.state->setSlugText(QStringLiteral("  My-Clinic "));
    const int revision = ClinicConfig::instance().revision().value();
    a.save();
    ASSERT_EQ(a.notices, QStringList{QStringLiteral("Settings saved.")});
    const QString id = a.device.session.clinicId;
    const QStringList payloads = a.payloads();
    ASSERT_EQ(payloads.size(), 2) << payloads.join(u'\n').toStdString();
    const auto first = json::parse(payloads.at(0))->toObject();
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(first.value(QStringLiteral("clinic_id")).toString(), id);
    EXPECT_EQ(first.value(QStringLiteral("clinic_name")).toString(), QStringLiteral("Lotus Dental"));
    EXPECT_EQ(first.value(QStringLiteral("public_booking_enabled")).toBool(), true);
    EXPECT_FALSE(first.contains(QStringLiteral("public_booking_slug")));
    EXPECT_TRUE(first.value(QStringLiteral("merge_patch")).toObject().contains(QStringLiteral("working_days_csv")));
    EXPECT_EQ(payloads.at(1),
              QStringLiteral(R"({"id":"%1","clinic_id":"%1","public_booking_slug":"my-clinic"})").arg(id));
    EXPECT_GT(ClinicConfig::instance().revision().value(), revision);
    a.device.sync();
    EXPECT_EQ(test::serverRow(w, QStringLiteral("clinic_settings"), id).value(QStringLiteral("public_booking_slug")),
              QStringLiteral("my-clinic"));
}

TEST(SettingsPageStandin, ANameAnotherClinicHoldsIsRefusedBeforeAnythingIsWritten)
{
    test::SyncWorld w;
    // a second clinic, made by another member, holds the name
    auto other = w.clientFor(QStringLiteral("dentist"));
    const FunctionResponse made =
        test::run(other->invoke(QStringLiteral("create-clinic"),
                                QJsonDocument(QJsonObject{{QStringLiteral("name"), QStringLiteral("Other")}}).toJson()));
    const QString otherClinic = made.data.toObject().value(QStringLiteral("clinic_id")).toString();
    ASSERT_FALSE(otherClinic.isEmpty());
    test::run(other->from(QStringLiteral("clinic_settings"))
                  .upsert(QJsonDocument(QJsonObject{{QStringLiteral("id"), otherClinic},
                                                    {QStringLiteral("public_booking_slug"), QStringLiteral("taken-one")}})
                              .toJson()));

    SettingsDevice a(w, QStringLiteral("settings-b.db"));
    a.device.sync();
    a.open();
    // booking off: a changed name is still checked
    a.state->setSlugText(QStringLiteral("taken-one"));
    a.save();
    EXPECT_EQ(a.notices, QStringList{QStringLiteral("That booking link name is already taken \u2014 try another.")});
    EXPECT_TRUE(a.payloads().isEmpty());

    // the hosted table would refuse it too
    const QString id = a.device.session.clinicId;
    EXPECT_ANY_THROW(test::run(
        a.device.client->from(QStringLiteral("clinic_settings"))
            .upsert(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                              {QStringLiteral("public_booking_slug"), QStringLiteral("taken-one")}})
                        .toJson())));
}

TEST(SettingsPageStandin, EditsFromTwoDevicesBothSurvive)
{
    test::SyncWorld w;
    SettingsDevice a(w, QStringLiteral("settings-c1.db"));
    SettingsDevice b(w, QStringLiteral("settings-c2.db"));
    a.device.sync();
    b.device.sync();
    a.open();
    b.open();
    // b changes the phone and one colour entry meanwhile
    ClinicSettings bEdit = *b.state->state().loaded;
    bEdit.clinicPhone = QStringLiteral("021 555 0199");
    bEdit.toothStatusColors.insert(QStringLiteral("WATCH"), QStringLiteral("#EAB308"));
    test::run(b.store->save(bEdit, b.state->state().loaded));
    b.device.settle();
    a.device.sync();
    // a edits the name from the row it opened with
    a.state->setBoxText(QStringLiteral("clinicName"), QStringLiteral("From A"));
    a.save();
    ASSERT_EQ(a.notices, QStringList{QStringLiteral("Settings saved.")});
    EXPECT_EQ(a.state->state().loaded->clinicPhone, QStringLiteral("021 555 0199"));
    EXPECT_EQ(a.state->state().loaded->toothStatusColors.value(QStringLiteral("WATCH")), QStringLiteral("#EAB308"));
    a.device.settle();
    b.device.sync();
    const auto onB = test::run(b.store->get(b.device.session.clinicId));
    ASSERT_TRUE(onB);
    EXPECT_EQ(onB->clinicName, QStringLiteral("From A"));
    EXPECT_EQ(onB->clinicPhone, QStringLiteral("021 555 0199"));
    EXPECT_EQ(onB->toothStatusColors.value(QStringLiteral("WATCH")), QStringLiteral("#EAB308"));
}
