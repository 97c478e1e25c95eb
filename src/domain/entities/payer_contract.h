#pragma once

#include "core/json/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

struct PayerKind {
    static inline const QString basic = QStringLiteral("basic");
    static inline const QString supplementary = QStringLiteral("supplementary");

    // Trimmed and lower-cased; anything unknown is "supplementary".
    static QString normalize(const QString &text);
};

// One procedure code's rule inside a payer contract.
struct CoverageRule {
    QString code;
    bool covered = true;
    std::optional<double> percent; // insurer's percent for this code, replacing 100 - patient share
    std::optional<double> cap; // largest part of the fee the percent applies to

    // "code"; "covered": false only when not covered; "percent" and "cap" when present, as reals.
    json::Object toJson() const;
    // Absent when a member holds a value of the wrong kind.
    static std::optional<CoverageRule> fromJson(const json::Object &o);
    static QString encode(const QList<CoverageRule> &rules);
    // Never fails: blank, unparsable, non-array text or a wrong-kind member gives no rules;
    // non-object elements are skipped and rules without a code dropped.
    static QList<CoverageRule> decode(const QString &text);
};

// The clinic's contract with a payer.
struct PayerContract {
    QString id;
    QString payerId;
    QString payerNameEn;
    QString payerNameFa;
    QString kind;
    double patientSharePercent = 0;
    std::optional<double> defaultAnnualCeiling;
    bool requiresReferral = false;
    QString coverageRules = QStringLiteral("[]"); // JSON array of CoverageRule
    std::optional<QString> notes;
    bool active = true;
    QDateTime updatedAt;

    QString kindKey() const { return PayerKind::normalize(kind); }
    QList<CoverageRule> rules() const { return CoverageRule::decode(coverageRules); }
    // The name in the wanted language, else the other one.
    QString nameFor(bool persian) const;
    PayerContract copyWith(bool newActive) const
    {
        PayerContract c = *this;
        c.active = newActive;
        return c;
    }
};

// A patient's insurance coverage.
struct PatientCoverage {
    QString id;
    QString patientId; // the policy holder
    QString payerId;
    QString payerNameEn;
    QString payerNameFa;
    QString kind;
    std::optional<QString> memberId;
    std::optional<QString> policyNumber;
    std::optional<QDateTime> expiryDate;
    std::optional<double> annualCeiling;
    std::optional<QString> notes;
    bool active = true;
    bool coversFamily = false;

    QString kindKey() const { return PayerKind::normalize(kind); }
    QString nameFor(bool persian) const;
    PatientCoverage copyWith(bool newActive) const
    {
        PatientCoverage c = *this;
        c.active = newActive;
        return c;
    }
};

// The payer name in the wanted language; the other language's name when that one is blank.
QString payerNameFor(bool persian, const QString &nameEn, const QString &nameFa);

} // namespace orvik
