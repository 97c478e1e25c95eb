#include "presentation/features/setup/setup_wizard_page.h"

#include "core/async/fire_and_forget.h"
#include "l10n/app_localizations.h"
#include "presentation/features/setup/widgets/setup_steps.h"
#include "presentation/features/setup/widgets/setup_wizard_controls.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("SetupWizard");

} // namespace

SetupWizardPage::SetupWizardPage(SetupWizardActions actions, QWidget *parent)
    : QWidget(parent), cubit_(new SetupWizardCubit(std::move(actions), this))
{
    setObjectName(QStringLiteral("setupWizardPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame_ = new RudodazaAuthScaffold(this);
    frame_->setShowBrand(false);
    frame_->setMaxWidth(kMaxWidth);
    outer->addWidget(frame_);
    QVBoxLayout *content = frame_->content(false);
    QWidget *column = frame_->column();

    progress_ = new SetupWizardProgress(column);
    content->addWidget(progress_);

    QVBoxLayout *card = frame_->content(true);
    QWidget *panel = card->parentWidget();
    panel->setObjectName(QStringLiteral("setupCard"));
    // the five steps in one column, only the current one shown: the card is as tall as the step it holds
    auto *steps = new QWidget(panel);
    steps->setObjectName(QStringLiteral("setupSteps"));
    auto *stepColumn = new QVBoxLayout(steps);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    stepColumn->setSpacing(0);
    clinic_ = new SetupClinicStep(steps);
    chairs_ = new SetupChairsStep(steps);
    hours_ = new SetupHoursStep(steps);
    charting_ = new SetupChartingStep(steps);
    firstMove_ = new SetupFirstMoveStep(steps);
    steps_ = {clinic_, chairs_, hours_, charting_, firstMove_};
    for (QWidget *step : std::as_const(steps_)) {
        step->setVisible(false);
        stepColumn->addWidget(step);
    }
    card->addWidget(steps);

    // the error row under the card: an icon and the wrapping text in the error colour
    errorRow_ = new QWidget(column);
    errorRow_->setObjectName(QStringLiteral("setupErrorRow"));
    auto *errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(tokens::space::xs);
    errorLayout->addWidget(new IconView(MaterialIcon{QStringLiteral("error_outline")}, tokens::size::iconSm,
                                        &RudodazaColors::danger, errorRow_),
                           0, Qt::AlignTop);
    error_ = styledLabel(errorRow_, QString(), &RudodazaText::meta, &RudodazaColors::danger);
    error_->setObjectName(QStringLiteral("setupError"));
    errorLayout->addWidget(error_, 1);
    errorRow_->setVisible(false);
    content->addWidget(errorRow_);

    next_ = new PrimaryButton(column);
    next_->setObjectName(QStringLiteral("setupNext"));
    content->addWidget(next_);

    // the back arrow exists from the start; render shows it where it is allowed
    frame_->setOnBack([this] { back(); });

    connect(next_, &QPushButton::clicked, this, &SetupWizardPage::next);
    connect(clinic_, &SetupClinicStep::fieldChanged, cubit_, &SetupWizardCubit::editClinicField);
    connect(chairs_, &SetupChairsStep::chairsPicked, cubit_, &SetupWizardCubit::pickChairs);
    connect(chairs_, &SetupChairsStep::currencyChanged, cubit_, &SetupWizardCubit::editCurrency);
    connect(hours_, &SetupHoursStep::workingDaysChanged, cubit_, &SetupWizardCubit::setWorkingDays);
    connect(hours_, &SetupHoursStep::hourChanged, cubit_, &SetupWizardCubit::setHour);
    connect(hours_, &SetupHoursStep::twoShiftsSwitched, cubit_, &SetupWizardCubit::setTwoShifts);
    connect(charting_, &SetupChartingStep::numberingChosen, cubit_, &SetupWizardCubit::chooseNumbering);
    connect(charting_, &SetupChartingStep::categoryToggled, cubit_, &SetupWizardCubit::toggleCategory);
    connect(charting_, &SetupChartingStep::allCategories, cubit_, &SetupWizardCubit::setAllCategories);
    connect(charting_, &SetupChartingStep::insuranceSwitched, cubit_, &SetupWizardCubit::setBillsInsurance);
    connect(firstMove_, &SetupFirstMoveStep::moveChosen, this,
            [this](SetupFirstMove move) { fireAndForget(finish(move), kTag, QStringLiteral("finish")); });
    connect(cubit_, &SetupWizardCubit::stateChanged, this, &SetupWizardPage::render);
    connect(cubit_, &SetupWizardCubit::navigate, this, [this](const QString &location) {
        auto going = AppScope::of(this).router().go(location);
        fireAndForget(std::move(going), kTag, QStringLiteral("navigation to ") + location);
    });

    const auto texts = AppLocalizations::of(this);
    cubit_->seed(texts->localeName(), texts->setupChairWord());
    retranslate();
}

SetupWizardPage::~SetupWizardPage() = default;

QString SetupWizardPage::errorText() const
{
    return errorRow_->isVisibleTo(this) ? error_->text() : QString();
}

void SetupWizardPage::next()
{
    cubit_->next();
}

void SetupWizardPage::back()
{
    cubit_->back();
}

QCoro::Task<> SetupWizardPage::finish(SetupFirstMove move)
{
    auto finishing = cubit_->finish(move);
    co_await std::move(finishing);
}

void SetupWizardPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!frame_)
        return;
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange)
        retranslate();
}

