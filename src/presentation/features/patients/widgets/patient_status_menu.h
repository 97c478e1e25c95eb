#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/family_change.h"
#include "domain/entities/patient.h"
#include "domain/entities/payer_contract.h"
#include "domain/entities/reminder.h"
#include "presentation/features/patients/rules/patient_status_rules.h"
#include "presentation/shared/theme/modal_layer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QCheckBox;

namespace orvik {

// What the status change reads, writes and may do; src/app provides it (providePatientStatusActions).
struct PatientStatusActions {
    std::function<QCoro::Task<std::optional<Patient>>(QString id)> patientById;
    std::function<QCoro::Task<QList<Patient>>(QString familyId)> familyMembers;
    std::function<QCoro::Task<>(QString id, QString status)> setStatus;
    std::function<QCoro::Task<QList<Appointment>>(QString patientId)> appointmentsOf;
    std::function<QCoro::Task<QList<Appointment>>(QDateTime day)> appointmentsOn;
    std::function<QCoro::Task<>(QString id, QString visitStatus)> setVisitStatus;
    std::function<QCoro::Task<QList<Reminder>>(QString patientId)> remindersOf;
    std::function<QCoro::Task<>(QString id, QString status)> setReminderStatus;
    std::function<QCoro::Task<std::optional<Family>>(QString id)> family;
    std::function<QCoro::Task<std::optional<FamilyHeadChange>>(QString familyId, std::optional<QString> head)> setHead;
    std::function<QCoro::Task<QList<PatientCoverage>>(QString patientId)> coveragesOf;
    std::function<QCoro::Task<double>(QString patientId)> balanceOf;
    std::function<QCoro::Task<>(int notificationId)> cancelNotification;
    std::function<QCoro::Task<>(Reminder reminder)> scheduleNotification;
    std::function<bool()> canEditPatient; // the edit route's right
    std::function<bool()> canWriteScheduling;
    std::function<bool()> canSeeFamily; // the family page, without the doctor scope
    std::function<QString(bool persian, double amount)> money;
    std::function<QDateTime()> now;
};
void providePatientStatusActions(std::function<PatientStatusActions()> provider);
PatientStatusActions patientStatusActions();

// The status sheet, the confirmation of a change out of care, the writes in their order and the notice
// with its undo. The chosen status when it was written; none when nothing was (closed, the same status,
// declined, the screen gone, refused or failed before the status was written).
QCoro::Task<std::optional<QString>> showPatientStatusMenu(QWidget *context, Patient patient,
                                                          PatientStatusActions actions = patientStatusActions());

// The confirmation's answer.
struct StatusConfirmAnswer {
    bool followUps = false;
    std::optional<QString> newHeadId;
    bool renewals = false;
};

struct StatusConfirmInput {
    QString status;
    Patient patient;
    StatusChangeImpact impact;
    QString balanceText; // the amount as money text; empty when not owed
    StatusFollowUps followUps;
    QList<Reminder> renewals;
    FamilyRenewals familyRenewals;
    std::optional<HeadHandover> handover;
    bool offerHeadChoice = false;
};

// "Archive …?" / "Mark … as a non-patient?": what the change touches and what else stops with it.
class StatusConfirmDialog : public ModalPanel {
public:
    StatusConfirmDialog(StatusConfirmInput input, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<StatusConfirmAnswer>> ask(QWidget *context, StatusConfirmInput input);

    QStringList lines() const;
    QCheckBox *followUpsBox() const { return followUps_; }
    QCheckBox *renewalsBox() const { return renewals_; }
    QWidget *headChoice(const QString &key) const;
    void chooseHead(std::optional<QString> id);
    StatusConfirmAnswer answer() const;
    void confirm();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    StatusConfirmInput input_;
    QCheckBox *followUps_ = nullptr;
    QCheckBox *renewals_ = nullptr;
    class QLabel *stillCovers_ = nullptr;
    class QLabel *handoverLines_ = nullptr;
    QList<QWidget *> choices_;
    std::optional<QString> newHead_;
    bool renewalsTouched_ = false;
    bool settingRenewals_ = false;
};

} // namespace orvik
