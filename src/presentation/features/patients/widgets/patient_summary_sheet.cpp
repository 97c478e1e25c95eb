#include "presentation/features/patients/widgets/patient_summary_sheet.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/widgets/patient_profile_layouts.h"
#include "domain/access/ai_tools.h"
#include "presentation/shared/ai/ai_feedback.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kSummaryLog = QStringLiteral("PatientSummary");

MaterialIcon glyph(const char *name)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, false};
}

} // namespace

PatientSummarySheet::PatientSummarySheet(QString patientId, bool persian, PatientSummaryServices services,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("patientSummarySheet"));
    cubit_ = new PatientSummaryCubit(std::move(patientId), persian, std::move(services), this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::xxl, tokens::space::lg, tokens::space::xxl, tokens::space::xxl);
    column->setSpacing(tokens::space::md);
    auto *header = new QHBoxLayout;
    header->setSpacing(tokens::space::xs);
    header->addWidget(new IconView(glyph("auto_awesome"), tokens::size::iconMd, &RudodazaColors::brand, this));
    title_ = styledLabel(this, QString(), &RudodazaText::title, &RudodazaColors::ink, false);
    header->addWidget(title_, 1);
    column->addLayout(header);

    busy_ = new QWidget(this);
    auto *busyRow = new QHBoxLayout(busy_);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(tokens::space::xs);
    busyRow->addStretch(1);
    busyRow->addWidget(new SpinnerView(tokens::size::spinnerLg, tokens::stroke::spinner, &RudodazaColors::brand, busy_));
    busyText_ = styledLabel(busy_, QString(), &RudodazaText::body, &RudodazaColors::inkSoft, false);
    busyRow->addWidget(busyText_);
    busyRow->addStretch(1);
    column->addWidget(busy_);
    message_ = styledLabel(this, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    message_->setObjectName(QStringLiteral("patientSummary:message"));
    column->addWidget(message_);
    summary_ = new QTextBrowser(this);
    summary_->setObjectName(QStringLiteral("patientSummary:text"));
    summary_->setFrameShape(QFrame::NoFrame);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    summary_->setMinimumHeight(tokens::size::dialogTall / 3);
    column->addWidget(summary_, 1);
    note_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    column->addWidget(note_);
    auto *buttons = new QHBoxLayout;
    action_ = new PrimaryButton(QString(), this);
    action_->setTone(PrimaryButton::Tone::tonal);
    action_->setObjectName(QStringLiteral("patientSummary:action"));
    connect(action_, &QPushButton::clicked, this, [this] { act(); });
    regenerate_ = new TextButton(QString(), this, glyph("refresh"));
    regenerate_->setObjectName(QStringLiteral("patientSummary:regenerate"));
    connect(regenerate_, &QPushButton::clicked, this,
            [this] { fireAndForget(cubit_->generate(), kSummaryLog, QStringLiteral("regenerate")); });
    buttons->addWidget(action_);
    buttons->addWidget(regenerate_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(cubit_, &PatientSummaryCubit::stateChanged, this, [this] { render(); });
    render();
    fireAndForget(cubit_->read(), kSummaryLog, QStringLiteral("read"));
}

QPushButton *PatientSummarySheet::regenerateButton() const
{
    return regenerate_;
}

QString PatientSummarySheet::shownMessage() const
{
    return message_->isVisibleTo(this) ? message_->text() : QString();
}

QString PatientSummarySheet::summaryText() const
{
    return summary_->isVisibleTo(this) ? summary_->toPlainText() : QString();
}

void PatientSummarySheet::act()
{
    const PatientSummaryState &state = cubit_->state();
    switch (state.phase) {
    case PatientSummaryPhase::ready:
        fireAndForget(cubit_->generate(), kSummaryLog, QStringLiteral("generate"));
        break;
    case PatientSummaryPhase::done:
        copy();
        break;
    case PatientSummaryPhase::failed:
        fireAndForget(cubit_->retry(), kSummaryLog, QStringLiteral("retry"));
        break;
    default:
        break;
    }
}

void PatientSummarySheet::copy()
{
    if (const auto &text = cubit_->state().summary)
        QGuiApplication::clipboard()->setText(*text);
    if (const auto texts = patientsTextsOf(this))
        showAppNotice(this, texts->patientSummaryCopied());
}

void PatientSummarySheet::render()
{
    const auto texts = patientsTextsOf(this);
    const auto l10n = catalogueOf(this);
    if (!texts || !l10n)
        return;
    const PatientSummaryState &state = cubit_->state();
    title_->setText(texts->patientSummaryTitle());
    busyText_->setText(state.phase == PatientSummaryPhase::generating ? texts->patientSummaryGenerating() : QString());
    busy_->setVisible(state.phase == PatientSummaryPhase::reading || state.phase == PatientSummaryPhase::generating);
    bool showAction = false;
    QString message;
    Theme::styleText(message_, &RudodazaText::body, &RudodazaColors::inkSoft);
    switch (state.phase) {
    case PatientSummaryPhase::reading:
    case PatientSummaryPhase::generating:
        break;
    case PatientSummaryPhase::nothingOnFile:
        message = texts->patientSummaryNothingOnFile();
        break;
    case PatientSummaryPhase::ready:
        message = texts->patientSummaryDescription();
        action_->setText(texts->patientSummaryGenerate());
        showAction = true;
        break;
    case PatientSummaryPhase::done:
        action_->setText(texts->patientSummaryCopy());
        showAction = true;
        break;
    case PatientSummaryPhase::failed:
        Theme::styleText(message_, &RudodazaText::body, &RudodazaColors::danger);
        if (state.errorKind) {
            message = aiErrorMessageForKind(*l10n, *state.errorKind);
            showAction = aiErrorIsRetriable(*state.errorKind);
        } else {
            message = appErrorMessage(*l10n, state.error);
            showAction = true;
        }
        action_->setText(texts->patientSummaryRetry());
        break;
    }
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    const bool done = state.phase == PatientSummaryPhase::done;
    summary_->setVisible(done);
    summary_->setPlainText(done ? state.summary.value_or(QString()) : QString());
    note_->setVisible(done);
    note_->setText(texts->patientSummaryDraftNote());
    regenerate_->setVisible(done);
    regenerate_->setText(texts->patientSummaryRegenerate());
    action_->setVisible(showAction);
}

void PatientSummarySheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        render();
}

QCoro::Task<> showPatientSummarySheet(QWidget *context, QString patientId, PatientSummaryServices services)
{
    const bool offered = services.available ? services.available() : aiToolAvailable(AiTool::summary);
    const auto l10n = catalogueOf(context);
    if (!offered) {
        if (l10n)
            showAppNotice(context, aiErrorMessageForKind(*l10n, AiErrorKind::notConfigured));
        co_return;
    }
    auto *sheet = new PatientSummarySheet(std::move(patientId), l10n && isPersian(*l10n), std::move(services));
    auto showing = showGlassModalSheet(context, sheet);
    co_await std::move(showing);
}

} // namespace orvik
