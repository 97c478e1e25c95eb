#include "core/async/stream.h"
#include "presentation/shared/update/update_flow_state.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// An installer that runs until the test ends it: with a result, or by raising what it is told.
class ScriptedInstaller final : public UpdateInstaller {
public:
    enum class End { installed, notInstalled, corrupt, network, other };
    struct Call {
        QString language;
        QString version;
    };
    QList<Call> calls;
    OnProgress progress;

    QCoro::Task<bool> install(QString language, UpdateManifest manifest, OnProgress onProgress) override
    {
        calls.push_back({language, manifest.version});
        progress = std::move(onProgress);
        auto ending = firstValue(ends_.stream());
        const End end = co_await std::move(ending);
        switch (end) {
        case End::installed:
            co_return true;
        case End::notInstalled:
            co_return false;
        case End::corrupt:
            throw UpdateInstallFailure(UpdateInstallProblem::corruptDownload, QStringLiteral("sha256 mismatch: got 00"));
        case End::network:
            throw UpdateInstallFailure(UpdateInstallProblem::network, QStringLiteral("HTTP 503"));
        case End::other:
            throw StateError(QStringLiteral("disk full"));
        }
        co_return false;
    }
    void end(End how)
    {
        ends_.add(how);
        test::drainEvents();
    }

private:
    Broadcaster<End> ends_;
};

UpdateManifest manifestOf(const QString &version)
{
    UpdateManifest m;
    m.version = version;
    return m;
}

struct FlowRig {
    std::shared_ptr<ScriptedInstaller> installer = std::make_shared<ScriptedInstaller>();
    std::shared_ptr<ScriptedInstaller> manual = std::make_shared<ScriptedInstaller>();
    QList<bool> busyCalls;
    int successes = 0;
    std::unique_ptr<UpdateFlowState> flow = std::make_unique<UpdateFlowState>(
        manifestOf(QStringLiteral("2.4.1")), UpdateFlowState::Installers{installer, manual},
        [this](bool busy) { busyCalls << busy; }, [this] { ++successes; });
};

} // namespace

TEST(UpdateFlowState, EveryEndOfAnInstallLeadsToItsState)
{
    using End = ScriptedInstaller::End;
    struct Case {
        const char *what;
        End end;
        UpdateFlowPhase phase;
        std::optional<UpdateInstallProblem> problem;
        int successes;
    };
    const Case cases[] = {
        {"installed", End::installed, UpdateFlowPhase::idle, std::nullopt, 1},
        {"returned without installing", End::notInstalled, UpdateFlowPhase::idle, std::nullopt, 0},
        {"digest mismatch", End::corrupt, UpdateFlowPhase::failed, UpdateInstallProblem::corruptDownload, 0},
        {"network failure", End::network, UpdateFlowPhase::failed, UpdateInstallProblem::network, 0},
        {"any other error counts as network", End::other, UpdateFlowPhase::failed, UpdateInstallProblem::network, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FlowRig rig;
        EXPECT_EQ(rig.flow->phase(), UpdateFlowPhase::idle);
        rig.flow->install(QStringLiteral("fa"));
        EXPECT_EQ(rig.flow->phase(), UpdateFlowPhase::busy);
        ASSERT_EQ(rig.installer->calls.size(), 1);
        EXPECT_EQ(rig.installer->calls[0].language, QStringLiteral("fa"));
        EXPECT_EQ(rig.installer->calls[0].version, QStringLiteral("2.4.1"));
        rig.installer->progress(UpdateInstallProgress{UpdateInstallPhase::downloading, 0.5});
        ASSERT_TRUE(rig.flow->progress());
        EXPECT_EQ(rig.flow->progress()->fraction, 0.5);

        rig.installer->end(c.end);
        EXPECT_EQ(rig.flow->phase(), c.phase);
        EXPECT_EQ(rig.flow->problem(), c.problem);
        EXPECT_FALSE(rig.flow->progress()); // cleared whenever not busy
        EXPECT_EQ(rig.successes, c.successes);
        EXPECT_EQ(rig.busyCalls, (QList<bool>{true, false}));
    }
}

TEST(UpdateFlowState, TryAgainRunsAgainAndBusyChangesAreReportedOnlyWhenTheyChange)
{
    FlowRig rig;
    rig.flow->install(QStringLiteral("en"));
    rig.flow->install(QStringLiteral("en")); // a second press while busy does nothing
    EXPECT_EQ(rig.installer->calls.size(), 1);
    rig.installer->progress(UpdateInstallProgress{UpdateInstallPhase::downloading, std::nullopt});
    rig.installer->progress(UpdateInstallProgress{UpdateInstallPhase::installing, std::nullopt});
    EXPECT_EQ(rig.flow->progress()->phase, UpdateInstallPhase::installing);
    EXPECT_EQ(rig.busyCalls, (QList<bool>{true})); // progress is not a change of busy-ness
    rig.installer->end(ScriptedInstaller::End::network);
    // a report that arrives after the failure is not shown
    rig.installer->progress(UpdateInstallProgress{UpdateInstallPhase::downloading, 0.9});
    EXPECT_FALSE(rig.flow->progress());

    rig.flow->install(QStringLiteral("en")); // "Try again"
    EXPECT_EQ(rig.flow->phase(), UpdateFlowPhase::busy);
    EXPECT_EQ(rig.installer->calls.size(), 2);
    rig.installer->end(ScriptedInstaller::End::installed);
    EXPECT_EQ(rig.busyCalls, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(rig.successes, 1);
}

TEST(UpdateFlowState, ManualDownloadKeepsTheStateAndAFlowThatLeftHearsNothing)
{
    FlowRig rig;
    rig.flow->install(QStringLiteral("en"));
    rig.installer->end(ScriptedInstaller::End::corrupt);
    rig.flow->downloadManually(QStringLiteral("fa"));
    ASSERT_EQ(rig.manual->calls.size(), 1);
    EXPECT_EQ(rig.manual->calls[0].language, QStringLiteral("fa"));
    EXPECT_EQ(rig.manual->calls[0].version, QStringLiteral("2.4.1"));
    EXPECT_EQ(rig.flow->phase(), UpdateFlowPhase::failed);
    EXPECT_EQ(rig.installer->calls.size(), 1);
    rig.manual->end(ScriptedInstaller::End::installed);
    EXPECT_EQ(rig.flow->phase(), UpdateFlowPhase::failed);

    FlowRig gone;
    gone.flow->install(QStringLiteral("en"));
    gone.flow.reset(); // the control left the screen while the install ran
    gone.installer->progress(UpdateInstallProgress{UpdateInstallPhase::downloading, 0.2});
    gone.installer->end(ScriptedInstaller::End::installed);
    EXPECT_EQ(gone.successes, 0);
    EXPECT_EQ(gone.busyCalls, (QList<bool>{true}));

    // without a registered installer the flow fails at once instead of hanging busy
    UpdateFlowState bare(manifestOf(QStringLiteral("2.4.1")), {});
    bare.install(QStringLiteral("en"));
    EXPECT_EQ(bare.phase(), UpdateFlowPhase::failed);
    EXPECT_EQ(bare.problem(), UpdateInstallProblem::network);
}
