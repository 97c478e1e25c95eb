#pragma once

#include "core/update/update_manifest.h"
#include "presentation/shared/update/update_flow_state.h"

#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvik {

class UpdateTexts;
class DirectedText;
class UpdateService;

// "Version {new} is ready — you have {current}." with both versions kept left to right in Persian.
QString updateVersionLine(const UpdateTexts &l10n, const QString &newVersion, const QString &current);
// The registered installer and the web download page, each none when not registered.
UpdateFlowState::Installers registeredUpdateInstallers();
// The process's update service; none when not registered.
std::shared_ptr<UpdateService> registeredUpdateService();

// The one control that installs an update: "Update now"; a progress bar with its line while it downloads and
// installs; on failure the failure line, "Try again" and "Download manually".
class UpdateFlow : public QWidget {
    Q_OBJECT
public:
    UpdateFlow(UpdateManifest manifest, UpdateFlowState::BusyChanged onBusyChanged = {},
               UpdateFlowState::Succeeded onSuccess = {}, QWidget *parent = nullptr,
               UpdateFlowState::Installers installers = registeredUpdateInstallers());

    UpdateFlowState *state() const { return state_; }
    QPushButton *updateButton() const { return update_; }
    QPushButton *tryAgainButton() const { return tryAgain_; }
    QPushButton *manualButton() const { return manual_; }
    QProgressBar *progressBar() const { return bar_; }
    QString progressText() const;
    QString failureText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QString language() const;

    UpdateFlowState *state_ = nullptr;
    QWidget *idle_ = nullptr;
    QWidget *busy_ = nullptr;
    QWidget *failed_ = nullptr;
    QPushButton *update_ = nullptr;
    QProgressBar *bar_ = nullptr;
    DirectedText *progressLine_ = nullptr;
    DirectedText *failureLine_ = nullptr;
    QPushButton *tryAgain_ = nullptr;
    QPushButton *manual_ = nullptr;
};

// Offers a newer version that is not yet required: the versions, the release notes, the update control and,
// while it is not busy, "Later". A tap on the barrier does not close it; nor does Escape while busy.
class UpdateAvailableDialog : public QWidget {
    Q_OBJECT
public:
    using Later = std::function<QCoro::Task<>()>;
    UpdateAvailableDialog(UpdateManifest manifest, std::optional<QString> running, Later later,
                          QWidget *parent = nullptr,
                          UpdateFlowState::Installers installers = registeredUpdateInstallers());

    bool busy() const { return busy_; }
    UpdateFlow *flow() const { return flow_; }
    // Hidden while the flow is busy.
    QPushButton *laterButton() const { return later_; }
    QString versionText() const;
    QString notesText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void closeDialog();

    Later onLater_;
    bool busy_ = false;
    UpdateFlow *flow_ = nullptr;
    QPushButton *later_ = nullptr;
    DirectedText *version_ = nullptr;
    DirectedText *notes_ = nullptr;
};

// Opens the dialog on the context's window for the manifest, with the service's running version and its
// snooze as "Later"; completes when the dialog closes.
QCoro::Task<> showUpdateAvailableDialog(QWidget *context, UpdateManifest manifest);

} // namespace orvik
