#pragma once

#include "presentation/features/patients/widgets/patient_controls.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

class QLabel;

namespace orvik {

class AppTextField;
class PrimaryButton;

// A palette colour to pick: a 30 × 30 circle, the chosen one ringed 3 px in the ink.
class PatientTagSwatchButton : public QAbstractButton {
public:
    PatientTagSwatchButton(QString hex, QWidget *parent = nullptr);
    const QString &hex() const { return hex_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString hex_;
};

// The sheet that adds and removes one patient's tags: the removable chips above, the label, the colour and
// "Add tag" below. A label that names a tag the patient has (by its key) is refused at the field.
class PatientTagEditor : public QWidget {
public:
    PatientTagEditor(QString patientId, QList<PatientTag> tags, PatientControlServices services,
                     QWidget *parent = nullptr);

    // Opens the editor as a bottom sheet and completes when it closes.
    static QCoro::Task<> open(QWidget *context, QString patientId, QList<PatientTag> tags,
                              PatientControlServices services = patientControlServices());

    const QList<PatientTag> &tags() const { return tags_; }
    AppTextField *labelField() const { return field_; }
    PrimaryButton *addButton() const { return add_; }
    QString selectedColor() const { return selected_; }
    QList<PatientTagSwatchButton *> swatches() const { return swatches_; }
    bool adding() const { return running_; }

    QCoro::Task<> add();
    QCoro::Task<> remove(QString id);
    void select(const QString &hex);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void renderChips();

    QString patientId_;
    QList<PatientTag> tags_;
    PatientControlServices services_;
    QString selected_;
    bool running_ = false;
    bool duplicate_ = false;
    QLabel *title_ = nullptr;
    QWidget *chips_ = nullptr;
    AppTextField *field_ = nullptr;
    QLabel *colourHeading_ = nullptr;
    QList<PatientTagSwatchButton *> swatches_;
    PrimaryButton *add_ = nullptr;
};

} // namespace orvik
