#pragma once

#include "presentation/features/present_plan/bloc/present_plan_cubit.h"

#include <QWidget>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace orvik {

class Chart3DPresentationPage;
class ErrorView;
class RudodazaDetailScaffold;

// "/patients/:id/present": loads the patient's chart and presents its plan; while loading, or when the read
// failed, a page titled "Present the plan" with a close button.
class PresentPlanPage : public QWidget {
    Q_OBJECT

public:
    PresentPlanPage(QString patientId, PresentPlanActions actions, QWidget *parent = nullptr);

    PresentPlanCubit *cubit() const { return cubit_; }
    Chart3DPresentationPage *presentation() const { return presentation_; }
    RudodazaDetailScaffold *holding() const { return scaffold_; }
    void retry();

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void retranslate();
    void leave();

    QString patientId_;
    PresentPlanCubit *cubit_ = nullptr;
    QStackedLayout *pages_ = nullptr;
    RudodazaDetailScaffold *scaffold_ = nullptr;
    QToolButton *close_ = nullptr;
    QStackedLayout *holdingBody_ = nullptr;
    QWidget *spinner_ = nullptr;
    ErrorView *error_ = nullptr;
    Chart3DPresentationPage *presentation_ = nullptr;
};

} // namespace orvik
