#include "presentation/shared/sync_progress_overlay.h"

#include "core/async/fire_and_forget.h"
#include "data/sync/sync_engine.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/sync/sync_status_sheet.h"
#include "presentation/shared/theme/theme.h"
#include "core/theme/theme_controller.h"

#include <QAccessible>
#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace orvik {

namespace {

constexpr int kOverlayFadeMs = 250;
constexpr int kOverlayFlashMs = 1600;
constexpr int kOverlaySweepMs = 1500;
constexpr int kBannerColourMs = 200;
constexpr int kBannerIcon = 18;

QVariantAnimation *overlayAnimation(QWidget *owner, int ms, const QEasingCurve &curve,
                                    const std::function<void(double)> &step)
{
    auto *a = new QVariantAnimation(owner);
    a->setDuration(ms);
    a->setEasingCurve(curve);
    QObject::connect(a, &QVariantAnimation::valueChanged, owner, [step](const QVariant &v) { step(v.toDouble()); });
    return a;
}

QEasingCurve overlayEaseIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return curve;
}

std::pair<QColor RudodazaColors::*, QColor RudodazaColors::*> bannerRoles(SyncBannerKind kind)
{
    switch (kind) {
    case SyncBannerKind::authFailed:
    case SyncBannerKind::failed: return {&RudodazaColors::alertBg, &RudodazaColors::alertInk};
    case SyncBannerKind::held:
    case SyncBannerKind::clockSkew: return {&RudodazaColors::attentionBg, &RudodazaColors::attentionInk};
    case SyncBannerKind::offline: break;
    }
    return {&RudodazaColors::surfaceSunken, &RudodazaColors::inkSoft};
}

} // namespace

// ---- top bar

SyncTopBar::SyncTopBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("syncTopBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedHeight(kHeight);
    flash_ = overlayAnimation(this, kOverlayFlashMs, overlayEaseIn(), [this](double v) {
        flashOpacity_ = v;
        update();
    });
    flash_->setStartValue(1.0);
    flash_->setEndValue(0.0);
    fade_ = overlayAnimation(this, kOverlayFadeMs, QEasingCurve::Linear, [this](double v) {
        barOpacity_ = v;
        update();
    });
    indeterminate_ = overlayAnimation(this, kOverlaySweepMs, QEasingCurve::Linear, [this](double v) {
        sweep_ = v;
        update();
    });
    indeterminate_->setStartValue(0.0);
    indeterminate_->setEndValue(1.0);
    indeterminate_->setLoopCount(-1);
}

void SyncTopBar::display(const SyncSnapshot &snapshot, int flashCount)
{
    syncing_ = snapshot.phase == SyncPhase::syncing;
    progress_ = snapshot.progress;
    if (flashCount != flashCount_) {
        flashCount_ = flashCount;
        // each new count restarts the fade
        flash_->stop();
        flashOpacity_ = 1;
        flash_->start();
    }
    const bool shown = syncing_ || flashCount_ > 0;
    if (shown != shown_) {
        shown_ = shown;
        fade_->stop();
        fade_->setStartValue(barOpacity_);
        fade_->setEndValue(shown ? 1.0 : 0.0);
        fade_->start();
    }
    if (syncing_ && !progress_)
        indeterminate_->start();
    else
        indeterminate_->stop();
    setAccessibleName(syncing_ ? AppLocalizations::of(this)->syncHeadlineSyncing() : QString());
    QWidget::setVisible(true);
    raise();
    update();
}

