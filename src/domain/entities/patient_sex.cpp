#include "domain/entities/patient_sex.h"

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
                                              QStringLiteral("declined"),
                                              QStringLiteral("ترجیح_می\u200Cدهم_نگویم"), QStringLiteral("نامشخص")};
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

// Until the message catalogue carries these labels, they live here.
std::optional<QString> patientSexLabelFor(const std::optional<QString> &code, bool persian)
{
    const auto s = PatientSex::normalize(code);
    if (!s)
        return std::nullopt;
    if (*s == PatientSex::male)
        return persian ? QStringLiteral("مرد") : QStringLiteral("Male");
    if (*s == PatientSex::female)
        return persian ? QStringLiteral("زن") : QStringLiteral("Female");
    if (*s == PatientSex::nonBinary)
        return persian ? QStringLiteral("دوجنسیتی") : QStringLiteral("Non-binary");
    if (*s == PatientSex::other)
        return persian ? QStringLiteral("دیگر") : QStringLiteral("Other");
    return persian ? QStringLiteral("ترجیح می\u200Cدهم نگویم") : QStringLiteral("Prefer not to say");
}

std::optional<QString> patientSexLabel(const QString &languageCode, const std::optional<QString> &code)
{
    return patientSexLabelFor(code, languageCode == QLatin1String("fa"));
}

} // namespace orvik
