#include "presentation/shared/chrome/device_request_banner.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/device_request_watcher.h"
#include "domain/access/permissions.h"
#include "l10n/app_localizations.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include <chrono>

namespace orvik {

namespace {

constexpr int kFadeMs = 200;
const QString kDevicesRoute = QStringLiteral("/admin/devices");

} // namespace

DeviceRequestBanner::DeviceRequestBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("deviceRequestBanner"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("deviceRequestBar"));
    auto *row = new QHBoxLayout(bar_);
    row->setContentsMargins(tokens::space::lg, tokens::space::xs, tokens::space::xs, tokens::space::xs);
    row->setSpacing(tokens::space::md);
    icon_ = new IconView(MaterialIcon{QStringLiteral("devices")}, tokens::space::xl, &RudodazaColors::attentionInk, bar_);
    row->addWidget(icon_);
    message_ = styledLabel(bar_, QString(), &RudodazaText::bodyStrong, &RudodazaColors::attentionInk, false);
    message_->setObjectName(QStringLiteral("deviceRequestMessage"));
    row->addWidget(message_, 1);
    review_ = new TextButton(QString(), bar_);
    review_->setObjectName(QStringLiteral("deviceRequestReview"));
    row->addWidget(review_);
    connect(review_, &QPushButton::clicked, this, [this] { shellOpen(this, kDevicesRoute); });
    outer->addWidget(bar_);
    bar_->hide();

    fade_ = new QVariantAnimation(this);
    fade_->setDuration(kFadeMs);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        ground_ = v.value<QColor>();
        update();
    });

    QPointer<DeviceRequestBanner> self(this);
    revision_ = ClinicSession::instance().revision().changes().listen([self](int) {
        if (self)
            self->evaluate();
    });
    built_ = DeviceRequestWatcher::built().changes().listen([self](const std::shared_ptr<DeviceRequestWatcher> &) {
        if (self)
            self->followWatcher();
    });
    followWatcher();
}

std::optional<int> DeviceRequestBanner::countToShow(bool mayManage, bool watcherBuilt, int waiting,
                                                    const QString &location)
{
    if (!mayManage || !watcherBuilt || waiting <= 0 || location == kDevicesRoute)
        return std::nullopt;
    return waiting;
}

void DeviceRequestBanner::followWatcher()
{
    waiting_ = Subscription();
    if (const auto watcher = DeviceRequestWatcher::built().value()) {
        QPointer<DeviceRequestBanner> self(this);
        waiting_ = watcher->waitingGroups().changes().listen([self](const QList<DeviceGroup> &) {
            if (self)
                self->evaluate();
        });
    }
    evaluate();
}

void DeviceRequestBanner::followRouter()
{
    if (router_)
        return;
    try {
        router_ = &AppScope::of(this).router();
    } catch (const std::exception &) {
        return; // outside the application: never on the devices page
    }
    connect(router_, &AppRouter::locationChanged, this, [this] { evaluate(); });
}

void DeviceRequestBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followRouter();
    evaluate();
}

void DeviceRequestBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        evaluate();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        tint();
}

void DeviceRequestBanner::evaluate()
{
    const auto watcher = DeviceRequestWatcher::built().value();
    const int waiting = watcher ? int(watcher->waitingGroups().value().size()) : 0;
    const QString location = router_ ? router_->location() : QString();
    shown_ = countToShow(Permissions::can(Capability::deviceManage), static_cast<bool>(watcher), waiting, location);
    if (!shown_) {
        bar_->hide();
        return;
    }
    const auto l10n = AppLocalizations::of(this);
    message_->setText(localDigits(l10n->devicesWaitingForYou(*shown_), isPersian(*l10n)));
    review_->setText(l10n->devicesReview());
    review_->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(Theme::mc(this).attentionInk.name()));
    tint();
    bar_->show();
}

void DeviceRequestBanner::tint()
{
    const QColor target = Theme::mc(this).attentionBg;
    if (!ground_.isValid()) {
        ground_ = target;
        update();
        return;
    }
    if (target == ground_ || (fade_->state() == QAbstractAnimation::Running && fade_->endValue() == QVariant(target)))
        return;
    fade_->stop();
    fade_->setStartValue(ground_);
    fade_->setEndValue(target);
    fade_->start();
}

void DeviceRequestBanner::paintEvent(QPaintEvent *)
{
    if (!shown_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), ground_.isValid() ? ground_ : Theme::mc(this).attentionBg);
}

} // namespace orvik
