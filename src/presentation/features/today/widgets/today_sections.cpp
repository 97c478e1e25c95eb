#include "presentation/features/today/widgets/today_sections.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "domain/entities/visit_status.h"
#include "l10n/areas/today_texts.h"
#include "l10n/areas/worklist_texts.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

// --- TodayProgressRing ---

TodayProgressRing::TodayProgressRing(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("today:ring"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TodayProgressRing::setValues(double fraction, const QString &main, const QString &sub)
{
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    main_ = main;
    sub_ = sub;
    // one item for a screen reader
    setAccessibleName(main + QLatin1Char(' ') + sub);
    update();
}

QSize TodayProgressRing::sizeHint() const
{
    return QSize(tokens::size::progressRing, tokens::size::progressRing);
}

void TodayProgressRing::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double stroke = tokens::size::progressBar;
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPen track(c.surfaceSunken, stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(track);
    p.drawEllipse(box);
    if (fraction_ > 0) {
        QPen arc(c.brand, stroke, Qt::SolidLine, Qt::RoundCap);
        p.setPen(arc);
        const int span = -static_cast<int>(fraction_ * 360 * 16);
        p.drawArc(box, 90 * 16, layoutDirection() == Qt::RightToLeft ? -span : span);
    }
    // the two lines scaled down together to fit inside the ring
    const QRectF inner = box.adjusted(stroke, stroke, -stroke, -stroke);
    QFont mainFont = Theme::font(this, Theme::mt(this).heading, main_);
    QFont subFont = Theme::font(this, Theme::mt(this).caption, sub_);
    const QFontMetricsF mm(mainFont);
    const QFontMetricsF sm(subFont);
    const double widest = std::max(mm.horizontalAdvance(main_), sm.horizontalAdvance(sub_));
    const double tall = mm.height() + sm.height();
    const double scale = std::min({1.0, inner.width() / std::max(1.0, widest), inner.height() / std::max(1.0, tall)});
    p.translate(inner.center());
    p.scale(scale, scale);
    p.setPen(c.ink);
    p.setFont(mainFont);
    p.drawText(QRectF(-widest / 2, -tall / 2, widest, mm.height()), Qt::AlignCenter, main_);
    p.setPen(c.inkMuted);
    p.setFont(subFont);
    p.drawText(QRectF(-widest / 2, -tall / 2 + mm.height(), widest, sm.height()), Qt::AlignCenter, sub_);
}

// --- TodayPulseStat ---

TodayPulseStat::TodayPulseStat(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TodayPulseStat::setValue(int value, const QString &text, const QString &label, const QColor &colour)
{
    value_ = value;
    text_ = text;
    label_ = label;
    colour_ = colour;
    setAccessibleName(label + QLatin1Char(' ') + text);
    updateGeometry();
    update();
}

QSize TodayPulseStat::sizeHint() const
{
    const QFontMetrics vm(Theme::font(this, Theme::mt(this).figure, text_));
    const QFontMetrics lm(Theme::font(this, Theme::mt(this).caption, label_));
    const int valueWidth = tokens::space::xs + tokens::space::tight + vm.horizontalAdvance(text_);
    return QSize(std::max(valueWidth, lm.horizontalAdvance(label_)) + tokens::space::xxs,
                 vm.height() + tokens::space::micro + lm.height());
}

void TodayPulseStat::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFont valueFont = Theme::font(this, Theme::mt(this).figure, text_);
    const QFontMetrics vm(valueFont);
    int x = rtl ? width() : 0;
    if (value_ != 0) {
        const int dot = tokens::space::xs;
        const QRect box(rtl ? x - dot : x, (vm.height() - dot) / 2, dot, dot);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawEllipse(box);
        x += rtl ? -(dot + tokens::space::tight) : dot + tokens::space::tight;
    }
    p.setPen(value_ == 0 ? c.inkMuted : c.ink);
    p.setFont(valueFont);
    const int w = vm.horizontalAdvance(text_);
    p.drawText(QRect(rtl ? x - w : x, 0, w, vm.height()), Qt::AlignCenter, text_);
    p.setPen(c.inkMuted);
    const QFont labelFont = Theme::font(this, Theme::mt(this).caption, label_);
    p.setFont(labelFont);
    p.drawText(QRect(0, vm.height() + tokens::space::micro, width(), QFontMetrics(labelFont).height()),
               (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label_);
}

// --- TodayPulseHeader ---

TodayPulseHeader::TodayPulseHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("today:pulse"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);

    auto *top = new QHBoxLayout;
    top->setSpacing(tokens::space::lg);
    ring_ = new TodayProgressRing(content);
    top->addWidget(ring_, 0, Qt::AlignVCenter);
    auto *words = new QVBoxLayout;
    words->setSpacing(tokens::space::xxs);
    date_ = new DirectedText(QString(), content, &RudodazaText::label, &RudodazaColors::inkMuted);
    date_->setObjectName(QStringLiteral("today:date"));
    date_->setDirected(false);
    headline_ = new DirectedText(QString(), content, &RudodazaText::heading, &RudodazaColors::ink);
    headline_->setObjectName(QStringLiteral("today:headline"));
    headline_->setDirected(false);
    words->addStretch();
    words->addWidget(date_);
    words->addWidget(headline_);
    words->addStretch();
    top->addLayout(words, 1);
    column->addLayout(top);

    waitPill_ = new QWidget(content);
    waitPill_->setObjectName(QStringLiteral("today:longestWait"));
    waitPill_->setAutoFillBackground(true);
    auto *pillRow = new QHBoxLayout(waitPill_);
    pillRow->setContentsMargins(tokens::space::sm, tokens::space::xxs, tokens::space::sm, tokens::space::xxs);
    pillRow->setSpacing(tokens::space::tight);
    waitIcon_ = new IconView(MaterialIcon{QStringLiteral("schedule")}, tokens::size::iconXs,
                             &RudodazaColors::attentionInk, waitPill_);
    waitLabel_ = new DirectedText(QString(), waitPill_, &RudodazaText::labelStrong, &RudodazaColors::attentionInk);
    waitLabel_->setDirected(false);
    waitLabel_->setMaxLines(1);
    pillRow->addWidget(waitIcon_);
    pillRow->addWidget(waitLabel_, 1);
    Theme::follow(waitPill_, [this] {
        const RudodazaColors &c = Theme::mc(waitPill_);
        waitPill_->setStyleSheet(QStringLiteral("#today\\:longestWait { background: %1; border-radius: %2px; }")
                                     .arg(c.attentionBg.name(QColor::HexArgb))
                                     .arg(tokens::radius::sm));
    });
    column->addWidget(waitPill_, 0, Qt::AlignLeading);

    divider_ = Theme::hairline(content, &RudodazaColors::divider);
    column->addWidget(divider_);
    figures_ = new QWidget(content);
    figures_->setObjectName(QStringLiteral("today:figures"));
    auto *wrap = new WrapLayout(figures_, tokens::space::xxl, tokens::space::md);
    for (int i = 0; i < 5; ++i) {
        auto *stat = new TodayPulseStat(figures_);
        wrap->addWidget(stat);
        stats_.append(stat);
    }
    column->addWidget(figures_);

    auto *card = new AppCard(content, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

void TodayPulseHeader::render(const TodayTexts &texts, const QDateTime &day, const DayPulse &pulse, bool persian)
{
    const double fraction = pulse.booked > 0 ? double(pulse.seen) / pulse.booked : 0.0;
    ring_->setValues(fraction, localDigits(QString::number(pulse.seen), persian), texts.todayRingOf(pulse.booked));
    date_->setText(AppDate::formatFor(day.toLocalTime().date(), persian, true));
    headline_->setText(dayHeadlineText(texts, pulse));

    waitPill_->setVisible(pulse.waitIsLong());
    waitLabel_->setText(pulse.waitIsLong() ? texts.todayLongestWait(pulse.longestWaitMinutes()) : QString());

    const bool figures = pulse.booked > 0;
    divider_->setVisible(figures);
    figures_->setVisible(figures);
    if (!figures)
        return;
    struct Figure {
        int value;
        QString label;
        QColor colour;
    };
    const auto status = [this](const QString &s) { return VisitStatusVisuals::color(this, s); };
    const Figure shown[] = {
        {pulse.seen, texts.todayStatSeen(), status(VisitStatus::completed)},
        {pulse.inChair, texts.todayStatInChair(), status(VisitStatus::inChair)},
        {pulse.waiting, texts.todayStatWaiting(), status(VisitStatus::arrived)},
        {pulse.stillToCome, texts.todayStatStillToCome(), Theme::mc(this).inkMuted},
        {pulse.notArrived, texts.todayStatNotArrived(), status(VisitStatus::noShow)},
    };
    for (int i = 0; i < stats_.size(); ++i) {
        const Figure &f = shown[i];
        stats_[i]->setValue(f.value, localDigits(QString::number(f.value), persian), f.label, f.colour);
    }
    stats_.last()->setVisible(pulse.notArrived > 0);
}

QString TodayPulseHeader::dateText() const
{
    return date_->text();
}

QString TodayPulseHeader::headlineText() const
{
    return headline_->text();
}

QString TodayPulseHeader::waitText() const
{
    return waitPill_->isVisibleTo(this) ? waitLabel_->text() : QString();
}

bool TodayPulseHeader::figuresShown() const
{
    return figures_->isVisibleTo(this);
}

// --- TodayAlertPill ---

TodayAlertPill::TodayAlertPill(TodayAlertKey key, QWidget *parent) : QAbstractButton(parent), key_(key)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TodayAlertPill::setValues(const QString &label, int count, const QString &countText, bool highlighted)
{
    setText(label);
    count_ = count;
    countText_ = countText;
    highlighted_ = highlighted;
    setAccessibleName(label + QLatin1Char(' ') + countText);
    updateGeometry();
    update();
}

QSize TodayAlertPill::sizeHint() const
{
    const QFontMetrics lm(Theme::font(this, Theme::mt(this).label, text()));
    const QFontMetrics cm(Theme::font(this, Theme::mt(this).labelStrong, countText_));
    const int width = tokens::space::md + tokens::size::iconXs + tokens::space::tight + lm.horizontalAdvance(text())
        + tokens::space::xs + cm.horizontalAdvance(countText_) + tokens::space::md;
    // grows with the text scale
    return QSize(width, std::max(tokens::size::chip, std::max(lm.height(), cm.height()) + 2 * tokens::space::xs));
}

void TodayAlertPill::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = c.inkMuted;
    QColor fill = Qt::transparent;
    QColor border = c.hairline.alpha() > 0 ? c.border : c.divider;
    if (highlighted_) {
        ink = c.alertInk;
        fill = c.alertBg;
        border = Qt::transparent;
    } else if (count_ > 0) {
        ink = c.ink;
        fill = c.surfaceSunken;
    }
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = tokens::radius::pill(box.height());
    p.setPen(border.alpha() > 0 ? QPen(border, tokens::size::hairline) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, r, r);
    if (hasFocus()) {
        p.setPen(QPen(c.brand, tokens::stroke::ring));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), r, r);
    }

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const auto place = [&](int from, int w) { return rtl ? width() - from - w : from; };
    int x = tokens::space::md;
    const MaterialIcon icon{todayAlertIconName(key_)};
    p.setPen(ink);
    p.setFont(icon.font(tokens::size::iconXs));
    p.drawText(QRect(place(x, tokens::size::iconXs), 0, tokens::size::iconXs, height()), Qt::AlignCenter,
               icon.glyph());
    x += tokens::size::iconXs + tokens::space::tight;
    const QFont countFont = Theme::font(this, count_ > 0 ? Theme::mt(this).labelStrong : Theme::mt(this).label,
                                        countText_);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(countText_);
    const QFont labelFont = Theme::font(this, Theme::mt(this).label, text());
    const int labelRoom = std::max(0, width() - x - tokens::space::xs - countWidth - tokens::space::md);
    // elidedText measures letter-spaced text wider than horizontalAdvance does: cut only what does not fit
    const QFontMetrics lm(labelFont);
    const QString label =
        lm.horizontalAdvance(text()) <= labelRoom ? text() : lm.elidedText(text(), Qt::ElideRight, labelRoom);
    p.setFont(labelFont);
    p.drawText(QRect(place(x, labelRoom), 0, labelRoom, height()),
               Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), label);
    x += labelRoom + tokens::space::xs;
    p.setFont(countFont);
    p.drawText(QRect(place(x, countWidth), 0, countWidth, height()), Qt::AlignCenter, countText_);
}

