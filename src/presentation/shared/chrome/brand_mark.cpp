#include "presentation/shared/chrome/brand_mark.h"

#include "l10n/areas/chrome_texts.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/theme/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace orvik {

namespace {

constexpr double kBrandMarkRadius = 9;
constexpr double kBrandMarkInset = 0.16; // of the side, around the word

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

// Courtesy titles a name may start with; compared without case and without a trailing dot.
bool isCourtesyTitle(const QString &word)
{
    static const QStringList titles{QStringLiteral("dr"),   QStringLiteral("mr"),   QStringLiteral("mrs"),
                                    QStringLiteral("ms"),   QStringLiteral("miss"), QStringLiteral("prof"),
                                    QStringLiteral("sir"),  QStringLiteral("دکتر"), QStringLiteral("مهندس"),
                                    QStringLiteral("آقای"), QStringLiteral("آقا"),  QStringLiteral("خانم"),
                                    QStringLiteral("استاد")};
    QString bare = word;
    while (bare.endsWith(QLatin1Char('.')))
        bare.chop(1);
    return titles.contains(bare.toLower());
}

// The first letter of a word, or none when it has no letter.
QString firstLetter(const QString &word)
{
    for (const QChar c : word)
        if (c.isLetter())
            return QString(c);
    return {};
}

} // namespace

QString rudodazaInitials(const QString &name)
{
    QStringList words;
    for (const QString &word : name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!firstLetter(word).isEmpty())
            words << word;
    // titles lead a name; a name that is only a title keeps it
    while (words.size() > 1 && isCourtesyTitle(words.first()))
        words.removeFirst();
    if (words.isEmpty())
        return QString();
    QString initials = firstLetter(words.first());
    if (words.size() > 1)
        initials += firstLetter(words.last());
    return initials.toUpper();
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
    const QString text = initials().isEmpty() ? QStringLiteral("?") : initials();
    QFont font = Theme::mt(this).labelStrong.font(1.0, text);
    font.setPixelSize(qMax(8, size_ * 2 / 5));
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
