#include "presentation/features/setup/widgets/setup_wizard_controls.h"

#include "core/theme/theme_controller.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/setup/rules/setup_wizard_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace {

constexpr int kChipChangeMs = 200;

} // namespace

// --- SetupProgressBar ---

SetupProgressBar::SetupProgressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("setupProgressBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(tokens::size::progressBar);
}

void SetupProgressBar::setFraction(double fraction)
{
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    update();
}

QSize SetupProgressBar::sizeHint() const
{
    return QSize(tokens::size::buttonMinWidth, tokens::size::progressBar);
}

void SetupProgressBar::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c.border);
    const QRectF track(rect());
    p.drawRoundedRect(track, tokens::radius::bar, tokens::radius::bar);
    if (fraction_ <= 0)
        return;
    QRectF fill = track;
    fill.setWidth(track.width() * fraction_);
    // filled from the reading start
    if (layoutDirection() == Qt::RightToLeft)
        fill.moveRight(track.right());
    p.setBrush(c.brand);
    p.drawRoundedRect(fill, tokens::radius::bar, tokens::radius::bar);
}

// --- SetupWizardProgress ---

SetupWizardProgress::SetupWizardProgress(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("setupProgress"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xs);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("setupProgressText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    Theme::styleText(text_, &RudodazaText::meta, &RudodazaColors::inkMuted);
    bar_ = new SetupProgressBar(this);
    column->addWidget(text_);
    column->addWidget(bar_);
}

void SetupWizardProgress::setStep(int index, int count)
{
    index_ = index;
    count_ = std::max(count, 1);
    redraw();
}

QString SetupWizardProgress::text() const
{
    return text_->text();
}

void SetupWizardProgress::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        redraw();
}

void SetupWizardProgress::redraw()
{
    const auto texts = AppLocalizations::of(this);
    text_->setText(setupStepText(*texts, index_, count_));
    bar_->setFraction(double(index_ + 1) / double(count_));
    text_->setAccessibleName(text_->text());
}

// --- SetupStepFrame ---

SetupStepFrame::SetupStepFrame(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    title_ = new DirectedText(QString(), this, &RudodazaText::title, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("setupStepTitle"));
    column->addWidget(title_);
    subtitleBox_ = new QWidget(this);
    auto *subtitleColumn = new QVBoxLayout(subtitleBox_);
    subtitleColumn->setContentsMargins(0, tokens::space::tight, 0, 0);
    subtitleColumn->setSpacing(0);
    subtitle_ = new DirectedText(QString(), subtitleBox_, &RudodazaText::meta, &RudodazaColors::inkSoft);
    subtitle_->setObjectName(QStringLiteral("setupStepSubtitle"));
    subtitleColumn->addWidget(subtitle_);
    subtitleBox_->setVisible(false);
    column->addWidget(subtitleBox_);
    column->addSpacing(tokens::space::lg);
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    column->addLayout(body_);
}

void SetupStepFrame::setTitle(const QString &title)
{
    title_->setText(title);
}

void SetupStepFrame::setSubtitle(const QString &subtitle)
{
    subtitle_->setText(subtitle);
    subtitleBox_->setVisible(!subtitle.isEmpty());
}

// --- SetupChoiceChip ---

SetupChoiceChip::SetupChoiceChip(const QString &label, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    change_ = new QVariantAnimation(this);
    change_->setStartValue(0.0);
    change_->setEndValue(1.0);
    connect(change_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        shown_ = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { animateTo(on); });
}

void SetupChoiceChip::animateTo(bool selected)
{
    const double target = selected ? 1.0 : 0.0;
    const int duration = int(kChipChangeMs * ThemeController::animationFactor());
    change_->stop();
    if (!isVisible() || duration <= 0) {
        shown_ = target;
        update();
        return;
    }
    change_->setDuration(duration);
    change_->setStartValue(shown_);
    change_->setEndValue(target);
    change_->start();
}

QSize SetupChoiceChip::sizeHint() const
{
    const QFont font = Theme::font(this, Theme::mt(this).body, text());
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(text()) + 2 * tokens::space::lg, metrics.height() + 2 * tokens::space::sm);
}

void SetupChoiceChip::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = tokens::size::hairline / 2.0;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    const double radius = box.height() / 2;
    p.setPen(QPen(lerpColour(c.border, c.brand, shown_), tokens::size::hairline));
    p.setBrush(lerpColour(c.surface, c.brand, shown_));
    p.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        const double inset = tokens::space::micro;
        p.setPen(QPen(shown_ > 0.5 ? c.onBrand : c.brand, 2 * tokens::size::hairline));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }
    QColor ink = lerpColour(c.ink, c.onBrand, shown_);
    if (!isEnabled())
        ink = c.inkFaint;
    p.setPen(ink);
    p.setFont(Theme::font(this, Theme::mt(this).body, text()));
    p.drawText(rect(), Qt::AlignCenter, text());
}

// --- SetupOptionTile ---

SetupOptionTile::SetupOptionTile(MaterialIcon icon, QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    row->setSpacing(0);
    icon_ = new IconView(std::move(icon), tokens::size::iconMd, &RudodazaColors::brand, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addSpacing(tokens::space::md);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(tokens::space::micro);
    title_ = new DirectedText(QString(), this, &RudodazaText::heading, &RudodazaColors::ink);
    subtitle_ = new DirectedText(QString(), this, &RudodazaText::meta, &RudodazaColors::inkSoft);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    row->addSpacing(tokens::space::xs);
    chevron_ = new IconView(MaterialIcon{QStringLiteral("chevron_right"), AppFonts::IconStyle::regular, true},
                            tokens::size::iconMd, &RudodazaColors::inkMuted, this);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    for (QWidget *child : {static_cast<QWidget *>(icon_), static_cast<QWidget *>(title_),
                           static_cast<QWidget *>(subtitle_), static_cast<QWidget *>(chevron_)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SetupOptionTile::setTexts(const QString &title, const QString &subtitle)
{
    title_->setText(title);
    subtitle_->setText(subtitle);
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    updateGeometry();
}

QSize SetupOptionTile::sizeHint() const
{
    return layout()->totalSizeHint();
}

QSize SetupOptionTile::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

int SetupOptionTile::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void SetupOptionTile::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = tokens::size::hairline / 2.0;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    const bool lit = isEnabled() && (hovered_ || isDown());
    p.setPen(QPen(hasFocus() ? c.brand : c.border, (hasFocus() ? 2 : 1) * tokens::size::hairline));
    p.setBrush(lit ? c.hover : c.surface);
    p.drawRoundedRect(box, tokens::radius::xl, tokens::radius::xl);
}

void SetupOptionTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SetupOptionTile::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SetupOptionTile::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace orvik
