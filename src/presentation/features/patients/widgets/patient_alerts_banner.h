#pragma once

#include "domain/entities/intake_form.h"
#include "domain/entities/patient.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orvik {

class AppTextField;
class PrimaryButton;
class ListAboveFormSheet;

// What the alerts banner and its editor read and write; src/app provides them once, tests give their own.
struct PatientAlertServices {
    std::function<QCoro::Task<QList<PatientAlert>>(QString patientId)> alertsOf; // by severity, newest first
    // The intake prescribing safety uses; empty where no intake store is registered.
    std::function<QCoro::Task<std::optional<IntakeForm>>(QString patientId)> intakeOf;
    std::function<QCoro::Task<>(PatientAlert)> saveAlert;
    std::function<QCoro::Task<>(QString id)> deleteAlert;
    std::function<QString()> newId;
    std::function<QDateTime()> now;
};
void providePatientAlertServices(std::function<PatientAlertServices()> provider);
PatientAlertServices patientAlertServices();

// The "Medical alerts" box of a patient: the allergies of the latest intake and the alerts in the store's
// order, with the pencil that opens the editor. Nothing until the first read has ended; with nothing to
// show, "Add alert" when asked for, else nothing. Reads again each time the editor closes.
class PatientAlertsBanner : public QWidget {
public:
    PatientAlertsBanner(QString patientId, bool showAddWhenEmpty, QWidget *parent = nullptr,
                        PatientAlertServices services = patientAlertServices());

    bool loaded() const { return loaded_; }
    const QList<PatientAlert> &alerts() const { return alerts_; }
    std::optional<QString> allergies() const { return allergies_; }
    QPushButton *addButton() const { return add_; }
    QWidget *box() const { return box_; }
    QCoro::Task<> openEditor();
    QCoro::Task<> reload();

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> read(QPointer<PatientAlertsBanner> self);
    void render();
    void retranslate();

    QString patientId_;
    bool showAddWhenEmpty_;
    PatientAlertServices services_;
    QList<PatientAlert> alerts_;
    std::optional<QString> allergies_;
    bool loaded_ = false;
    QPushButton *add_ = nullptr;
    QWidget *box_ = nullptr;
    QLabel *title_ = nullptr;
    QAbstractButton *manage_ = nullptr;
    QWidget *rows_ = nullptr;
};

// The sheet that adds and removes one patient's alerts: the list above, the label, the severity and
// "Add alert" below. A label that names a listed alert (by search key) is refused at the field; removing a
// critical alert asks first.
class PatientAlertEditor : public QWidget {
public:
    PatientAlertEditor(QString patientId, QList<PatientAlert> alerts, PatientAlertServices services,
                       QWidget *parent = nullptr);

    // Opens the editor as a bottom sheet and completes when it closes.
    static QCoro::Task<> open(QWidget *context, QString patientId, QList<PatientAlert> alerts,
                              PatientAlertServices services = patientAlertServices());

    const QList<PatientAlert> &alerts() const { return alerts_; }
    AppTextField *labelField() const { return field_; }
    QComboBox *severityBox() const { return severity_; }
    PrimaryButton *addButton() const { return add_; }
    QString chosenSeverity() const;
    bool adding() const { return running_; }

    QCoro::Task<> add();
    QCoro::Task<> remove(QString id);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void renderRows();

    QString patientId_;
    QList<PatientAlert> alerts_;
    PatientAlertServices services_;
    bool running_ = false;
    bool duplicate_ = false;
    ListAboveFormSheet *sheet_ = nullptr;
    QWidget *rows_ = nullptr;
    AppTextField *field_ = nullptr;
    QLabel *severityLabel_ = nullptr;
    QComboBox *severity_ = nullptr;
    PrimaryButton *add_ = nullptr;
};

} // namespace orvik
