#include "presentation/shared/update/app_update_tile.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/settings_texts.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"
#include "presentation/shared/update/update_flow.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kTileSpinnerSize = 16;
constexpr double kTileSpinnerStroke = 2;

QCoro::Task<> readTileVersion(std::shared_ptr<UpdateService> service, QPointer<DirectedText> target)
{
    auto reading = service->appVersion();
    const std::optional<QString> version = co_await std::move(reading);
    if (target && version)
        target->setText(QStringLiteral("v") + *version);
}

QCoro::Task<> checkFromTile(std::shared_ptr<UpdateService> service, QPointer<AppUpdateTile> tile,
                            std::function<void(AppUpdateTile *, UpdateCheckOutcome)> done)
{
    auto checking = service->check();
    const UpdateCheckOutcome outcome = co_await std::move(checking);
    if (tile)
        done(tile, outcome);
}

} // namespace

UpdateCheckReaction updateCheckReaction(UpdateCheckOutcome outcome, UpdateStatus status, bool hasManifest)
{
    switch (outcome) {
    case UpdateCheckOutcome::upToDate:
        return UpdateCheckReaction::upToDateNotice;
    case UpdateCheckOutcome::failed:
        return UpdateCheckReaction::failedNotice;
    case UpdateCheckOutcome::available:
    case UpdateCheckOutcome::required:
        break;
    }
    if (status == UpdateStatus::required || !hasManifest)
        return UpdateCheckReaction::none;
    return UpdateCheckReaction::openDialog;
}

AppUpdateTile::AppUpdateTile(std::shared_ptr<UpdateService> service, QWidget *parent)
    : QWidget(parent), service_(std::move(service))
{
    setObjectName(QStringLiteral("appUpdateTile"));
    const auto l10n = SettingsTexts::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);
    // a Latin text aligned to the page's start, also in Persian
    version_ = new DirectedText(QStringLiteral("\u2014"), this, &RudodazaText::body, &RudodazaColors::ink);
    version_->setObjectName(QStringLiteral("appVersion:label"));
    column->addWidget(version_);
    check_ = new SecondaryButton(l10n->settingsCheckForUpdates(), this, MaterialIcon{QStringLiteral("refresh")});
    check_->setObjectName(QStringLiteral("appVersion:check"));
    check_->setEnabled(static_cast<bool>(service_));
    column->addWidget(check_, 0, Qt::AlignLeading);
    spin_ = new QTimer(this);
    spin_->setInterval(16);
    connect(spin_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 8) % 360;
        paintSpinnerIcon();
    });
    connect(check_, &QPushButton::clicked, this, &AppUpdateTile::startCheck);
}

QString AppUpdateTile::versionText() const
{
    return version_->text();
}

void AppUpdateTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // the version is read once, when the entry is first shown
    if (versionRead_ || !service_)
        return;
    versionRead_ = true;
    fireAndForget(readTileVersion(service_, QPointer<DirectedText>(version_)), QStringLiteral("Settings"),
                  QStringLiteral("app version"));
}

void AppUpdateTile::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        check_->setText(SettingsTexts::of(this)->settingsCheckForUpdates());
    QWidget::changeEvent(event);
}

void AppUpdateTile::startCheck()
{
    if (!service_ || checking_)
        return;
    setChecking(true);
    auto done = [](AppUpdateTile *tile, UpdateCheckOutcome outcome) {
        tile->setChecking(false);
        const auto l10n = SettingsTexts::of(tile);
        const std::shared_ptr<UpdateService> &service = tile->service_;
        switch (updateCheckReaction(outcome, service->status(), service->manifest().has_value())) {
        case UpdateCheckReaction::upToDateNotice:
            showAppNotice(tile, l10n->settingsUpToDate());
            break;
        case UpdateCheckReaction::failedNotice:
            showAppNotice(tile, l10n->settingsUpdateCheckFailed());
            break;
        case UpdateCheckReaction::openDialog:
            fireAndForget(showUpdateAvailableDialog(tile, *service->manifest()), QStringLiteral("Settings"),
                          QStringLiteral("update dialog"));
            break;
        case UpdateCheckReaction::none:
            break;
        }
    };
    fireAndForget(checkFromTile(service_, QPointer<AppUpdateTile>(this), done), QStringLiteral("Settings"),
                  QStringLiteral("update check"));
}

void AppUpdateTile::setChecking(bool checking)
{
    checking_ = checking;
    check_->setEnabled(!checking);
    if (checking) {
        paintSpinnerIcon();
        spin_->start();
    } else {
        spin_->stop(); // enabling drew the refresh icon again
    }
}

void AppUpdateTile::paintSpinnerIcon()
{
    const qreal ratio = devicePixelRatioF();
    QPixmap frame(QSize(kTileSpinnerSize, kTileSpinnerSize) * ratio);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    paintSpinner(p, QRectF(0, 0, kTileSpinnerSize, kTileSpinnerSize), kTileSpinnerStroke, Theme::mc(this).brand, angle_);
    p.end();
    check_->setIconSize(QSize(kTileSpinnerSize, kTileSpinnerSize));
    QIcon icon;
    icon.addPixmap(frame, QIcon::Normal);
    icon.addPixmap(frame, QIcon::Disabled); // the button is disabled while it turns; keep the brand ink
    check_->setIcon(icon);
}

} // namespace orvik
