#include "presentation/shared/chrome/shell_widgets.h"

#include "core/async/fire_and_forget.h"
#include "data/alerts/alert_center.h"
#include "data/sync/sync_engine.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/chrome/shell_rules.h"
#include "presentation/shared/sync/sync_status_rules.h"
#include "presentation/shared/sync/sync_status_sheet.h"
#include "presentation/shared/theme/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvik {

namespace {

constexpr int kRoundButtonSide = 38;
constexpr int kRoundButtonIcon = 16;
constexpr int kBadgeStart = 21;
constexpr int kBadgeTop = 2;
constexpr int kBadgeMin = 14;
constexpr int kPillIcon = 12;

// One node for a chrome control: a button with its label, value and hint, and no children.
class ShellAccessibleNode : public QAccessibleWidget {
public:
    ShellAccessibleNode(QWidget *widget, ShellAccessibleSource *source)
        : QAccessibleWidget(widget, QAccessible::Button), source_(source)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return source_->accessibleLabel();
        case QAccessible::Value: return source_->accessibleValueText();
        case QAccessible::Description: return source_->accessibleHint();
        default: return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = !source_->accessibleEnabled();
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            source_->accessiblePress();
    }

private:
    ShellAccessibleSource *source_;
};

QAccessibleInterface *shellAccessibleFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (auto *source = dynamic_cast<ShellAccessibleSource *>(widget))
        return new ShellAccessibleNode(widget, source);
    return nullptr;
}

QString shellBellLabel(const QWidget *widget)
{
    const auto l10n = AppLocalizations::of(widget);
    return l10n ? l10n->shellAlerts() : QString();
}

} // namespace

void installShellAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(shellAccessibleFactory);
        return true;
    }();
    (void)installed;
}

// --- the bell's one node ---

AlertBellSemantics::AlertBellSemantics(int count, std::function<void()> onTap, QWidget *child, QWidget *parent)
    : QWidget(parent), count_(count), onTap_(std::move(onTap)), child_(child)
{
    installShellAccessibility();
    setObjectName(QStringLiteral("alertBell"));
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    child_->setParent(this);
    // the visible bell takes no tap of its own: the whole box does
    child_->setAttribute(Qt::WA_TransparentForMouseEvents);
    child_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(child_);
    setFocusPolicy(Qt::TabFocus);
}

void AlertBellSemantics::setCount(int count)
{
    if (count == count_)
        return;
    count_ = count;
    QAccessibleValueChangeEvent changed(this, accessibleValueText());
    QAccessible::updateAccessibility(&changed);
}

QString AlertBellSemantics::accessibleLabel() const
{
    return shellBellLabel(this);
}

QString AlertBellSemantics::accessibleValueText() const
{
    const auto l10n = AppLocalizations::of(this);
    return l10n ? bellSemanticsValue(*l10n, count_) : QString();
}

void AlertBellSemantics::accessiblePress()
{
    if (onTap_)
        onTap_();
}

void AlertBellSemantics::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        accessiblePress();
}

// --- the round button ---

ShellRoundButton::ShellRoundButton(MaterialIcon icon, QWidget *parent) : QAbstractButton(parent), icon_(std::move(icon))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ShellRoundButton::setGlyph(const MaterialIcon &icon, std::optional<QColor> colour)
{
    icon_ = icon;
    colour_ = colour;
    update();
}

void ShellRoundButton::setWarningDot(bool dot)
{
    dot_ = dot;
    update();
}

void ShellRoundButton::setCount(std::optional<int> count)
{
    count_ = count;
    updateGeometry();
    update();
}

int ShellRoundButton::widestBadge() const
{
    const QString widest = bellBadgeText(locale().language() == QLocale::Persian, 100);
    const QFontMetricsF metrics(Theme::font(this, Theme::mt(this).chip, widest));
    return qMax(kBadgeMin, qCeil(metrics.horizontalAdvance(widest)) + 11);
}

QSize ShellRoundButton::sizeHint() const
{
    if (!count_)
        return QSize(kRoundButtonSide, kRoundButtonSide);
    return QSize(qMax(kRoundButtonSide, widestBadge() + kBadgeStart), kRoundButtonSide);
}

