#include "domain/entities/patient_sex.h"

#include "l10n/app_localizations.h"

namespace orvik {

const QStringList &PatientSex::values()
{
    static const QStringList all{male, female, nonBinary, other, undisclosed};
    return all;
}

std::optional<QString> PatientSex::normalize(const std::optional<QString> &raw)
{
    if (!raw)
        return std::nullopt;
    QString s = raw->trimmed().toLower();
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (s.isEmpty())
        return std::nullopt;
    if (values().contains(s))
        return s;
    static const QStringList males{QStringLiteral("m"),   QStringLiteral("man"), QStringLiteral("boy"),
                                   QStringLiteral("مرد"), QStringLiteral("آقا"), QStringLiteral("اقا"),
                                   QStringLiteral("پسر"), QStringLiteral("مذکر")};
    static const QStringList females{QStringLiteral("f"),   QStringLiteral("woman"), QStringLiteral("girl"),
                                     QStringLiteral("زن"),  QStringLiteral("خانم"),  QStringLiteral("دختر"),
                                     QStringLiteral("مونث")};
    static const QStringList nonBinaries{QStringLiteral("nonbinary"), QStringLiteral("non-binary"),
                                         QStringLiteral("nb"),        QStringLiteral("enby"),
                                         QStringLiteral("دوجنسیتی"),  QStringLiteral("غیردودویی")};
    static const QStringList undisclosedWords{QStringLiteral("prefer_not_to_say"), QStringLiteral("not_disclosed"),
                                              QStringLiteral("declined"), QStringLiteral("ترجیح_می\u200Cدهم_نگویم"),
                                              QStringLiteral("نامشخص")};
    if (males.contains(s))
        return male;
    if (females.contains(s))
        return female;
    if (nonBinaries.contains(s))
        return nonBinary;
    if (undisclosedWords.contains(s))
        return undisclosed;
    return std::nullopt;
}

std::optional<QString> PatientSex::modelLabel(const std::optional<QString> &raw)
{
    const auto s = normalize(raw);
    if (s == male)
        return QStringLiteral("male");
    if (s == female)
        return QStringLiteral("female");
    if (s == nonBinary)
        return QStringLiteral("non-binary");
    return std::nullopt;
}

std::optional<QString> patientSexLabel(const AppLocalizations &l10n, const std::optional<QString> &code)
{
    const auto s = PatientSex::normalize(code);
    if (!s)
        return std::nullopt;
    if (*s == PatientSex::male)
        return l10n.patientSexMale();
    if (*s == PatientSex::female)
        return l10n.patientSexFemale();
    if (*s == PatientSex::nonBinary)
        return l10n.patientSexNonBinary();
    if (*s == PatientSex::other)
        return l10n.patientSexOther();
    return l10n.patientSexUndisclosed();
}

std::optional<QString> patientSexLabelFor(const std::optional<QString> &code, bool persian)
{
    return patientSexLabel(*lookupAppLocalizations(QLocale(persian ? QLocale::Persian : QLocale::English)), code);
}

std::optional<QString> patientSexLabel(const QString &languageCode, const std::optional<QString> &code)
{
    return patientSexLabelFor(code, languageCode == QLatin1String("fa"));
}

} // namespace orvik
