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

DeviceRequestBanner::DeviceRequestBanner(QWidget *parent, DeviceRequestFeed feed) : QWidget(parent), feed_(std::move(feed))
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
    following_ = feed_.follow([self] {
        if (self)
            self->evaluate();
    });
    evaluate();
}

DeviceRequestFeed DeviceRequestFeed::shared()
{
    DeviceRequestFeed feed;
    feed.waiting = []() -> std::optional<int> {
        const auto watcher = DeviceRequestWatcher::built().value();
        if (!watcher)
            return std::nullopt;
        return int(watcher->waitingGroups().value().size());
    };
    feed.mayManage = [] { return Permissions::can(Capability::deviceManage); };
    feed.follow = [](std::function<void()> changed) -> std::shared_ptr<void> {
        // the session, the watcher once built, and the list of whichever watcher is built now
        struct Following {
            Subscription revision;
            Subscription built;
            Subscription waiting;
        };
        auto following = std::make_shared<Following>();
        const std::weak_ptr<Following> weak = following;
        const auto followWatcher = [weak, changed] {
            const auto f = weak.lock();
            if (!f)
                return;
            f->waiting = Subscription();
            if (const auto watcher = DeviceRequestWatcher::built().value())
                f->waiting = watcher->waitingGroups().changes().listen([changed](const QList<DeviceGroup> &) { changed(); });
            changed();
        };
        following->revision = ClinicSession::instance().revision().changes().listen([changed](int) { changed(); });
        following->built = DeviceRequestWatcher::built().changes().listen(
            [followWatcher](const std::shared_ptr<DeviceRequestWatcher> &) { followWatcher(); });
        followWatcher();
        return following;
    };
    return feed;
}

std::optional<int> DeviceRequestBanner::countToShow(bool mayManage, bool watcherBuilt, int waiting,
                                                    const QString &location)
{
    if (!mayManage || !watcherBuilt || waiting <= 0 || location == kDevicesRoute)
        return std::nullopt;
    return waiting;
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
    const std::optional<int> waiting = feed_.waiting();
    const QString location = router_ ? router_->location() : QString();
    shown_ = countToShow(feed_.mayManage(), waiting.has_value(), waiting.value_or(0), location);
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
