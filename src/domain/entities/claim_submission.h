#pragma once

#include <QString>

#include <optional>

namespace orvik {

struct TaminSubmissionStatus {
    static inline const QString pending = QStringLiteral("pending");
    static inline const QString accepted = QStringLiteral("accepted");
    static inline const QString rejected = QStringLiteral("rejected");
    static inline const QString paid = QStringLiteral("paid");

    // Trimmed and lower-cased; anything unknown is "pending".
    static QString normalize(const QString &text);
};

// One electronic submission of a claim to an insurer's service.
struct ClaimSubmission {
    static inline const QString taminPayer = QStringLiteral("tamin");

    QString id;
    QString claimId;
    QString payer;
    std::optional<QString> submissionRef;
    QString responseStatus;

    QString statusKey() const { return TaminSubmissionStatus::normalize(responseStatus); }
};

} // namespace orvik
