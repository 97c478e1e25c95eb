#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "core/async/one_shot.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// An owner with a scripted probe and wipe that record how they were called.
struct OwnerRig {
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    std::optional<QString> probeAnswer;
    bool probeFails = false;
    bool wipeFails = false;
    int probes = 0;
    QStringList wipes;
    std::optional<OneShotSignal> wipeGate;
    std::unique_ptr<LocalDataOwner> owner;

    OwnerRig()
    {
        owner = std::make_unique<LocalDataOwner>(
            prefs,
            [this](QString) -> QCoro::Task<std::optional<QString>> {
                ++probes;
                if (probeFails)
                    throw StateError(QStringLiteral("database unreadable"));
                co_return std::optional<QString>(probeAnswer);
            },
            [this](QString previous, QString next) -> QCoro::Task<> {
                wipes.append(previous + QStringLiteral("->") + next);
                if (wipeGate) {
                    auto waiter = wipeGate->wait();
                    co_await waiter;
                }
                if (wipeFails)
                    throw StateError(QStringLiteral("disk full"));
            });
    }

    LocalDataVerdict ensure(const QString &clinic, std::optional<QString> hint = std::nullopt, bool retry = false)
    {
        return test::run(owner->ensureFor(clinic, hint, retry));
    }
};

} // namespace

TEST(LocalDataOwner, RealClinicIdsAndTheDecisionTable)
{
    EXPECT_TRUE(LocalDataOwner::isRealClinicId(QStringLiteral("c1")));
    EXPECT_FALSE(LocalDataOwner::isRealClinicId(std::nullopt));
    EXPECT_FALSE(LocalDataOwner::isRealClinicId(QString()));
    EXPECT_FALSE(LocalDataOwner::isRealClinicId(QStringLiteral("pending:abc")));

    struct Case {
        QString clinic;
        std::optional<QString> owner;
        LocalDataVerdict verdict;
    };
    const std::vector<Case> cases{
        {QStringLiteral("pending:x"), QStringLiteral("A"), LocalDataVerdict::undecided},
        {QString(), std::nullopt, LocalDataVerdict::undecided},
        {QStringLiteral("A"), std::nullopt, LocalDataVerdict::adopt},
        {QStringLiteral("A"), QString(), LocalDataVerdict::adopt},
        {QStringLiteral("A"), QStringLiteral("pending:A"), LocalDataVerdict::adopt},
        {QStringLiteral("A"), QStringLiteral("A"), LocalDataVerdict::keep},
        {QStringLiteral("A"), QStringLiteral("B"), LocalDataVerdict::wipe},
        {QStringLiteral("A"), QStringLiteral("(unknown)"), LocalDataVerdict::wipe},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalDataOwner::decide(c.clinic, c.owner), c.verdict)
            << c.clinic.toStdString() << " / " << c.owner.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(localDataVerdictText(LocalDataVerdict::wipeFailed), QStringLiteral("LocalDataVerdict.wipeFailed"));
}