QRect ShellRoundButton::badgeRect() const
{
    if (!count_ || *count_ <= 0)
        return QRect();
    const QString text = bellBadgeText(locale().language() == QLocale::Persian, *count_);
    const QFontMetricsF metrics(Theme::font(this, Theme::mt(this).chip, text));
    const int w = qMax(kBadgeMin, qCeil(metrics.horizontalAdvance(text)) + 2 * 4);
    const int h = qMax(kBadgeMin, qCeil(metrics.height()));
    const int x = layoutDirection() == Qt::RightToLeft ? width() - kBadgeStart - w : kBadgeStart;
    return QRect(x, kBadgeTop, w, h);
}

void ShellRoundButton::paintEvent(QPaintEvent *)
{
    const RudodazaColors &colours = Theme::mc(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // the circle sits at the start of a wider box
    const int x = layoutDirection() == Qt::RightToLeft ? width() - kRoundButtonSide : 0;
    const QRectF circle(x + 0.5, 0.5, kRoundButtonSide - 1, kRoundButtonSide - 1);
    painter.setPen(QPen(colours.borderStrong, 1));
    painter.setBrush(isDown() ? colours.surfaceSunken : colours.surface);
    painter.drawEllipse(circle);
    const QColor ink = colour_.value_or(colours.inkSoft);
    painter.setFont(icon_.font(kRoundButtonIcon));
    painter.setPen(ink);
    painter.save();
    if (icon_.mirrored && layoutDirection() == Qt::RightToLeft) {
        painter.translate(circle.center().x() * 2, 0);
        painter.scale(-1, 1);
    }
    painter.drawText(circle, Qt::AlignCenter, icon_.glyph());
    painter.restore();
    const QRect badge = badgeRect();
    if (!badge.isNull()) {
        const QString text = bellBadgeText(locale().language() == QLocale::Persian, *count_);
        painter.setPen(QPen(colours.surface, 1.5));
        painter.setBrush(colours.danger);
        painter.drawRoundedRect(QRectF(badge), 7, 7);
        painter.setPen(colours.onBrand);
        painter.setFont(Theme::font(this, Theme::mt(this).chip, text));
        painter.drawText(badge, Qt::AlignCenter, text);
    } else if (dot_) {
        const double right = circle.right() - 9;
        painter.setPen(QPen(colours.surface, 1.5));
        painter.setBrush(colours.danger);
        painter.drawEllipse(QRectF(right - 7, 8, 7, 7));
    }
}

// --- the alert count ---

AlertCountWatch::AlertCountWatch(std::function<void(int)> onCount)
{
    watch_ = AlertCenter::instance().view().values().listen([this, onCount = std::move(onCount)](const AlertView &view) {
        count_ = view.unreadCount;
        if (onCount)
            onCount(count_);
    });
}

// --- sync ---

void openSyncStatus(QWidget *context)
{
    fireAndForget(showSyncStatusSheet(context), QStringLiteral("Shell"), QStringLiteral("sync status sheet"));
}

namespace {

struct ShellSyncGlyph {
    MaterialIcon icon;
    QColor colour;
};

ShellSyncGlyph railSyncGlyph(const RudodazaColors &colours, SyncHeadline headline, bool live)
{
    using S = AppFonts::IconStyle;
    const MaterialIcon arrows{QStringLiteral("sync")};
    switch (headline) {
    case SyncHeadline::upToDate: return {arrows, live ? colours.brandBright : colours.accent};
    case SyncHeadline::syncing: return {arrows, colours.accent};
    case SyncHeadline::pendingUpload: return {MaterialIcon{QStringLiteral("cloud_upload"), S::outlined}, colours.accent};
    case SyncHeadline::offline:
    case SyncHeadline::notYetSynced: return {MaterialIcon{QStringLiteral("cloud_off"), S::outlined}, colours.onRailMuted};
    case SyncHeadline::failed:
    case SyncHeadline::authFailed:
    case SyncHeadline::held: break;
    }
    return {MaterialIcon{QStringLiteral("sync_problem")}, colours.danger};
}

} // namespace

ShellSyncPill::ShellSyncPill(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("syncPill"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { openSyncStatus(this); });
    watch_ = SyncEngine::globalStatus().values().listen([this](const SyncSnapshot &snapshot) { showSnapshot(snapshot); });
}

void ShellSyncPill::showSnapshot(const SyncSnapshot &snapshot)
{
    last_ = snapshot;
    const auto l10n = AppLocalizations::of(this);
    if (!l10n) {
        setVisible(false);
        return;
    }
    // the texts follow every change, also while the banner says it instead
    const SyncHeadline headline = syncHeadlineFor(snapshot);
    label_ = syncRailLabel(*l10n, headline, snapshot);
    setToolTip(syncHeadlineLabel(*l10n, headline, snapshot));
    setAccessibleName(label_);
    setVisible(!syncBannerShowing(snapshot));
    updateGeometry();
    update();
}

QSize ShellSyncPill::sizeHint() const
{
    const QFontMetricsF metrics(Theme::font(this, Theme::mt(this).meta, label_));
    return QSize(12 + kPillIcon + 7 + qCeil(metrics.horizontalAdvance(label_)) + 12, qCeil(metrics.height()) + 12);
}

QSize ShellSyncPill::minimumSizeHint() const
{
    // the label shrinks first
    return QSize(12 + kPillIcon + 12, sizeHint().height());
}

void ShellSyncPill::paintEvent(QPaintEvent *)
{
    const RudodazaColors &colours = Theme::mc(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colours.railLine, 1));
    painter.setBrush(underMouse() ? colours.railHover : QColor(Qt::transparent));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconBox(rtl ? width() - 12 - kPillIcon : 12, (height() - kPillIcon) / 2.0, kPillIcon, kPillIcon);
    // the glyph's colour from the palette in force when it is drawn
    const ShellSyncGlyph glyph = railSyncGlyph(colours, syncHeadlineFor(last_), last_.live);
    painter.setFont(glyph.icon.font(kPillIcon));
    painter.setPen(glyph.colour);
    painter.drawText(iconBox, Qt::AlignCenter, glyph.icon.glyph());
    const QFont font = Theme::font(this, Theme::mt(this).meta, label_);
    painter.setFont(font);
    painter.setPen(colours.onRailSoft);
    const int textWidth = width() - 12 - kPillIcon - 7 - 12;
    const QRectF textBox(rtl ? 12 : 12 + kPillIcon + 7, 0, textWidth, height());
    const QString shown = QFontMetricsF(font).elidedText(label_, Qt::ElideRight, textWidth);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading, shown);
}

