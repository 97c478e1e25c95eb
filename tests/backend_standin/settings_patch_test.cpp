#include "core/prefs/preferences_store.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/remote/standin_fixture.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

// Two devices editing different entries of one setting both keep their change; the patch itself is never stored.
TEST(StandinSettingsPatch, PerEntryOperationsMergeOnTheServer)
{
    test::Standin standin;
    auto c = standin.client();
    auto prefs = PreferencesStore::inMemory();
    SupabaseAuthRepositoryImpl repo(
        std::make_shared<DaroIdentityStrategy>(prefs, DaroIdentityStrategy::Resolver{}, c.client.get()), {},
        c.client.get());
    test::run(repo.login(QStringLiteral("owner"), standin.demoPassword(QStringLiteral("owner"))));

    auto read = [&] {
        auto q = c.client->from(QStringLiteral("clinic_settings"));
        q.select();
        return test::run(q.get());
    };
    const QJsonArray before = read();
    ASSERT_EQ(before.size(), 1);
    const QString clinic = before.first().toObject().value(QStringLiteral("id")).toString();

    auto write = [&](const char *patch) {
        const QString body = QStringLiteral(R"([{"id":"%1","clinic_id":"%1","merge_patch":{"tooth_status_colors":%2}}])")
                                 .arg(clinic, QString::fromUtf8(patch));
        auto q = c.client->from(QStringLiteral("clinic_settings"));
        test::run(q.upsert(body.toUtf8()));
    };
    write(R"({"caries":"#aa0000"})");
    write(R"({"filled":"#0000aa"})");

    const QJsonObject row = read().first().toObject();
    EXPECT_FALSE(row.contains(QStringLiteral("merge_patch")));
    const QJsonObject colours =
        QJsonDocument::fromJson(row.value(QStringLiteral("tooth_status_colors")).toString().toUtf8()).object();
    EXPECT_EQ(colours.value(QStringLiteral("caries")).toString(), QStringLiteral("#aa0000"));
    EXPECT_EQ(colours.value(QStringLiteral("filled")).toString(), QStringLiteral("#0000aa"));
    EXPECT_EQ(row.value(QStringLiteral("clinic_name")).toString(), QStringLiteral("Orvik Demo Clinic"));

    // removing one entry keeps the other
    write(R"({"caries":null})");
    const QJsonObject after =
        QJsonDocument::fromJson(read().first().toObject().value(QStringLiteral("tooth_status_colors")).toString().toUtf8())
            .object();
    EXPECT_FALSE(after.contains(QStringLiteral("caries")));
    EXPECT_TRUE(after.contains(QStringLiteral("filled")));
}
