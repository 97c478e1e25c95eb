#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvik {

struct PatientTag {
    QString id;
    QString patientId;
    QString label; // as typed, trimmed when created
    std::optional<QString> color;
    QDateTime createdAt;

    bool operator==(const PatientTag &) const = default;
};

// Tag-label matching: 'Diabetic', ' diabetic ', 'Dia-betic' and 'dia betic' name one tag, and so do
// Persian spellings typed with Arabic letter forms.
struct PatientTags {
    // The comparison key: trimmed, lower case, Arabic forms folded to Persian, alef forms to ا,
    // tatweel dropped, joiners between two letters dropped, blanks and invisible marks dropped.
    static QString labelKey(const QString &label);
    static bool sameTag(const QString &a, const QString &b) { return labelKey(a) == labelKey(b); }

    // Patient id to that patient's tags, patients in order of first occurrence, tags in input order.
    static QList<std::pair<QString, QList<PatientTag>>> byPatient(const QList<PatientTag> &tags);
    static QSet<QString> patientIdsWithLabel(const QList<PatientTag> &tags, const QString &label);
    // One trimmed label per non-empty key (the first met), in Persian collation order.
    static QStringList distinctLabels(const QList<PatientTag> &tags);
};

} // namespace orvik
