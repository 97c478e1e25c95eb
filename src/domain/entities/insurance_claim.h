#pragma once

#include "domain/entities/claim_procedure.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

struct ClaimStatus {
    static inline const QString draft = QStringLiteral("draft");
    static inline const QString submitted = QStringLiteral("submitted");
    static inline const QString paid = QStringLiteral("paid");
    static inline const QString denied = QStringLiteral("denied");

    // Trimmed and lower-cased; "sent" is "submitted"; anything unknown is "draft".
    static QString normalize(const QString &text);
    // Where a claim may move, besides back to draft.
    static QStringList movesFrom(const QString &status);
    static bool canMove(const QString &from, const QString &to);
    static bool canReopen(const QString &status);
    // Only a draft claim is edited.
    static bool isEditable(const QString &status);
};

struct InsuranceClaim {
    QString id;
    QString patientId;
    QDateTime claimDate;
    QString status;
    double totalAmount = 0;
    QString proceduresList = QStringLiteral("[]"); // JSON array of claim lines
    std::optional<QString> payerName;
    std::optional<QString> memberId;
    std::optional<QDateTime> dateOfService;
    std::optional<QString> payerId; // catalogue id or "custom:" id
    std::optional<double> insurerShare;
    std::optional<double> patientShare;
    std::optional<QString> referralNumber;
    std::optional<double> referralCeiling;

    InsuranceClaim copyWith(const QString &newStatus) const
    {
        InsuranceClaim c = *this;
        c.status = newStatus;
        return c;
    }

    QList<ClaimProcedure> procedures() const { return decodeClaimProcedures(proceduresList); }
    static QString encodeProcedures(const QList<ClaimProcedure> &list) { return encodeClaimProcedures(list); }
    static QList<ClaimProcedure> decodeProcedures(const QString &text) { return decodeClaimProcedures(text); }
    // Sum of the fees in list order, rounded by roundMoney so float noise never reaches a total.
    static double totalOf(const QList<ClaimProcedure> &list);
};

} // namespace orvik