bool ShellSyncPill::event(QEvent *event)
{
    const bool handled = QAbstractButton::event(event);
    if (Theme::restyles(event->type()))
        showSnapshot(last_);
    return handled;
}

ShellSyncButton::ShellSyncButton(QWidget *parent)
    : ShellRoundButton(MaterialIcon{QStringLiteral("sync")}, parent)
{
    installShellAccessibility();
    setObjectName(QStringLiteral("syncButton"));
    connect(this, &QAbstractButton::clicked, this, [this] { openSyncStatus(this); });
    watch_ = SyncEngine::globalStatus().values().listen([this](const SyncSnapshot &snapshot) { showSnapshot(snapshot); });
}

void ShellSyncButton::showSnapshot(const SyncSnapshot &snapshot)
{
    last_ = snapshot;
    const auto l10n = AppLocalizations::of(this);
    if (!l10n) {
        setVisible(false);
        return;
    }
    const SyncHeadline headline = syncHeadlineFor(snapshot);
    const SyncHeadlineLook look = syncHeadlineLook(Theme::mc(this), headline);
    const bool plain = headline == SyncHeadline::upToDate || headline == SyncHeadline::notYetSynced;
    setGlyph(look.icon, plain ? std::nullopt : std::optional<QColor>(look.colour));
    setWarningDot(headline == SyncHeadline::failed || headline == SyncHeadline::authFailed
                  || headline == SyncHeadline::held);
    label_ = syncHeadlineLabel(*l10n, headline, snapshot);
    setToolTip(label_);
    setVisible(!syncBannerShowing(snapshot));
}

bool ShellSyncButton::event(QEvent *event)
{
    const bool handled = ShellRoundButton::event(event);
    if (Theme::restyles(event->type()))
        showSnapshot(last_);
    return handled;
}

} // namespace orvik
