#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// A medical intake of a patient.
struct IntakeForm {
    QString id;
    QString patientId;
    QString chiefComplaint;
    QStringList conditions; // intake condition codes
    QString medications; // free text
    QString allergies; // free text
    bool isSmoker = false;
    bool isPregnant = false;
    QString notes;
    QString status; // "draft" or "completed"
    std::optional<QDateTime> signedAt;
    std::optional<QString> signerName;
    std::optional<QString> signaturePath;
    std::optional<QString> signatureUrl;
    QDateTime createdAt;

    bool isCompleted() const;

    // The id of the intake made from a patient's submission: attaching the same submission twice
    // writes the same intake.
    static QString idForPending(const QString &pendingIntakeId) { return QStringLiteral("intake-") + pendingIntakeId; }

    struct Changes {
        std::optional<QString> allergies;
        std::optional<QStringList> conditions;
        std::optional<bool> isPregnant;
        std::optional<bool> isSmoker;
        std::optional<QString> medications;
        std::optional<QString> signatureUrl;
    };
    IntakeForm copyWith(const Changes &changes) const;

    // A new draft with the same answers, status "draft" and no signature data.
    IntakeForm asNewDraft(const QString &newId, const QDateTime &newCreatedAt) const;
};

// An intake a patient submitted through the pre-visit link, not yet attached to the chart.
struct PendingIntake {
    QString id;
    QString patientId;
    QString chiefComplaint;
    QStringList conditions;
    QString medications;
    QString allergies;
    std::optional<bool> isSmoker;
    std::optional<bool> isPregnant;
    QString notes;
    QDateTime submittedAt;
};

} // namespace orvik