TEST(LocalDataOwner, EnsureForVerdictsByWhatTheDeviceHolds)
{
    struct Case {
        const char *name;
        std::optional<QString> stored;
        std::optional<QString> probe;
        std::optional<QString> hint;
        LocalDataVerdict verdict;
        int probes;
        QStringList wipes;
    };
    const std::vector<Case> cases{
        {"fresh device", std::nullopt, std::nullopt, std::nullopt, LocalDataVerdict::adopt, 1, {}},
        {"same clinic", QStringLiteral("A"), std::nullopt, std::nullopt, LocalDataVerdict::keep, 0, {}},
        {"foreign clinic stored",
         QStringLiteral("B"),
         std::nullopt,
         std::nullopt,
         LocalDataVerdict::wipe,
         0,
         {QStringLiteral("B->A")}},
        {"rows of B found",
         std::nullopt,
         QStringLiteral("B"),
         std::nullopt,
         LocalDataVerdict::wipe,
         1,
         {QStringLiteral("B->A")}},
        {"unknown owner",
         std::nullopt,
         QStringLiteral("(unknown)"),
         std::nullopt,
         LocalDataVerdict::wipe,
         1,
         {QStringLiteral("(unknown)->A")}},
        {"hint of B", std::nullopt, std::nullopt, QStringLiteral("B"), LocalDataVerdict::wipe, 0, {QStringLiteral("B->A")}},
        {"hint of the same clinic asks the probe",
         std::nullopt,
         std::nullopt,
         QStringLiteral("A"),
         LocalDataVerdict::adopt,
         1,
         {}},
        {"pending owner stored", QStringLiteral("pending:A"), std::nullopt, std::nullopt, LocalDataVerdict::adopt, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OwnerRig rig;
        if (c.stored)
            rig.prefs->setString(kLocalDataClinicIdKey, *c.stored);
        rig.probeAnswer = c.probe;
        EXPECT_EQ(rig.ensure(QStringLiteral("A"), c.hint), c.verdict);
        EXPECT_EQ(rig.probes, c.probes);
        EXPECT_EQ(rig.wipes, c.wipes);
        EXPECT_EQ(rig.owner->owner(), QStringLiteral("A"));
        // settled: the next call answers keep without reading anything
        EXPECT_EQ(rig.ensure(QStringLiteral("A")), LocalDataVerdict::keep);
        EXPECT_EQ(rig.probes, c.probes);
        EXPECT_EQ(rig.wipes.size(), c.wipes.size());
    }
}

TEST(LocalDataOwner, UndecidedClinicSettlesNothing)
{
    OwnerRig rig;
    EXPECT_EQ(rig.ensure(QStringLiteral("pending:new")), LocalDataVerdict::undecided);
    EXPECT_EQ(rig.ensure(QString()), LocalDataVerdict::undecided);
    EXPECT_EQ(rig.owner->owner(), std::nullopt);
    EXPECT_EQ(rig.probes, 0);
}

TEST(LocalDataOwner, FailedWipeKeepsTheUserOutUntilARetrySucceeds)
{
    OwnerRig rig;
    rig.prefs->setString(kLocalDataClinicIdKey, QStringLiteral("B"));
    rig.wipeFails = true;
    int revisions = 0;
    auto sub = rig.owner->revision().changes().listen([&](int) { ++revisions; });

    EXPECT_EQ(rig.ensure(QStringLiteral("A")), LocalDataVerdict::wipeFailed);
    EXPECT_TRUE(rig.owner->failedFor(QStringLiteral("A")));
    EXPECT_EQ(rig.owner->revision().value(), 1);
    EXPECT_EQ(rig.owner->owner(), QStringLiteral("B")) << "the stored owner stays, so the next try decides the same";
    EXPECT_TRUE(
        AppLogger::recentLines().join('\n').contains(QStringLiteral("clinic changed B → A but the local wipe failed")));

    EXPECT_EQ(rig.ensure(QStringLiteral("A")), LocalDataVerdict::wipeFailed);
    EXPECT_EQ(rig.wipes.size(), 1) << "without retryFailed nothing is tried again";

    rig.wipeFails = false;
    EXPECT_EQ(rig.ensure(QStringLiteral("A"), std::nullopt, true), LocalDataVerdict::wipe);
    EXPECT_EQ(rig.wipes.size(), 2);
    EXPECT_FALSE(rig.owner->failedFor(QStringLiteral("A")));
    EXPECT_EQ(rig.owner->revision().value(), 2);
    EXPECT_EQ(rig.owner->owner(), QStringLiteral("A"));
    QCoreApplication::processEvents();
    EXPECT_EQ(revisions, 2);
}

TEST(LocalDataOwner, AProbeThatFailsClaimsNothing)
{
    OwnerRig rig;
    rig.probeFails = true;
    EXPECT_EQ(rig.ensure(QStringLiteral("A")), LocalDataVerdict::wipeFailed);
    EXPECT_TRUE(rig.owner->failedFor(QStringLiteral("A")));
    EXPECT_EQ(rig.owner->owner(), std::nullopt);
    EXPECT_TRUE(AppLogger::recentLines().join('\n').contains(
        QStringLiteral("could not read who the unclaimed local data belongs to; not claiming it")));
}

TEST(LocalDataOwner, ConcurrentCallersShareOneResolution)
{
    OwnerRig rig;
    rig.prefs->setString(kLocalDataClinicIdKey, QStringLiteral("B"));
    rig.wipeGate.emplace();
    auto first = rig.owner->ensureFor(QStringLiteral("A"));
    auto second = rig.owner->ensureFor(QStringLiteral("A"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.wipes.size(), 1);
    rig.wipeGate->complete();
    EXPECT_EQ(test::run(std::move(first)), LocalDataVerdict::wipe);
    EXPECT_EQ(test::run(std::move(second)), LocalDataVerdict::keep);
    EXPECT_EQ(rig.wipes.size(), 1);
}
