#pragma once

#include "core/update/update_manifest.h"
#include "core/update/update_service.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QTimer;

namespace orvik {

class DirectedText;

// What a check by hand leads to.
enum class UpdateCheckReaction { none, upToDateNotice, failedNotice, openDialog };
// A found update opens the dialog, unless it is required (the forced page takes over) or no manifest is
// there to offer.
UpdateCheckReaction updateCheckReaction(UpdateCheckOutcome outcome, UpdateStatus status, bool hasManifest);

// The settings entry "App version": "v" and the running version, and "Check for updates", which reports
// the outcome or opens the update dialog (even for a snoozed update, and more than once a run).
class AppUpdateTile : public QWidget {
    Q_OBJECT
public:
    explicit AppUpdateTile(std::shared_ptr<UpdateService> service, QWidget *parent = nullptr);

    QString versionText() const;
    QPushButton *checkButton() const { return check_; }
    bool checking() const { return checking_; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void startCheck();
    void setChecking(bool checking);
    void paintSpinnerIcon();

    std::shared_ptr<UpdateService> service_;
    DirectedText *version_ = nullptr;
    QPushButton *check_ = nullptr;
    QTimer *spin_ = nullptr;
    int angle_ = 0;
    bool versionRead_ = false;
    bool checking_ = false;
};

} // namespace orvik
