#include "presentation/shared/chrome/brand_mark.h"

#include "l10n/areas/chrome_texts.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/theme/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace orvik {

namespace {

constexpr double kBrandMarkRadius = 9;
constexpr double kBrandMarkInset = 0.16; // of the side, around the word
constexpr double kAvatarInset = 4;

void paintBrandMark(QPainter &painter, double side, const QColor &fill, const QColor &ink, const TextStyle &wordmark)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF box(0, 0, side, side);
    // the icon's small sizes keep the corner in proportion
    const double radius = qMin(kBrandMarkRadius, side * 0.3);
    painter.drawRoundedRect(box, radius, radius);
    // the word is the same in every language: always the Latin wordmark face, scaled to the inner width
    const QString word = QStringLiteral("ORVIK");
    QFont font = wordmark.font(1.0, word);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const double inset = side * kBrandMarkInset;
    const double natural = QFontMetricsF(font).horizontalAdvance(word);
    if (natural > 0)
        font.setPointSizeF(font.pointSizeF() * (side - 2 * inset) / natural);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, word);
}

} // namespace

QIcon orvikAppIcon()
{
    const RudodazaColors colours = RudodazaColors::light();
    const TextStyle wordmark = RudodazaText::build(false).wordmark;
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintBrandMark(painter, side, colours.brand, colours.onBrand, wordmark);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

RudodazaBrandMark::RudodazaBrandMark(QWidget *parent, int size, bool railForm)
    : QWidget(parent), size_(size), railForm_(railForm)
{
    setObjectName(QStringLiteral("brandMark"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void RudodazaBrandMark::paintEvent(QPaintEvent *)
{
    const RudodazaColors &colours = Theme::mc(this);
    const QColor fill = railForm_ ? colours.onRail : colours.brand;
    const QColor ink = railForm_ ? colours.railBg : colours.onBrand;
    QPainter painter(this);
    paintBrandMark(painter, size_, fill, ink, Theme::mt(this).wordmark);
}

namespace {

// ", DDS", ", MSc" at the end of a name; a run with fewer than two capitals (", Jr") is part of the name.
QString withoutCredentials(const QString &name)
{
    static const QRegularExpression tail(QStringLiteral(",\\s*([A-Za-z.]+)\\s*$"));
    QString text = name.trimmed();
    for (;;) {
        const QRegularExpressionMatch m = tail.match(text);
        if (!m.hasMatch())
            break;
        const QString run = m.captured(1);
        if (std::count_if(run.begin(), run.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }) < 2)
            break;
        text = text.left(m.capturedStart()).trimmed();
    }
    return text;
}

// Courtesy titles a name may start with; compared in lower case without one trailing dot.
bool isCourtesyTitle(const QString &word)
{
    static const QStringList titles{
        QStringLiteral("dr"),   QStringLiteral("prof"),  QStringLiteral("mr"),    QStringLiteral("mrs"),
        QStringLiteral("ms"),   QStringLiteral("miss"),  QStringLiteral("دکتر"),  QStringLiteral("دكتر"),
        QStringLiteral("آقای"), QStringLiteral("آقاي"), QStringLiteral("خانم"), QStringLiteral("مهندس"),
        QStringLiteral("جناب"), QStringLiteral("سرکار"), QStringLiteral("سركار")};
    QString bare = word.toLower();
    if (bare.endsWith(QLatin1Char('.')))
        bare.chop(1);
    return titles.contains(bare);
}

// The word's first letter as the reader sees it (with its combining marks), or none when it has no letter.
QString firstLetter(const QString &word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; start = end, end = finder.toNextBoundary()) {
        const QString cluster = word.mid(start, end - start);
        if (QChar::isLetter(cluster.toUcs4().first()))
            return cluster;
    }
    return {};
}

bool isArabicScript(const QString &text)
{
    if (text.isEmpty())
        return false;
    const char32_t u = text.toUcs4().first();
    return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0x08A0 && u <= 0x08FF)
        || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF);
}

} // namespace

QString rudodazaInitials(const QString &name)
{
    QStringList words;
    for (const QString &word : withoutCredentials(name).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (!firstLetter(word).isEmpty())
            words << word;
    // titles lead a name; a name that is only a title keeps it
    while (words.size() > 1 && isCourtesyTitle(words.first()))
        words.removeFirst();
    if (words.isEmpty())
        return QString();
    const QString first = firstLetter(words.first()).toUpper();
    if (words.size() == 1)
        return first;
    // two Arabic-script letters side by side would join into one shape
    return first + (isArabicScript(first) ? QString(QChar(0x200C)) : QString()) + firstLetter(words.last()).toUpper();
}

RudodazaInitialsAvatar::RudodazaInitialsAvatar(const QString &name, int size, QWidget *parent)
    : QWidget(parent), name_(name), size_(size)
{
    setObjectName(QStringLiteral("initialsAvatar"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void RudodazaInitialsAvatar::setName(const QString &name)
{
    name_ = name;
    update();
}

void RudodazaInitialsAvatar::setPlaceholder(const QString &text)
{
    placeholder_ = text;
    update();
}

void RudodazaInitialsAvatar::setMuted(bool muted)
{
    muted_ = muted;
    update();
}

QString RudodazaInitialsAvatar::initials() const
{
    return rudodazaInitials(name_);
}

void RudodazaInitialsAvatar::setGround(QColor RudodazaColors::*ground)
{
    ground_ = ground ? ground : &RudodazaColors::canvas;
    update();
}

QColor RudodazaInitialsAvatar::fill() const
{
    const RudodazaColors &colours = Theme::mc(this);
    if (muted_)
        return colours.surfaceSunken;
    // the tint is translucent: what shows is the tint over the ground
    return compositeOver(colours.brandTint, colours.*ground_);
}

QColor RudodazaInitialsAvatar::ink() const
{
    return readableOn(muted_ ? Theme::mc(this).inkMuted : Theme::mc(this).brandOnTint, fill(), 0);
}

void RudodazaInitialsAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawEllipse(QRectF(0, 0, size_, size_));
    const QString text = initials().isEmpty() ? placeholder_ : initials();
    if (text.isEmpty())
        return;
    // the heading style, scaled down only when the initials would not fit inside the inset
    QFont font = Theme::font(this, Theme::mt(this).heading, text);
    const double room = size_ - 2 * kAvatarInset;
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > room && natural > 0)
        font.setPointSizeF(font.pointSizeF() * room / natural);
    painter.setFont(font);
    painter.setPen(ink());
    painter.drawText(rect(), Qt::AlignCenter, text);
}

QString roleLabel(const ChromeTexts &l10n, UserRole role)
{
    switch (role) {
    case UserRole::owner: return l10n.roleLabelOwner();
    case UserRole::manager: return l10n.roleLabelManager();
    case UserRole::dentist: return l10n.roleLabelDentist();
    case UserRole::assistant: return l10n.roleLabelAssistant();
    case UserRole::receptionist: return l10n.roleLabelReceptionist();
    case UserRole::lab: break;
    }
    return l10n.roleLabelLab();
}

} // namespace orvik
