#include "core/imaging/tooth_list.h"

#include "core/dental/dental_constants.h"
#include "core/utils/digits.h"

#include <QHash>
#include <QRegularExpression>

namespace orvik {

namespace {

QStringList tokensOf(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,\u060C;\u061B\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

const QHash<QString, int> &universalToFdi()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (int fdi : DentalConstants::allTeeth())
            if (fdi >= 11 && fdi <= 85)
                t.insert(universalToothLabel(fdi).toUpper(), fdi);
        return t;
    }();
    return table;
}

} // namespace

std::optional<int> toothTokenToFdi(const QString &token, ToothNumberingSystem system)
{
    QString t = latinDigits(token.trimmed());
    t.remove(QLatin1Char('#'));
    t = t.toUpper();
    if (t.isEmpty())
        return std::nullopt;
    if (system == ToothNumberingSystem::universal) {
        const auto it = universalToFdi().constFind(t);
        return it == universalToFdi().constEnd() ? std::nullopt : std::optional<int>(*it);
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || !DentalConstants::isValidFdi(n))
        return std::nullopt;
    return n;
}

QList<int> parseToothList(const std::optional<QString> &text, ToothNumberingSystem system)
{
    QList<int> out;
    if (!text)
        return out;
    for (const QString &token : tokensOf(*text))
        if (const auto fdi = toothTokenToFdi(token, system); fdi && !out.contains(*fdi))
            out.append(*fdi);
    return out;
}

QStringList invalidToothTokens(const std::optional<QString> &text, ToothNumberingSystem system)
{
    QStringList out;
    if (!text)
        return out;
    for (const QString &token : tokensOf(*text))
        if (!token.trimmed().isEmpty() && !toothTokenToFdi(token, system))
            out.append(token.trimmed());
    return out;
}

std::optional<QString> normalizeToothList(const std::optional<QString> &text, ToothNumberingSystem system)
{
    const QList<int> teeth = parseToothList(text, system);
    if (teeth.isEmpty())
        return std::nullopt;
    QStringList parts;
    for (int t : teeth)
        parts.append(QString::number(t));
    return parts.join(QStringLiteral(", "));
}

} // namespace orvik