void SyncTopBar::paintEvent(QPaintEvent *)
{
    if (barOpacity_ <= 0)
        return;
    QPainter p(this);
    p.setOpacity(barOpacity_);
    const RudodazaColors &c = Theme::mc(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (syncing_) {
        // the line grows from the start side
        double from = 0;
        double to = 1;
        if (progress_) {
            to = std::clamp(*progress_, 0.0, 1.0);
        } else {
            from = std::max(0.0, sweep_ * 1.4 - 0.4);
            to = std::min(1.0, sweep_ * 1.4);
        }
        QRectF line(from * width(), 0, (to - from) * width(), height());
        if (rtl)
            line.moveLeft(width() - line.right());
        p.fillRect(line, c.brand);
        return;
    }
    if (flashCount_ > 0 && flashOpacity_ > 0) {
        QColor brand = c.brand;
        brand.setAlphaF(brand.alphaF() * flashOpacity_);
        p.fillRect(rect(), brand);
    }
}

// ---- banner

SyncBanner::SyncBanner(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("syncBanner"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(0);
    icon_ = new IconView(MaterialIcon{QStringLiteral("cloud_off")}, kBannerIcon, &RudodazaColors::inkSoft, this);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("syncBannerText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // the chevron points forward: mirrored in a right-to-left page
    chevron_ = new IconView(MaterialIcon{QStringLiteral("chevron_right"), AppFonts::IconStyle::regular, true},
                            kBannerIcon, &RudodazaColors::inkSoft, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(text_, 1);
    row->addSpacing(8);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    for (QWidget *w : {static_cast<QWidget *>(icon_), static_cast<QWidget *>(text_), static_cast<QWidget *>(chevron_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    colour_ = new QVariantAnimation(this);
    colour_->setDuration(kBannerColourMs);
    connect(colour_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        background_ = v.value<QColor>();
        update();
    });
    hide();
}

void SyncBanner::display(SyncBannerKind kind, const SyncSnapshot &snapshot)
{
    const bool first = !kind_;
    kind_ = kind;
    const QString text = syncBannerText(*AppLocalizations::of(this), kind, snapshot);
    const bool changed = text != fullText_;
    fullText_ = text;
    setAccessibleName(fullText_);
    if (changed && isVisible()) {
        // a live region: a new text is announced
        QAccessibleEvent announce(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&announce);
    }
    setText(fullText_);
    icon_->setIcon(syncBannerIcon(kind));
    elide();
    applyColours(!first);
    QWidget::setVisible(true);
}

QString SyncBanner::text() const
{
    return fullText_;
}

QColor SyncBanner::foreground() const
{
    return kind_ ? Theme::mc(this).*bannerRoles(*kind_).second : QColor();
}

void SyncBanner::applyColours(bool animate)
{
    if (!kind_)
        return;
    const auto [bg, fg] = bannerRoles(*kind_);
    const RudodazaColors &c = Theme::mc(this);
    const QColor ink = c.*fg;
    icon_->setColour(ink);
    chevron_->setColour(ink);
    Theme::applyStyle(text_, Theme::mt(this).body, ink, fullText_);
    const QColor target = c.*bg;
    colour_->stop();
    if (!animate || !background_.isValid()) {
        background_ = target;
        update();
        return;
    }
    colour_->setStartValue(background_);
    colour_->setEndValue(target);
    colour_->start();
}

QSize SyncBanner::sizeHint() const
{
    const int w = parentWidget() ? parentWidget()->width() : 400;
    return QSize(w, heightForWidth(w));
}

int SyncBanner::heightForWidth(int width) const
{
    // at most two lines of text, never less than the icons
    const QFontMetrics fm(text_->font());
    const int textWidth = std::max(1, width - 16 - 12 - kBannerIcon * 2 - 12 - 8);
    const int lines = fm.horizontalAdvance(fullText_) > textWidth ? 2 : 1;
    return 16 + std::max(kBannerIcon, lines * fm.lineSpacing());
}

void SyncBanner::elide()
{
    // two lines at most, the second cut with an ellipsis
    const int width = text_->width() > 1 ? text_->width() : std::max(1, this->width() - 16 - 12 - kBannerIcon * 2 - 20);
    const QFont font = text_->font();
    QTextLayout layout(fullText_, font);
    layout.beginLayout();
    QString shown;
    int lines = 0;
    const QFontMetrics fm(font);
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
        if (lines == 2) {
            const QString rest = fullText_.mid(line.textStart());
            shown += fm.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        shown += fullText_.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    text_->setText(shown.isEmpty() ? fullText_ : shown);
}

void SyncBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), background_);
    if (hasFocus()) {
        QColor ring = foreground();
        ring.setAlphaF(0.5);
        p.setPen(QPen(ring, 2));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void SyncBanner::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::FontChange)
        applyColours(false);
}

void SyncBanner::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    elide();
}

// ---- overlay

SyncProgressOverlay::SyncProgressOverlay(QWidget *child, ContextOf navigatorContext, QWidget *parent)
    : QWidget(parent), navigatorContext_(std::move(navigatorContext)), flash_(SyncEngine::globalStatus().value())
{
    setObjectName(QStringLiteral("syncProgressOverlay"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // the banner's place: as tall as the banner, or on its way there; the banner stands at its bottom edge
    slot_ = new QWidget(this);
    slot_->setObjectName(QStringLiteral("syncBannerSlot"));
    slot_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    slot_->setFixedHeight(0);
    slot_->installEventFilter(this);
    banner_ = new SyncBanner(slot_);
    layout->addWidget(slot_);
    // an empty box while there is no navigator yet
    layout->addWidget(child ? child : new QWidget(this), 1);
    bar_ = new SyncTopBar(this);
    slide_ = new QVariantAnimation(this);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        slot_->setFixedHeight(v.toInt());
        if (QLayout *l = QWidget::layout())
            l->activate();
        placeBanner();
        placeBar();
    });
    connect(slide_, &QVariantAnimation::finished, this, [this] {
        if (slotTarget_ == 0)
            banner_->hide();
        settle_->start();
    });
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, [this] { setMoving(false); });
    connect(banner_, &QAbstractButton::clicked, this, [this] {
        QWidget *context = this->navigatorContext();
        fireAndForget(showSyncStatusSheet(context ? context : this), QStringLiteral("Sync"),
                      QStringLiteral("sync status sheet"));
    });
    last_ = SyncEngine::globalStatus().value();
    status_ = SyncEngine::globalStatus().changes().listen([this](const SyncSnapshot &s) {
        flash_.onChange(s);
        last_ = s;
        if (shownOnce_)
            showStatus(s);
    });
}

SyncProgressOverlay::~SyncProgressOverlay()
{
    setMoving(false);
}

void SyncProgressOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        showStatus(last_);
    }
}

