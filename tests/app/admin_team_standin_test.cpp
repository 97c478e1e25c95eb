#include "presentation/features/admin/bloc/admin_team_cubit.h"
#include "presentation/features/admin/widgets/invite_dialogs.h"
#include "core/async/clock.h"
#include "data/datasources/remote/team_admin_call.h"
#include "data/repositories/offline_clinic_member_repository.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "presentation/shared/kit/controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The owner's device with the team holder over the real member and provider stores; every team call the stand-in
// receives is recorded with its body.
struct TeamDevice {
    test::StandinDevice device;
    QList<std::pair<QString, QJsonObject>> calls;
    std::shared_ptr<OfflineClinicMemberRepository> members;
    std::shared_ptr<OfflineProviderRepository> providers;
    Observable<SyncSnapshot> sync;
    FakeClock clock{QDateTime::currentDateTimeUtc()};
    std::unique_ptr<AdminTeamCubit> holder;

    explicit TeamDevice(test::SyncWorld &w) : device(w, QStringLiteral("owner"), QStringLiteral("team_owner.db"))
    {
        device.session.role = UserRole::owner;
        OfflineClinicMemberRepository::Options options;
        auto client = device.client;
        options.call = [this, client](QString name, QByteArray body, AbortSignalPtr abort) -> QCoro::Task<QJsonValue> {
            calls << std::make_pair(name, QJsonDocument::fromJson(body).object());
            RequestOptions request;
            request.abort = std::move(abort);
            auto call = client->invoke(std::move(name), std::move(body), request);
            const FunctionResponse response = co_await std::move(call);
            co_return response.data;
        };
        members = OfflineClinicMemberRepository::create(device.db, device.session, *device.engine, options);
        providers = OfflineProviderRepository::create(device.db, *device.engine, device.session);
        device.sync();
        holder = std::make_unique<AdminTeamCubit>(members, providers, sync, clock);
        test::run(holder->start());
        test::waitUntil([this] { return holder->state().members.size() >= 4; }, 10000);
    }
    ~TeamDevice() { holder->close(); }

    QJsonObject lastBody(const QString &function) const
    {
        for (auto it = calls.crbegin(); it != calls.crend(); ++it)
            if (it->first == function)
                return it->second;
        return {};
    }
    std::optional<ClinicMember> memberWithRole(UserRole role) const
    {
        for (const ClinicMember &m : holder->state().members)
            if (m.role == role)
                return m;
        return std::nullopt;
    }
};

int indexOf(QComboBox *box, const QString &text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text)
            return i;
    return -1;
}

void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

