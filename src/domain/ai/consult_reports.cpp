#include "domain/ai/consult_reports.h"

#include "domain/ai/ai_consult.h"
#include "l10n/app_localizations.h"

#include <QRegularExpression>

#include <utility>
#include <vector>

namespace orvik {

namespace {

struct Section {
    QString heading;
    QString body;
};

// Sections of headed text in the order of their first heading; a repeated heading takes the later body.
std::vector<Section> sectionsOf(const QString &text)
{
    static const QRegularExpression headingLine(QStringLiteral("^##\\s*(.+)$"));
    struct Open {
        QString heading;
        qsizetype bodyStart;
    };
    std::vector<Section> sections;
    std::optional<Open> open;
    auto close = [&](qsizetype end) {
        if (!open)
            return;
        const QString body = text.mid(open->bodyStart, end - open->bodyStart).trimmed();
        for (Section &s : sections)
            if (s.heading == open->heading) {
                s.body = body;
                return;
            }
        sections.push_back({open->heading, body});
    };
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const auto m = headingLine.match(text.mid(lineStart, lineEnd - lineStart));
        if (m.hasMatch()) {
            close(lineStart);
            open = Open{m.captured(1).trimmed(), lineEnd};
        }
        lineStart = lineEnd + 1;
    }
    close(text.size());
    return sections;
}

QStringList linesOf(const QString &body, const QRegularExpression &prefix)
{
    QStringList out;
    static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n"));
    for (const QString &raw : body.split(lineBreak)) {
        QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        line.remove(prefix);
        out.append(line);
    }
    if (out.isEmpty())
        out.append(body);
    return out;
}

QStringList pathologyList(const QString &body)
{
    static const QRegularExpression bullet(QStringLiteral("^[-*•]\\s*"));
    return linesOf(body, bullet);
}

QStringList etiologyBullets(const QString &body)
{
    static const QRegularExpression bullet(QStringLiteral("^(?:[-*•]|\\d+[.)])\\s*"));
    return linesOf(body, bullet);
}

QStringList withoutNoneIdentified(QStringList list)
{
    list.removeIf([](const QString &e) { return e.toLower() == QLatin1String("none identified"); });
    return list;
}

bool filled(const std::optional<QString> &t)
{
    return t && !t->isEmpty();
}

std::optional<QString> nonBlankTrimmed(const std::optional<QString> &t)
{
    if (t && !t->trimmed().isEmpty())
        return t->trimmed();
    return std::nullopt;
}

} // namespace

bool PathologyReport::hasStructuredContent() const
{
    return filled(findings) || filled(impression) || filled(diagnosis) || filled(recommendations) || filled(limitations)
        || !differential.isEmpty() || !redFlags.isEmpty();
}

bool EtiologyReport::hasStructuredContent() const
{
    return filled(likelyCause) || filled(limitations) || !differential.isEmpty() || !redFlags.isEmpty()
        || !nextSteps.isEmpty();
}

std::optional<PathologyReport> parsePathologyReport(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    PathologyReport r;
    if (const auto consult = tryParseAiConsultJson(trimmed)) {
        r.findings = consult->findings;
        r.impression = consult->diagnosis;
        r.differential = consult->differential;
        if (!consult->recommendations.isEmpty())
            r.recommendations = consult->recommendations.join(QLatin1Char('\n'));
        r.diagnosis = consult->diagnosis;
        r.confidence = consult->confidence;
        r.redFlags = consult->redFlags;
        r.biopsyRecommended = consult->biopsyRecommended;
        r.refer = consult->refer;
        r.limitations = consult->limitations;
        return r;
    }
    for (const Section &s : sectionsOf(trimmed)) {
        const QString h = s.heading.toLower();
        if (s.body.isEmpty())
            continue;
        if (h.contains(QLatin1String("finding")))
            r.findings = s.body;
        else if (h.contains(QLatin1String("differential")))
            r.differential = pathologyList(s.body);
        else if (h.contains(QLatin1String("diagnosis")) || h.contains(QLatin1String("likely cause")))
            r.diagnosis = s.body;
        else if (h.contains(QLatin1String("impression")))
            r.impression = s.body;
        else if (h.contains(QLatin1String("red flag")))
            r.redFlags = withoutNoneIdentified(pathologyList(s.body));
        else if (h.contains(QLatin1String("recommendation")) || h.contains(QLatin1String("next step")))
            r.recommendations = s.body;
        else if (h.contains(QLatin1String("limitation")))
            r.limitations = s.body;
    }
    if (!r.impression)
        r.impression = r.diagnosis;
    return r;
}

