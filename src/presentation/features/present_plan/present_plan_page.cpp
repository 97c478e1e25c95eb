#include "presentation/features/present_plan/present_plan_page.h"

#include "core/theme/theme_tokens.h"
#include "l10n/areas/chart_texts.h"
#include "presentation/features/present_plan/widgets/chart3d_presentation_page.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

PresentPlanPage::PresentPlanPage(QString patientId, PresentPlanActions actions, QWidget *parent) :
    QWidget(parent), patientId_(std::move(patientId))
{
    setObjectName(QStringLiteral("PresentPlanPage"));
    cubit_ = new PresentPlanCubit(patientId_, std::move(actions), this);
    pages_ = new QStackedLayout(this);

    auto *body = new QWidget;
    holdingBody_ = new QStackedLayout(body);
    auto *spinnerBox = new QWidget(body);
    auto *centre = new QVBoxLayout(spinnerBox);
    spinner_ = new SpinnerView(tokens::size::spinnerPage, tokens::size::spinnerStroke, &RudodazaColors::brand, spinnerBox);
    centre->addWidget(spinner_, 0, Qt::AlignCenter);
    holdingBody_->addWidget(spinnerBox);
    error_ = new ErrorView(QString(), [this] { retry(); }, QString(), body);
    error_->setObjectName(QStringLiteral("present:error"));
    holdingBody_->addWidget(error_);

    close_ = new QToolButton;
    close_->setObjectName(QStringLiteral("present:close"));
    close_->setAutoRaise(true);
    close_->setMinimumSize(tokens::size::control, tokens::size::control);
    Theme::follow(close_, [this] {
        close_->setIcon(MaterialIcon{QStringLiteral("close")}.icon(Theme::mc(close_).ink, tokens::size::iconMd));
    });
    connect(close_, &QToolButton::clicked, this, &PresentPlanPage::leave);
    RudodazaDetailScaffold::Args frame;
    frame.leading = close_;
    frame.body = body;
    scaffold_ = new RudodazaDetailScaffold(frame, this);
    pages_->addWidget(scaffold_);

    connect(cubit_, &PresentPlanCubit::stateChanged, this, &PresentPlanPage::render);
    retranslate();
    render();
    retry();
}

void PresentPlanPage::retry()
{
    auto loading = cubit_->load();
    Q_UNUSED(loading);
}

void PresentPlanPage::render()
{
    const PresentPlanLoad &s = cubit_->state();
    switch (s.phase) {
    case PresentPlanLoad::Phase::loading:
        pages_->setCurrentWidget(scaffold_);
        holdingBody_->setCurrentIndex(0);
        break;
    case PresentPlanLoad::Phase::failed:
        pages_->setCurrentWidget(scaffold_);
        holdingBody_->setCurrentWidget(error_);
        break;
    case PresentPlanLoad::Phase::loaded:
        if (!presentation_) {
            // built once, when the chart first arrives: the presentation keeps its own state from then on
            Chart3DPresentationPage::Args args;
            args.records = s.records;
            args.primary = s.primary;
            args.numbering = cubit_->actions().numbering ? cubit_->actions().numbering() : ToothNumberingSystem::fdi;
            args.title = s.title;
            args.onExit = [this] { leave(); };
            args.share = cubit_->actions().share;
            args.shareFolder = cubit_->actions().shareFolder;
            presentation_ = new Chart3DPresentationPage(std::move(args), this);
            pages_->addWidget(presentation_);
        }
        pages_->setCurrentWidget(presentation_);
        presentation_->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void PresentPlanPage::retranslate()
{
    const auto t = ChartTexts::of(this);
    scaffold_->setTitle(t->chart3dPresent());
    close_->setToolTip(t->presentClose());
    close_->setAccessibleName(t->presentClose());
    if (auto *message = error_->findChild<QLabel *>(QStringLiteral("errorViewMessage")))
        message->setText(t->presentLoadFailed());
    if (error_->retryButton())
        error_->retryButton()->setText(t->presentRetry());
}

void PresentPlanPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void PresentPlanPage::leave()
{
    if (cubit_->actions().leave)
        cubit_->actions().leave(this, patientId_);
}

} // namespace orvik
