#pragma once

#include "core/imaging/picture_picker.h"
#include "data/sync/sync_snapshot.h"
#include "domain/use_cases/front_desk/patient_dedup.h"
#include "presentation/features/patients/bloc/patient_form_bloc.h"
#include "presentation/features/patients/rules/patient_form_rules.h"
#include "presentation/features/patients/widgets/patient_form_household.h"
#include "presentation/router/leave_guard.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QComboBox;
class QLabel;
class QStackedLayout;

namespace orvik {

class AppTextField;
class DobField;
class EmptyState;
class PrimaryButton;
class RudodazaDetailScaffold;

// What the form page reads, asks and where it goes; src/app fills it from the registry and the router.
struct PatientFormPageActions {
    PatientFormActions form;
    std::function<QCoro::Task<std::optional<Patient>>(QString id)> loadPatient;
    PatientPickActions pick;
    std::function<QCoro::Task<QList<Patient>>(QString familyId)> familyMembers;
    std::function<QCoro::Task<QList<Patient>>(DedupCandidate candidate)> duplicates;
    std::function<std::optional<SyncSnapshot>()> syncStatus; // none when it cannot be read
    std::shared_ptr<PicturePicker> gallery;
    std::shared_ptr<PicturePicker> camera;
    std::function<QCoro::Task<>(QWidget *context, QString location)> openAbove;
    std::function<QCoro::Task<>(QWidget *context, QString location)> replaceWith;
    std::function<QCoro::Task<>(QWidget *context, QVariant result)> closeWith;
    std::function<void(QWidget *context)> back;
};

// "/patients/new" and "/patients/:id/edit": the patient's details, checked only on save, the duplicate
// check of a new patient, and a leave guard that asks before unsaved changes are lost.
class PatientFormPage : public QWidget, public LeaveGuard {
public:
    enum class Stage { loading, form, notFound };

    PatientFormPage(std::optional<QString> patientId, PatientFormPageActions actions, QWidget *parent = nullptr);
    ~PatientFormPage() override;

    QCoro::Task<bool> confirmLeave() override;
    QCoro::Task<> save();
    QCoro::Task<> choosePhoto();
    QCoro::Task<> chooseHousehold();

    Stage stage() const { return stage_; }
    PatientFormBloc *bloc() const { return bloc_; }
    AppTextField *input(PatientFormInput which) const;
    DobField *dobField() const { return dob_; }
    QComboBox *sexPicker() const { return sex_; }
    bool detailsOpen() const { return detailsOpen_; }
    void setDetailsOpen(bool open);
    QWidget *detailsHeader() const { return detailsHeader_; }
    PrimaryButton *saveButton() const { return save_; }
    PatientPhotoArea *photoArea() const { return photo_; }
    HouseholdLinkRow *householdRow() const { return household_; }
    EmptyState *notFoundState() const { return notFound_; }
    QString title() const;
    bool dirty() const;
    bool busy() const;
    // Whether the pair of the first and last name stands side by side.
    bool namesSideBySide() const;
    const std::optional<Patient> &householdMember() const { return member_; }
    std::optional<QDate> dateOfBirth() const { return dateOfBirth_; }
    void setDateOfBirth(std::optional<QDate> date);
    void setHouseholdMember(std::optional<Patient> member);
    void setPickedPhoto(std::optional<PreparedPhoto> photo);

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> load(QPointer<PatientFormPage> self, QString id);
    static QCoro::Task<> runSave(QPointer<PatientFormPage> self);
    QWidget *buildForm(QWidget *parent);
    void showForm(std::optional<Patient> editing);
    void retranslate();
    void render();
    void onState();
    bool validateShown();
    SavePatientForm formValues() const;
    PatientFormValues currentValues() const;
    void changed();

    std::optional<QString> patientId_;
    PatientFormPageActions actions_;
    Stage stage_ = Stage::loading;
    std::optional<Patient> editing_;
    PatientFormSeed seed_;
    PatientFormBloc *bloc_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    RudodazaDetailScaffold *frame_ = nullptr;
    QWidget *notFoundHost_ = nullptr;
    EmptyState *notFound_ = nullptr;
    QWidget *formHost_ = nullptr;
    QWidget *form_ = nullptr;
    QList<AppTextField *> inputs_;
    QList<QWidget *> pairs_;
    QLabel *reachHeading_ = nullptr;
    QWidget *detailsHeader_ = nullptr;
    QLabel *detailsTitle_ = nullptr;
    class IconView *detailsCaret_ = nullptr;
    QWidget *detailsBody_ = nullptr;
    DobField *dob_ = nullptr;
    QComboBox *sex_ = nullptr;
    QLabel *sexLabel_ = nullptr;
    PatientPhotoArea *photo_ = nullptr;
    HouseholdLinkRow *household_ = nullptr;
    PrimaryButton *save_ = nullptr;
    std::optional<QDate> dateOfBirth_;
    std::optional<Patient> member_;
    std::optional<PreparedPhoto> photoPicked_;
    int changes_ = 0;
    bool detailsOpen_ = false;
    bool checking_ = false;
    bool leaving_ = false;
    bool saving_ = false;
};

// "Discard your changes to this form?": true for Discard, false for Keep editing or a dismissal.
class PatientFormLeaveDialog : public ModalPanel {
public:
    explicit PatientFormLeaveDialog(QWidget *parent);
    static QCoro::Task<bool> ask(QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvik
