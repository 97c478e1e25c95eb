#pragma once

#include "core/theme/theme_tokens.h"
#include "presentation/features/setup/bloc/setup_wizard_cubit.h"

#include <QList>
#include <QWidget>

#include <qcorotask.h>

class QLabel;

namespace orvik {

class PrimaryButton;
class RudodazaAuthScaffold;
class SetupChairsStep;
class SetupChartingStep;
class SetupClinicStep;
class SetupFirstMoveStep;
class SetupHoursStep;
class SetupWizardProgress;

// "/onboarding/setup": the five questions of a clinic's first settings in the entry frame (no brand mark, at
// most 560 wide, the back arrow from step 1 on while not busy): the step counter, a card holding the current
// step, the error row under it and "Next" on steps 0 to 3. It renders its holder's state and sends each step's
// reports to it as intents; Enter moves on where "Next" may.
class SetupWizardPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = tokens::size::wizardColumn;

    explicit SetupWizardPage(SetupWizardActions actions, QWidget *parent = nullptr);
    ~SetupWizardPage() override;

    SetupWizardCubit &cubit() const { return *cubit_; }
    RudodazaAuthScaffold *frame() const { return frame_; }
    SetupWizardProgress *progress() const { return progress_; }
    SetupClinicStep *clinicStep() const { return clinic_; }
    SetupChairsStep *chairsStep() const { return chairs_; }
    SetupHoursStep *hoursStep() const { return hours_; }
    SetupChartingStep *chartingStep() const { return charting_; }
    SetupFirstMoveStep *firstMoveStep() const { return firstMove_; }
    PrimaryButton *nextButton() const { return next_; }
    // The error row's text ("" when it is hidden).
    QString errorText() const;

    void next();
    void back();
    QCoro::Task<> finish(SetupFirstMove move);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void render();
    // The step's first control takes the focus.
    void focusStep();

    SetupWizardCubit *cubit_ = nullptr;
    RudodazaAuthScaffold *frame_ = nullptr;
    SetupWizardProgress *progress_ = nullptr;
    QList<QWidget *> steps_; // in step order
    SetupClinicStep *clinic_ = nullptr;
    SetupChairsStep *chairs_ = nullptr;
    SetupHoursStep *hours_ = nullptr;
    SetupChartingStep *charting_ = nullptr;
    SetupFirstMoveStep *firstMove_ = nullptr;
    QWidget *errorRow_ = nullptr;
    QLabel *error_ = nullptr;
    PrimaryButton *next_ = nullptr;
    int shownStep_ = -1;
};

} // namespace orvik
