#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// One consult answer of the AI model (pathology or etiology).
struct AiConsultData {
    std::optional<QString> findings;
    std::optional<QString> diagnosis;
    std::optional<QString> confidence; // expected "likely", "possible" or "uncertain"; kept as received
    QStringList differential;
    QStringList redFlags;
    QStringList recommendations;
    std::optional<bool> biopsyRecommended;
    std::optional<bool> refer;
    std::optional<QString> limitations;

    // Says something: a text field not empty, or a list not empty (confidence and the flags do not count).
    bool hasAny() const;
    bool operator==(const AiConsultData &) const = default;
};

// Reads a consult from model or stored text: inside a code fence when there is one, the first balanced
// object (a cut-off one repaired), keys under their accepted names. Absent when nothing usable is said.
std::optional<AiConsultData> tryParseAiConsultJson(const QString &text);
// The same, but only an answer that holds both the red-flag and the recommendation arrays.
std::optional<AiConsultData> tryParseCompleteAiConsult(const QString &text);

// The stored form, keys in a fixed order; absent fields are left out, the lists always written.
QString encodeAiConsult(const AiConsultData &consult);

// The lower-cased words of two or more letters or digits of a text, split at every other character.
QSet<QString> clinicalEntityWords(const QString &text);

// Whether two names (allergies, findings, diagnoses) name the same clinical entity.
bool sameClinicalEntity(const std::optional<QString> &a, const std::optional<QString> &b);

// One answer from two independent passes of the same case.
AiConsultData mergeConsultConsensus(const AiConsultData &first, const AiConsultData &second);

// Rank of a confidence word for the consensus: likely 2, possible 1, anything else 0.
int consultConfidenceRank(const std::optional<QString> &confidence);

} // namespace orvik
