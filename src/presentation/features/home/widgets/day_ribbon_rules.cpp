#include "presentation/features/home/widgets/day_ribbon_rules.h"

#include "core/utils/digits.h"
#include "l10n/app_localizations.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>

namespace orvik {

namespace {

const QRegularExpression &chairNumber()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(.*?)\\s*([0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}]+)$"));
    return pattern;
}

// The first `count` user-perceived characters.
QString leadingGraphemes(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = int(next);
    }
    return text.left(end);
}

} // namespace

int ribbonMinutesSinceStart(const QDateTime &time, const RibbonWindow &window)
{
    const QTime t = time.time();
    return t.hour() * 60 + t.minute() - window.startMinute;
}

double ribbonFraction(const QDateTime &time, const RibbonWindow &window)
{
    const int span = std::max(1, window.endMinute - window.startMinute);
    return std::clamp(double(ribbonMinutesSinceStart(time, window)) / span, 0.0, 1.0);
}

bool ribbonNowVisible(const QDateTime &time, const RibbonWindow &window)
{
    const int m = ribbonMinutesSinceStart(time, window);
    return m >= 0 && m <= window.endMinute - window.startMinute;
}

QString ribbonHourLabel(int hour, bool persian)
{
    return localDigits(QString::number(hour) + QStringLiteral(":00"), persian);
}

QString ribbonClockLabel(const QDateTime &time, bool persian)
{
    const QTime t = time.time();
    return localDigits(QString::number(t.hour()) + QLatin1Char(':') + QStringLiteral("%1").arg(t.minute(), 2, 10,
                                                                                                 QLatin1Char('0')),
                       persian);
}

std::optional<QString> ribbonDoubleBookedLabel(int count, bool persian)
{
    if (count < 1)
        return std::nullopt;
    return QStringLiteral("+") + localDigits(QString::number(count), persian);
}

QStringList ribbonCompactChairLabels(const QStringList &labels)
{
    if (labels.isEmpty())
        return {};
    struct Split {
        std::optional<QString> number;
        QString prefix;
    };
    QList<Split> splits;
    for (const QString &label : labels) {
        const QString trimmed = label.trimmed();
        const QRegularExpressionMatch m = chairNumber().match(trimmed);
        if (m.hasMatch())
            splits.append({m.captured(2), m.captured(1).trimmed()});
        else
            splits.append({std::nullopt, trimmed});
    }
    const bool allNumbered = std::all_of(splits.begin(), splits.end(), [](const Split &s) { return s.number.has_value(); });
    const bool samePrefix = std::all_of(splits.begin(), splits.end(), [&](const Split &s) {
        return s.prefix.compare(splits.first().prefix, Qt::CaseInsensitive) == 0;
    });
    QStringList out;
    if (allNumbered && samePrefix) {
        for (const Split &s : splits)
            out << *s.number;
        return out;
    }
    for (const Split &s : splits)
        out << (s.number ? leadingGraphemes(s.prefix, 1).toUpper() + *s.number : leadingGraphemes(s.prefix, 2));
    if (QSet<QString>(out.begin(), out.end()).size() != out.size())
        return labels;
    return out;
}

bool homeViewPersian(const QWidget *view)
{
    const auto l10n = AppLocalizations::of(view);
    return l10n ? isPersian(*l10n) : view->locale().language() == QLocale::Persian;
}

} // namespace orvik
