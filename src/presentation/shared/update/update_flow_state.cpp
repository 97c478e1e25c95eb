#include "presentation/shared/update/update_flow_state.h"

#include "core/async/fire_and_forget.h"

#include <QPointer>

namespace orvik {

UpdateFlowState::UpdateFlowState(UpdateManifest manifest, Installers installers, BusyChanged onBusyChanged,
                                 Succeeded onSuccess, QObject *parent)
    : QObject(parent), manifest_(std::move(manifest)), installers_(std::move(installers)),
      onBusyChanged_(std::move(onBusyChanged)), onSuccess_(std::move(onSuccess))
{
}

void UpdateFlowState::install(const QString &language)
{
    if (phase_ == UpdateFlowPhase::busy)
        return;
    if (!installers_.install) {
        setPhase(UpdateFlowPhase::failed, UpdateInstallProblem::network);
        return;
    }
    setPhase(UpdateFlowPhase::busy);
    fireAndForget(runInstall(QPointer<UpdateFlowState>(this), installers_.install, manifest_, language),
                  QStringLiteral("Update"), QStringLiteral("update install"));
}

QCoro::Task<> UpdateFlowState::runInstall(QPointer<UpdateFlowState> self, std::shared_ptr<UpdateInstaller> installer,
                                          UpdateManifest manifest, QString language)
{
    std::optional<UpdateInstallProblem> problem;
    bool installed = false;
    try {
        auto installing = installer->install(language, std::move(manifest), [self](const UpdateInstallProgress &p) {
            if (self)
                self->report(p);
        });
        installed = co_await std::move(installing);
    } catch (const UpdateInstallFailure &failure) {
        problem = failure.problem();
    } catch (...) {
        problem = UpdateInstallProblem::network;
    }
    // the control left the screen meanwhile
    if (!self)
        co_return;
    if (problem) {
        self->setPhase(UpdateFlowPhase::failed, problem);
        co_return;
    }
    self->setPhase(UpdateFlowPhase::idle);
    if (installed && self && self->onSuccess_)
        self->onSuccess_();
}

void UpdateFlowState::downloadManually(const QString &language)
{
    if (!installers_.manual)
        return;
    fireAndForget(
        [](std::shared_ptr<UpdateInstaller> web, UpdateManifest offered, QString code) -> QCoro::Task<> {
            auto opening = web->install(std::move(code), std::move(offered), {});
            co_await std::move(opening);
        }(installers_.manual, manifest_, language),
        QStringLiteral("Update"), QStringLiteral("manual download"));
}

void UpdateFlowState::report(const UpdateInstallProgress &progress)
{
    if (phase_ != UpdateFlowPhase::busy)
        return;
    progress_ = progress;
    emit changed();
}

void UpdateFlowState::setPhase(UpdateFlowPhase phase, std::optional<UpdateInstallProblem> problem)
{
    const bool wasBusy = phase_ == UpdateFlowPhase::busy;
    phase_ = phase;
    if (phase == UpdateFlowPhase::failed)
        problem_ = problem;
    if (phase != UpdateFlowPhase::busy)
        progress_.reset();
    const bool busy = phase == UpdateFlowPhase::busy;
    if (busy != wasBusy && onBusyChanged_)
        onBusyChanged_(busy);
    emit changed();
}

} // namespace orvik