TEST(AdminTeamStandin, TheInvitationWizardSendsWhatEachPresetSaysAndAHeldProviderIsNoLongerOffered)
{
    test::SyncWorld w;
    // a schedule provider nobody is linked to
    w.standin.exec(QStringLiteral("INSERT INTO rest_rows(tbl, id, clinic, updated_us, data) SELECT 'providers', "
                                  "'p-free', clinic, updated_us + 1, json_set(data, '$.id', 'p-free', '$.name', "
                                  "'Free Chair') FROM rest_rows WHERE tbl = 'providers' LIMIT 1"),
                   {});
    TeamDevice d(w);
    ASSERT_TRUE(d.memberWithRole(UserRole::dentist));
    test::PageHost host(QStringLiteral("en"));
    const TeamViewer owner{d.device.session.userId, true, true};

    {
        InviteWizard wizard(d.holder.get(), d.holder->state(), owner, &host);
        wizard.choosePreset(InvitePreset::dentist);
        const int free = indexOf(wizard.scheduleBox(), QStringLiteral("Free Chair"));
        ASSERT_GT(free, 0);
        // a name of spaces sends nothing
        test::typeKeys(wizard.nameField()->lineEdit(), QStringLiteral("   "));
        test::run(wizard.submit());
        EXPECT_EQ(wizard.nameField()->error(), QStringLiteral("Enter the person's name."));
        EXPECT_TRUE(d.lastBody(QStringLiteral("create-invitation")).isEmpty());
        test::typeOver(wizard.nameField()->lineEdit(), QStringLiteral("Parisa Jafari"));
        test::typeKeys(wizard.phoneField()->lineEdit(), QString::fromUtf8("۰۹۱۲۳۴۵۶۷۸۹"));
        choose(wizard.scheduleBox(), free);
        test::run(wizard.submit());
        const QJsonObject body = d.lastBody(QStringLiteral("create-invitation"));
        EXPECT_EQ(body.value(QStringLiteral("role")).toString(), QStringLiteral("dentist"));
        EXPECT_EQ(body.value(QStringLiteral("is_provider")), QJsonValue(true));
        EXPECT_EQ(body.value(QStringLiteral("provider_id")).toString(), QStringLiteral("p-free"));
        EXPECT_EQ(body.value(QStringLiteral("display_name")).toString(), QStringLiteral("Parisa Jafari"));
        EXPECT_EQ(body.value(QStringLiteral("contact_phone")).toString(), QStringLiteral("09123456789"));
    }
    ASSERT_TRUE(test::waitUntil([&] { return d.holder->state().pending.size() == 1; }, 10000));

    {
        // the open invitation holds the provider
        InviteWizard wizard(d.holder.get(), d.holder->state(), owner, &host);
        wizard.choosePreset(InvitePreset::dentist);
        EXPECT_EQ(indexOf(wizard.scheduleBox(), QStringLiteral("Free Chair")), -1);

        wizard.choosePreset(InvitePreset::assistant);
        ASSERT_GE(wizard.doctorBox()->count(), 2);
        choose(wizard.doctorBox(), 1);
        test::typeKeys(wizard.nameField()->lineEdit(), QStringLiteral("Sam"));
        test::typeKeys(wizard.phoneField()->lineEdit(), QStringLiteral("   "));
        test::run(wizard.submit());
        const QJsonObject body = d.lastBody(QStringLiteral("create-invitation"));
        EXPECT_EQ(body.value(QStringLiteral("role")).toString(), QStringLiteral("assistant"));
        EXPECT_EQ(body.value(QStringLiteral("is_provider")), QJsonValue(false));
        EXPECT_TRUE(body.value(QStringLiteral("provider_id")).isNull());
        EXPECT_TRUE(body.value(QStringLiteral("contact_phone")).isNull());
        EXPECT_EQ(body.value(QStringLiteral("doctor_member_id")).toString(), d.memberWithRole(UserRole::dentist)->id);
    }
    {
        InviteWizard wizard(d.holder.get(), d.holder->state(), owner, &host);
        wizard.choosePreset(InvitePreset::frontDesk);
        test::typeKeys(wizard.nameField()->lineEdit(), QStringLiteral("Mina"));
        test::run(wizard.submit());
        EXPECT_EQ(d.lastBody(QStringLiteral("create-invitation")).value(QStringLiteral("role")).toString(),
                  QStringLiteral("receptionist"));
    }
    EXPECT_TRUE(test::waitUntil([&] { return d.holder->state().pending.size() == 3; }, 10000));
}

TEST(AdminTeamStandin, AResetGivesATemporaryPasswordButNotForAProviderAndARevokedInvitationLeavesTheList)
{
    test::SyncWorld w;
    TeamDevice d(w);
    const std::optional<ClinicMember> reception = d.memberWithRole(UserRole::receptionist);
    ASSERT_TRUE(reception);
    const QString password = test::run(d.holder->resetMemberPassword(reception->id));
    EXPECT_FALSE(password.trimmed().isEmpty());
    EXPECT_EQ(d.lastBody(QStringLiteral("admin-reset-member-password")).value(QStringLiteral("member_id")).toString(),
              reception->id);
    // a provider recovers their own password
    try {
        test::run(d.holder->resetMemberPassword(d.memberWithRole(UserRole::dentist)->id));
        ADD_FAILURE() << "a provider's password must not be reset by another";
    } catch (const MemberAdminException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("provider_protected"));
    }

    InvitationRequest request;
    request.role = UserRole::receptionist;
    request.displayName = QStringLiteral("Front");
    const QString code = test::run(d.holder->createInvitation(request));
    EXPECT_FALSE(code.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return d.holder->state().pending.size() == 1; }, 10000));
    test::run(d.holder->revokeInvitation(d.holder->state().pending.first().id));
    EXPECT_TRUE(test::waitUntil([&] { return d.holder->state().pending.isEmpty(); }, 10000));
    QStringList actions;
    for (const auto &[function, body] : std::as_const(d.calls))
        if (function == QStringLiteral("manage-member"))
            actions << body.value(QStringLiteral("action")).toString();
    EXPECT_TRUE(actions.contains(QStringLiteral("revoke_invitation"))) << actions.join(u',').toStdString();
}
