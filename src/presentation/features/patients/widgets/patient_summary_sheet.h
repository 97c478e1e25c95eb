#pragma once

#include "presentation/features/patients/bloc/patient_summary_cubit.h"

#include <QString>
#include <QWidget>

#include <qcorotask.h>

class QLabel;
class QPushButton;
class QStackedLayout;
class QTextBrowser;

namespace orvik {

class PrimaryButton;
class TextButton;

// The AI summary of one patient for a colleague, as a sheet: the phase of its holder, with generate, copy,
// regenerate and retry.
class PatientSummarySheet : public QWidget {
public:
    PatientSummarySheet(QString patientId, bool persian, PatientSummaryServices services, QWidget *parent = nullptr);
    PatientSummaryCubit &cubit() const { return *cubit_; }
    QString shownMessage() const;
    QString summaryText() const;
    PrimaryButton *actionButton() const { return action_; }
    QPushButton *regenerateButton() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void act();
    void copy();

    PatientSummaryCubit *cubit_ = nullptr;
    QLabel *title_ = nullptr;
    QWidget *busy_ = nullptr;
    QLabel *busyText_ = nullptr;
    QLabel *message_ = nullptr;
    QTextBrowser *summary_ = nullptr;
    QLabel *note_ = nullptr;
    PrimaryButton *action_ = nullptr;
    TextButton *regenerate_ = nullptr;
};

// With the summary tool offered, shows the sheet and completes when it closes; otherwise only the notice
// that AI is not configured.
QCoro::Task<> showPatientSummarySheet(QWidget *context, QString patientId, PatientSummaryServices services);

} // namespace orvik
