#pragma once

#include "core/update/update_installer.h"
#include "core/update/update_manifest.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvik {

enum class UpdateFlowPhase { idle, busy, failed };

// The state behind the one control that installs an update: idle ("Update now"), busy (download and
// install progress) and failed ("Try again", "Download manually"). Holds no widget; the control renders it.
class UpdateFlowState : public QObject {
    Q_OBJECT
public:
    struct Installers {
        std::shared_ptr<UpdateInstaller> install; // the registered installer
        std::shared_ptr<UpdateInstaller> manual; // the web download page
    };
    using BusyChanged = std::function<void(bool busy)>;
    using Succeeded = std::function<void()>;

    UpdateFlowState(UpdateManifest manifest, Installers installers, BusyChanged onBusyChanged = {},
                    Succeeded onSuccess = {}, QObject *parent = nullptr);

    UpdateFlowPhase phase() const { return phase_; }
    // The latest report while busy; none otherwise.
    const std::optional<UpdateInstallProgress> &progress() const { return progress_; }
    const std::optional<UpdateInstallProblem> &problem() const { return problem_; }
    const UpdateManifest &manifest() const { return manifest_; }

    // "Update now" and "Try again": runs the install in the language; ignored while busy.
    void install(const QString &language);
    // "Download manually": opens the download page in the browser; the phase stays.
    void downloadManually(const QString &language);

signals:
    void changed();

private:
    static QCoro::Task<> runInstall(QPointer<UpdateFlowState> self, std::shared_ptr<UpdateInstaller> installer,
                                    UpdateManifest manifest, QString language);
    void setPhase(UpdateFlowPhase phase, std::optional<UpdateInstallProblem> problem = std::nullopt);
    void report(const UpdateInstallProgress &progress);

    UpdateManifest manifest_;
    Installers installers_;
    BusyChanged onBusyChanged_;
    Succeeded onSuccess_;
    UpdateFlowPhase phase_ = UpdateFlowPhase::idle;
    std::optional<UpdateInstallProgress> progress_;
    std::optional<UpdateInstallProblem> problem_;
};

} // namespace orvik