std::optional<EtiologyReport> parseEtiologyReport(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    EtiologyReport r;
    if (const auto consult = tryParseAiConsultJson(trimmed)) {
        r.findings = consult->findings;
        r.likelyCause = consult->diagnosis;
        r.confidence = consult->confidence;
        r.differential = consult->differential;
        r.redFlags = consult->redFlags;
        r.nextSteps = consult->recommendations;
        r.refer = consult->refer;
        r.limitations = consult->limitations;
        return r;
    }
    for (const Section &s : sectionsOf(trimmed)) {
        const QString h = s.heading.toLower();
        if (s.body.isEmpty())
            continue;
        if (h.contains(QLatin1String("differential")))
            r.differential = etiologyBullets(s.body);
        else if (h.contains(QLatin1String("likely cause")) || h.contains(QLatin1String("diagnosis")))
            r.likelyCause = s.body;
        else if (h.contains(QLatin1String("red flag")) || h.contains(QLatin1String("urgency")))
            r.redFlags = withoutNoneIdentified(etiologyBullets(s.body));
        else if (h.contains(QLatin1String("next step")) || h.contains(QLatin1String("recommend")))
            r.nextSteps = etiologyBullets(s.body);
        else if (h.contains(QLatin1String("limitation")))
            r.limitations = s.body;
    }
    if (!r.hasStructuredContent())
        return std::nullopt;
    return r;
}

QString pathologyHeadline(const PathologyCase &pathologyCase)
{
    const QString result = pathologyCase.resultText.value_or(QString()).trimmed();
    if (const auto report = parsePathologyReport(result)) {
        for (const auto *part : {&report->diagnosis, &report->impression, &report->findings})
            if (const auto line = nonBlankTrimmed(*part))
                return *line;
    }
    // raw JSON or a fenced block that is not a readable consult is never shown as a headline
    if (result.isEmpty() || result.startsWith(QLatin1Char('{')) || result.startsWith(QLatin1String("```"))
        || tryParseAiConsultJson(result))
        return {};
    return result;
}

QString pathologyReasonLabel(bool persian, const QString &reason)
{
    static const std::pair<const char16_t *, const char16_t *> labels[] = {
        {u"Routine screening", u"غربالگری دوره\u200Cای"},
        {u"Periapical lesion", u"ضایعهٔ پری\u200Cاپیکال"},
        {u"Mucosal lesion", u"ضایعهٔ مخاطی"},
        {u"Follow-up", u"پیگیری"},
        {u"Pain", u"درد"},
        {u"Other", u"سایر"},
    };
    for (const auto &[stored, fa] : labels)
        if (reason == QStringView(stored))
            return persian ? QString::fromUtf16(fa) : reason;
    return reason;
}

QString pathologyImageTypeLabel(bool persian, const QString &type)
{
    struct Label {
        const char16_t *stored;
        const char16_t *en;
        const char16_t *fa;
    };
    static const Label labels[] = {
        {u"Periapical", u"Periapical", u"پری\u200Cاپیکال"},
        {u"Panoramic", u"Panoramic", u"پانورامیک"},
        {u"CBCT slice", u"CBCT slice", u"برش CBCT"},
        {u"Clinical photo", u"Clinical photo", u"عکس بالینی"},
        {u"Other", u"Other", u"سایر"},
        {u"radiographic", u"Radiograph", u"رادیوگرافی"},
        {u"clinical", u"Clinical", u"بالینی"},
    };
    for (const Label &l : labels)
        if (type == QStringView(l.stored))
            return QString::fromUtf16(persian ? l.fa : l.en);
    return type;
}

QString pathologyReasonLabel(const AppLocalizations &localizations, const QString &reason)
{
    return pathologyReasonLabel(localizations.localeName() == QLatin1String("fa"), reason);
}

QString pathologyImageTypeLabel(const AppLocalizations &localizations, const QString &type)
{
    return pathologyImageTypeLabel(localizations.localeName() == QLatin1String("fa"), type);
}

} // namespace orvik