void SyncProgressOverlay::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (shownOnce_ && (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange ||
                       event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        showStatus(last_);
}

bool SyncProgressOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == slot_) {
        if (event->type() == QEvent::Resize)
            placeBanner();
        return QWidget::eventFilter(watched, event);
    }
    if (moving_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin) {
            auto *target = qobject_cast<QWidget *>(watched);
            // what was under the pointer when it was aimed may have moved: the press lands on nothing
            if (target && (target == this || isAncestorOf(target)))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool SyncProgressOverlay::showingProgress() const
{
    return bar_->syncing();
}

void SyncProgressOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (banner_->kind() && slotTarget_ > 0) {
        // a new width may take the text to another number of lines
        const int wanted = banner_->heightForWidth(width());
        if (wanted != slotTarget_)
            slideTo(wanted, false);
    }
    placeBanner();
    placeBar();
}

void SyncProgressOverlay::setMoving(bool moving)
{
    if (moving == moving_)
        return;
    moving_ = moving;
    if (moving)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void SyncProgressOverlay::slideTo(int height, bool animate)
{
    const int current = slot_->height();
    slotTarget_ = height;
    const int ms = static_cast<int>(kSlideMs * ThemeController::animationFactor());
    if (!animate || ms <= 0 || current == height) {
        slide_->stop();
        settle_->stop();
        slot_->setFixedHeight(height);
        if (height == 0)
            banner_->hide();
        if (current != height && animate)
            setMoving(false);
        return;
    }
    setMoving(true);
    settle_->stop();
    slide_->stop();
    slide_->setDuration(ms);
    slide_->setStartValue(current);
    slide_->setEndValue(height);
    slide_->start();
}

void SyncProgressOverlay::placeBanner()
{
    if (!banner_->kind())
        return;
    const int h = banner_->heightForWidth(slot_->width());
    // the banner stands at the bottom of its place: it slides down into view
    banner_->setGeometry(0, slot_->height() - h, slot_->width(), h);
}

void SyncProgressOverlay::placeBar()
{
    const int top = slot_->height();
    bar_->setGeometry(0, top, width(), SyncTopBar::kHeight);
    bar_->raise();
}

void SyncProgressOverlay::showStatus(const SyncSnapshot &snapshot)
{
    // the first showing (the window opening) takes its place at once; later changes slide
    const bool animate = shownBefore_;
    shownBefore_ = true;
    if (const auto kind = syncBannerFor(snapshot)) {
        banner_->display(*kind, snapshot);
        slideTo(banner_->heightForWidth(width() > 0 ? width() : banner_->sizeHint().width()), animate);
    } else if (banner_->kind()) {
        slideTo(0, animate);
    }
    placeBanner();
    if (auto *l = layout())
        l->activate();
    bar_->display(snapshot, flash_.count());
    placeBar();
}

} // namespace orvik
