#pragma once

#include "core/json/ordered_json.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// Where a finding lies on the image: the top-left corner and the size, each a fraction of the image.
struct AiBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const AiBox &) const = default;
};

// One radiograph finding of the AI model.
struct AiFinding {
    int tooth = 0; // FDI
    QString condition; // a tooth condition code, upper case
    std::optional<QString> surface;
    std::optional<double> confidence;
    std::optional<QString> severity;
    std::optional<QString> note;
    std::optional<AiBox> box;
    std::optional<int> votes; // set by the consensus
    std::optional<int> passes; // set by the consensus
    bool operator==(const AiFinding &) const = default;
};

// A JSON number, or a text that spells one after trimming; none otherwise.
std::optional<double> aiJsonNumber(const json::Value &value);

// How many of n passes must agree: ceil(n / 2), and 1 for n <= 0.
int aiReadQuorum(int passes);

// Reads the model's findings answer (prose around one object allowed). Elements that name no valid tooth or
// condition are skipped. Throws AiAnalysisException (unknown, "The AI reply could not be read.") when there
// is no findings list.
QList<AiFinding> parseFindings(const QString &answer);

// Caries are kept on a single vote (any surface is the same lesion), everything else on the quorum.
QList<AiFinding> mergeConsensus(const QList<QList<AiFinding>> &passLists, int passes);

// The findings JSON stored with a radiograph; decoding never throws (bad text gives an empty list).
QString encodeAiFindings(const QList<AiFinding> &findings);
QList<AiFinding> decodeAiFindings(const std::optional<QString> &text);

// The prompt of one analysis pass.
QString radiographInstructionText();
QString radiographPrompt(const QString &patientContext, const std::optional<QString> &noteLanguage);

} // namespace orvik