void SetupWizardPage::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on where "Next" may (a focused button or tile takes its own Enter first)
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cubit_->state().step < kSetupStepCount - 1) {
        event->accept();
        next();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SetupWizardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    focusStep();
}

void SetupWizardPage::retranslate()
{
    const auto texts = AppLocalizations::of(this);
    frame_->setTitle(texts->setupTitle());
    frame_->setSubtitle(texts->setupSubtitle());
    next_->setText(texts->setupNext());
    clinic_->retranslate(*texts);
    chairs_->retranslate(*texts);
    hours_->retranslate(*texts);
    charting_->retranslate(*texts);
    firstMove_->retranslate(*texts);
    render();
}

void SetupWizardPage::render()
{
    const auto texts = AppLocalizations::of(this);
    const SetupWizardState &state = cubit_->state();
    if (QToolButton *backArrow = frame_->backButton())
        backArrow->setVisible(cubit_->mayGoBack());
    progress_->setStep(state.step, kSetupStepCount);
    clinic_->render(state, *texts);
    chairs_->render(state, *texts);
    hours_->render(state, *texts);
    charting_->render(state, *texts);
    firstMove_->render(state);
    for (int i = 0; i < steps_.size(); ++i)
        steps_.at(i)->setVisible(i == state.step);
    const QString error = setupErrorText(*texts, state.failure, state.cardRefusals);
    error_->setText(error);
    errorRow_->setVisible(!error.isEmpty());
    next_->setVisible(state.step < kSetupStepCount - 1);
    next_->setEnabled(cubit_->mayAdvance());
    if (shownStep_ != state.step) {
        shownStep_ = state.step;
        if (isVisible())
            focusStep();
    }
}

void SetupWizardPage::focusStep()
{
    QWidget *first = nullptr;
    switch (cubit_->state().step) {
    case 0: first = clinic_->field(QStringLiteral("clinicName"))->editor(); break;
    case 1: {
        const int chairs = cubit_->state().form.chairs;
        first = chairs_->chip(chairs >= 1 && chairs <= kSetupMaxChipChairs ? chairs : 1);
        break;
    }
    case 2: first = hours_->daysInOrder().value(0); break;
    case 3:
        first = charting_->numbering()->segment(charting_->numbering()->value());
        if (!first)
            first = charting_->numbering()->segment(QStringLiteral("fdi"));
        break;
    default: first = firstMove_->tile(SetupFirstMove::patient); break;
    }
    if (first)
        first->setFocus(Qt::TabFocusReason);
}

} // namespace orvik