void TodayAlertPill::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// --- TodayFollowUpStrip ---

TodayFollowUpStrip::TodayFollowUpStrip(Chosen onChosen, QWidget *parent)
    : QWidget(parent), onChosen_(std::move(onChosen))
{
    setObjectName(QStringLiteral("today:followUps"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);
    header_ = new SectionHeader({.icon = MaterialIcon{QStringLiteral("checklist")}, .compact = true}, this);
    headerTitle_ = header_->findChild<QLabel *>(QStringLiteral("sectionTitle"));
    column->addWidget(header_);

    auto *clearBody = new QWidget;
    auto *clearRow = new QHBoxLayout(clearBody);
    clearRow->setContentsMargins(0, 0, 0, 0);
    clearRow->setSpacing(tokens::space::md);
    clearRow->addWidget(new IconView(MaterialIcon{QStringLiteral("check_circle")}, tokens::size::iconLg,
                                     &RudodazaColors::brand, clearBody),
                        0, Qt::AlignTop);
    auto *clearWords = new QVBoxLayout;
    clearWords->setSpacing(tokens::space::micro);
    allClearTitle_ = styledLabel(clearBody, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink);
    allClearText_ = styledLabel(clearBody, QString(), &RudodazaText::body, &RudodazaColors::inkMuted);
    clearWords->addWidget(allClearTitle_);
    clearWords->addWidget(allClearText_);
    clearRow->addLayout(clearWords, 1);
    allClear_ = new AppCard(clearBody, this);
    allClear_->setObjectName(QStringLiteral("today:allClear"));
    column->addWidget(allClear_);

    pillBox_ = new QWidget(this);
    pillBox_->setObjectName(QStringLiteral("today:pills"));
    pillLayout_ = new WrapLayout(pillBox_, tokens::space::xs, tokens::space::xs);
    for (int k = 0; k <= int(TodayAlertKey::insuranceExpiring); ++k) {
        auto *pill = new TodayAlertPill(TodayAlertKey(k), pillBox_);
        pill->setObjectName(QStringLiteral("today:pill:%1").arg(k));
        connect(pill, &QAbstractButton::clicked, this, [this, pill] {
            for (const TodayAlert &alert : alerts_)
                if (alert.key == pill->key() && onChosen_)
                    onChosen_(alert);
        });
        pills_.append(pill);
    }
    column->addWidget(pillBox_);
}

void TodayFollowUpStrip::render(const TodayTexts &texts, const QList<TodayAlert> &alerts, bool allClear, bool persian)
{
    alerts_ = alerts;
    if (headerTitle_)
        headerTitle_->setText(texts.todayFollowUps());
    allClearTitle_->setText(texts.todayAllClear());
    if (const auto shared = WorklistTexts::of(this))
        allClearText_->setText(shared->worklistNothingToFollowUp());
    allClear_->setVisible(allClear);
    pillBox_->setVisible(!allClear);
    // the same pills, placed again in the rules' order
    while (pillLayout_->count() > 0)
        delete pillLayout_->takeAt(0);
    for (TodayAlertPill *pill : pills_)
        pill->hide();
    QWidget *previous = nullptr;
    for (const TodayAlert &alert : alerts) {
        TodayAlertPill *p = pill(alert.key);
        p->setValues(todayAlertLabel(texts, alert.key), alert.count,
                     localDigits(QString::number(alert.count), persian), alert.urgent && alert.count > 0);
        pillLayout_->addWidget(p);
        p->show();
        if (previous)
            setTabOrder(previous, p);
        previous = p;
    }
    pillLayout_->invalidate();
}

bool TodayFollowUpStrip::allClearShown() const
{
    return allClear_->isVisibleTo(this);
}

QList<TodayAlertPill *> TodayFollowUpStrip::shownPills() const
{
    QList<TodayAlertPill *> shown;
    if (!pillBox_->isVisibleTo(this))
        return shown;
    for (int i = 0; i < pillLayout_->count(); ++i)
        if (auto *p = dynamic_cast<TodayAlertPill *>(pillLayout_->itemAt(i)->widget()))
            shown.append(p);
    return shown;
}

TodayAlertPill *TodayFollowUpStrip::pill(TodayAlertKey key) const
{
    return pills_.at(int(key));
}

// --- EmptyDayCard ---

EmptyDayCard::EmptyDayCard(std::function<void()> onBook, std::function<void()> onWaitlist, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("today:emptyDay"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xs);
    column->addWidget(new IconView(MaterialIcon{QStringLiteral("event_available")}, tokens::size::illustration,
                                   &RudodazaColors::inkFaint, body),
                      0, Qt::AlignHCenter);
    title_ = styledLabel(body, QString(), &RudodazaText::heading, &RudodazaColors::ink);
    title_->setAlignment(Qt::AlignCenter);
    hint_ = styledLabel(body, QString(), &RudodazaText::body, &RudodazaColors::inkMuted);
    hint_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    column->addWidget(hint_);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(tokens::space::xs);
    buttons->addStretch();
    book_ = new PrimaryButton(QString(), body, MaterialIcon{QStringLiteral("add")});
    book_->setObjectName(QStringLiteral("today:book"));
    book_->setTone(PrimaryButton::Tone::tonal);
    waitlist_ = new SecondaryButton(QString(), body);
    waitlist_->setObjectName(QStringLiteral("today:waitlist"));
    buttons->addWidget(book_);
    buttons->addWidget(waitlist_);
    buttons->addStretch();
    column->addSpacing(tokens::space::xs);
    column->addLayout(buttons);
    connect(book_, &QPushButton::clicked, this, [onBook = std::move(onBook)] { onBook(); });
    connect(waitlist_, &QPushButton::clicked, this, [onWaitlist = std::move(onWaitlist)] { onWaitlist(); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppCard(body, this, QMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl,
                                                      tokens::space::xxl)));
}

void EmptyDayCard::retranslate(const TodayTexts &texts, const QString &bookRefusal)
{
    title_->setText(texts.todayNoAppointments());
    hint_->setText(texts.todayNoAppointmentsHint());
    book_->setText(texts.todayBookAppointment());
    book_->setAccessibleDescription(bookRefusal);
    waitlist_->setText(texts.todayAlertWaitlist());
}

QString EmptyDayCard::title() const
{
    return title_->text();
}

} // namespace orvik
