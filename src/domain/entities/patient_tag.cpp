#include "domain/entities/patient_tag.h"

#include "core/text/text_search.h"

#include <QHash>

#include <algorithm>

namespace orvik {

namespace {

bool isJoiner(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'-' || u == u'\u2013' || u == u'\u2014' || u == u'.' || u == u'_';
}

bool isInvisibleBlank(QChar c)
{
    const char16_t u = c.unicode();
    return c.isSpace() || u == u'\u200B' || u == u'\u200C' || u == u'\u200E' || u == u'\u200F';
}

} // namespace

QString PatientTags::labelKey(const QString &label)
{
    QString s = label.trimmed().toLower();
    QString folded;
    folded.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\u064A': // Arabic yeh
        case u'\u0649': // alef maksura
            folded += QChar(u'\u06CC');
            break;
        case u'\u0643': folded += QChar(u'\u06A9'); break; // Arabic kaf to keheh
        case u'\u0629': folded += QChar(u'\u0647'); break; // teh marbuta to heh
        case u'\u0640': break; // tatweel
        case u'\u0623':
        case u'\u0625':
        case u'\u0622': folded += QChar(u'\u0627'); break;
        default: folded += c;
        }
    }
    QString joined;
    joined.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded.at(i);
        if (isJoiner(c) && i > 0 && i + 1 < folded.size() && folded.at(i - 1).isLetter() && folded.at(i + 1).isLetter())
            continue;
        joined += c;
    }
    QString key;
    key.reserve(joined.size());
    for (QChar c : joined) {
        if (!isInvisibleBlank(c))
            key += c;
    }
    return key;
}

QList<std::pair<QString, QList<PatientTag>>> PatientTags::byPatient(const QList<PatientTag> &tags)
{
    QList<std::pair<QString, QList<PatientTag>>> out;
    QHash<QString, qsizetype> index;
    for (const PatientTag &tag : tags) {
        auto it = index.constFind(tag.patientId);
        if (it == index.constEnd()) {
            index.insert(tag.patientId, out.size());
            out.append({tag.patientId, {tag}});
        } else {
            out[*it].second.append(tag);
        }
    }
    return out;
}

QSet<QString> PatientTags::patientIdsWithLabel(const QList<PatientTag> &tags, const QString &label)
{
    const QString key = labelKey(label);
    QSet<QString> out;
    for (const PatientTag &tag : tags) {
        if (labelKey(tag.label) == key)
            out.insert(tag.patientId);
    }
    return out;
}

QStringList PatientTags::distinctLabels(const QList<PatientTag> &tags)
{
    QSet<QString> seen;
    QStringList out;
    for (const PatientTag &tag : tags) {
        const QString key = labelKey(tag.label);
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        out.append(tag.label.trimmed());
    }
    std::stable_sort(out.begin(), out.end(), CollatedLess());
    return out;
}

} // namespace orvik
