#include "core/dental/tooth_numbering.h"

#include "core/utils/digits.h"

namespace orvik {

namespace {

QString letter(int k)
{
    if (k < 0 || k > 19)
        return QStringLiteral("?");
    return QString(QChar(static_cast<char16_t>(u'A' + k)));
}

} // namespace

ToothNumberingSystem parseToothNumbering(const QString &text)
{
    return text == QLatin1String("universal") ? ToothNumberingSystem::universal : ToothNumberingSystem::fdi;
}

QString toothNumberingName(ToothNumberingSystem system)
{
    return system == ToothNumberingSystem::universal ? QStringLiteral("universal") : QStringLiteral("fdi");
}

QString universalToothLabel(int fdi)
{
    const int q = fdi / 10;
    const int p = fdi % 10;
    switch (q) {
    case 1: return QString::number(9 - p);
    case 2: return QString::number(p + 8);
    case 3: return QString::number(25 - p);
    case 4: return QString::number(p + 24);
    case 5: return letter(5 - p);
    case 6: return letter(p + 4);
    case 7: return letter(15 - p);
    case 8: return letter(p + 14);
    default: return QString::number(fdi);
    }
}

QString toothLabel(int fdi, ToothNumberingSystem system, bool fa)
{
    const QString label = system == ToothNumberingSystem::universal ? universalToothLabel(fdi) : QString::number(fdi);
    return fa ? faDigits(label) : label;
}

} // namespace orvik
