#include "presentation/features/onboarding/pages/create_clinic_page.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/text_input_formatters.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/pages/device_gate_symbol.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/theme/theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kCreateClinicPageTag = QStringLiteral("CreateClinicPage");

} // namespace

CreateClinicPage::CreateClinicPage(CreateClinicActions actions, QWidget *parent)
    : QWidget(parent), cubit_(new CreateClinicCubit(std::move(actions), this))
{
    setObjectName(QStringLiteral("createClinicPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame_ = new RudodazaAuthScaffold(this);
    outer->addWidget(frame_);
    // this page is a little wider than the other entry pages
    frame_->setMaxWidth(kMaxWidth);
    QVBoxLayout *content = frame_->content(false);
    QWidget *column = content->parentWidget();

    title_ = centredLabel(column, QStringLiteral("createClinicTitle"));
    subtitle_ = centredLabel(column, QStringLiteral("createClinicSubtitle"));
    content->addWidget(title_);
    content->addWidget(subtitle_);

    // the language section
    auto *languageRow = new QHBoxLayout;
    languageIcon_ = new QLabel(column);
    languageHeading_ = wrappedLabel(column, QStringLiteral("languageHeading"));
    languageRow->addWidget(languageIcon_);
    languageRow->addWidget(languageHeading_, 1);
    content->addLayout(languageRow);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    languages_ = new QButtonGroup(this);
    languages_->setExclusive(true);
    english_ = new QPushButton(column);
    english_->setObjectName(QStringLiteral("languageEn"));
    persian_ = new QPushButton(column);
    persian_->setObjectName(QStringLiteral("languageFa"));
    for (QPushButton *segment : {english_, persian_}) {
        segment->setCheckable(true);
        segment->setMinimumHeight(tokens::size::segment);
        segment->setCursor(Qt::PointingHandCursor);
        languages_->addButton(segment);
        segments->addWidget(segment, 1);
    }
    connect(english_, &QPushButton::clicked, this, [this] { chooseLanguage(QStringLiteral("en")); });
    connect(persian_, &QPushButton::clicked, this, [this] { chooseLanguage(QStringLiteral("fa")); });
    content->addLayout(segments);

    // the create card
    QVBoxLayout *createCard = frame_->content(true);
    QWidget *createPanel = createCard->parentWidget();
    name_ = addFormField(createCard, createPanel, QStringLiteral("clinicName"), pageGlyph(PageGlyph::hospital));
    connect(name_->lineEdit(), &QLineEdit::returnPressed, this, &CreateClinicPage::submitCreate);
    createErrorLine_ =
        new FormErrorLine(createPanel, QStringLiteral("createError"), true, Qt::AlignLeading | Qt::AlignVCenter);
    create_ = new PrimaryButton(createPanel);
    create_->setObjectName(QStringLiteral("createClinicButton"));
    connect(create_, &QPushButton::clicked, this, &CreateClinicPage::submitCreate);
    createCard->addWidget(createErrorLine_);
    createCard->addWidget(create_);

    // "or" between two rules
    auto *divider = new QHBoxLayout;
    auto rule = [column] {
        auto *line = new QFrame(column);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };
    or_ = centredLabel(column, QStringLiteral("orDivider"));
    or_->setWordWrap(false);
    divider->addWidget(rule(), 1);
    divider->addWidget(or_);
    divider->addWidget(rule(), 1);
    content->addLayout(divider);

    // the join card
    QVBoxLayout *joinCard = frame_->content(true);
    QWidget *joinPanel = joinCard->parentWidget();
    joinHeading_ = wrappedLabel(joinPanel, QStringLiteral("joinHeading"));
    joinLine_ = wrappedLabel(joinPanel, QStringLiteral("joinLine"));
    inviteLabel_ = wrappedLabel(joinPanel, QStringLiteral("inviteCodeLabel"));
    invite_ = new QLineEdit(joinPanel);
    invite_->setObjectName(QStringLiteral("inviteCodeField"));
    // a code reads left to right in either language
    invite_->setLayoutDirection(Qt::LeftToRight);
    invite_->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    invite_->addAction(pageIcon(PageGlyph::qrCode, palette().color(QPalette::PlaceholderText)),
                       QLineEdit::LeadingPosition);
    connect(invite_, &QLineEdit::textEdited, this, &CreateClinicPage::formatInviteCode);
    connect(invite_, &QLineEdit::returnPressed, this, &CreateClinicPage::submitJoin);
    joinErrorLine_ = new FormErrorLine(joinPanel, QStringLiteral("joinError"), true, Qt::AlignLeading | Qt::AlignVCenter);
    join_ = new PrimaryButton(joinPanel);
    join_->setObjectName(QStringLiteral("joinClinicButton"));
    connect(join_, &QPushButton::clicked, this, &CreateClinicPage::submitJoin);
    joinCard->addWidget(joinHeading_);
    joinCard->addWidget(joinLine_);
    joinCard->addSpacing(tokens::space::xxs);
    joinCard->addWidget(inviteLabel_);
    joinCard->addWidget(invite_);
    joinCard->addWidget(joinErrorLine_);
    joinCard->addWidget(join_);

    // in the footer's place
    logOut_ = new QToolButton(column);
    logOut_->setObjectName(QStringLiteral("logOutButton"));
    logOut_->setAutoRaise(true);
    logOut_->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
    logOut_->setCursor(Qt::PointingHandCursor);
    connect(logOut_, &QToolButton::clicked, this, &CreateClinicPage::logOut);
    content->addWidget(logOut_, 0, Qt::AlignHCenter);

    connect(cubit_, &CreateClinicCubit::stateChanged, this, &CreateClinicPage::render);
    connect(cubit_, &CreateClinicCubit::navigate, this,
            [this](const QString &location) { navigateFrom(this, location, kCreateClinicPageTag); });
    retranslate();
}

CreateClinicPage::~CreateClinicPage() = default;

void CreateClinicPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!frame_)
        return;
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange)
        retranslate();
}

void CreateClinicPage::retranslate()
{
    const auto texts = AppLocalizations::of(this);
    title_->setText(texts->createClinicTitle());
    subtitle_->setText(texts->createClinicSubtitle());
    const RudodazaText &type = Theme::mt(this);
    const RudodazaColors &ink = Theme::mc(this);
    Theme::applyStyle(title_, type.title, ink.ink, title_->text());
    Theme::applyStyle(subtitle_, type.body, ink.inkSoft, subtitle_->text());
    languageHeading_->setText(texts->createClinicLanguageHeading());
    Theme::applyStyle(languageHeading_, type.bodyStrong, ink.ink, languageHeading_->text());
    english_->setText(texts->createClinicLanguageEnglish());
    persian_->setText(texts->createClinicLanguagePersian());
    name_->setLabel(texts->createClinicNameLabel());
    create_->setText(texts->createClinicButton());
    or_->setText(texts->createClinicOr());
    joinHeading_->setText(texts->joinClinicHeading());
    Theme::applyStyle(joinHeading_, type.heading, ink.ink, joinHeading_->text());
    joinLine_->setText(texts->joinClinicLine());
    inviteLabel_->setText(texts->inviteCodeLabel());
    invite_->setPlaceholderText(texts->inviteCodeHint());
    join_->setText(texts->joinClinicButton());
    logOut_->setToolTip(texts->createClinicLogOut());
    logOut_->setAccessibleName(texts->createClinicLogOut());

    const QPalette &pal = palette();
    languageIcon_->setPixmap(
        pageIcon(PageGlyph::language, pal.color(QPalette::Highlight)).pixmap(tokens::size::iconSm, tokens::size::iconSm));
    logOut_->setIcon(gateButtonIcon(GateButtonGlyph::logOut, pal.color(QPalette::ButtonText)));
    // a segmented choice: the selected half filled in the accent colour, no check mark
    const QString segment =
        QStringLiteral("QPushButton { border: %5px solid %1; padding: %6px %7px; background: %2; color: %3; }"
                       "QPushButton:checked { background: %1; color: %4; }");
    const QString style = segment
                              .arg(pal.color(QPalette::Highlight).name(), pal.color(QPalette::Base).name(),
                                   pal.color(QPalette::Text).name(), pal.color(QPalette::HighlightedText).name())
                              .arg(tokens::size::hairline)
                              .arg(tokens::space::tight)
                              .arg(tokens::space::md);
    english_->setStyleSheet(style);
    persian_->setStyleSheet(style);
    const bool persian = isPersian(*texts);
    persian_->setChecked(persian);
    english_->setChecked(!persian);
    render();
}

void CreateClinicPage::render()
{
    const auto texts = AppLocalizations::of(this);
    const CreateClinicState &state = cubit_->state();
    name_->setError(state.nameMissing ? texts->onboardingFieldRequired() : QString());
    createErrorLine_->setMessage(state.createError ? createClinicFailureText(*texts, *state.createError) : QString());
    joinErrorLine_->setMessage(state.joinError.isEmpty() ? QString() : joinFailureText(*texts, state.joinError));
    create_->setBusy(state.creating);
    join_->setBusy(state.joining);
    logOut_->setEnabled(!state.creating);
}

void CreateClinicPage::chooseLanguage(const QString &code)
{
    cubit_->chooseLanguage(AppLocalizations::of(this)->localeName(), code);
}

void CreateClinicPage::formatInviteCode(const QString &text)
{
    EditValue typed;
    typed.text = text;
    typed.selectionBase = typed.selectionExtent = invite_->cursorPosition();
    const EditValue formatted = InviteCodeFormatter().format(EditValue(), typed);
    if (formatted.text == text)
        return;
    invite_->setText(formatted.text);
    invite_->setCursorPosition(formatted.selectionExtent);
}

void CreateClinicPage::submitCreate()
{
    cubit_->submitCreate(name_->lineEdit()->text());
}

void CreateClinicPage::submitJoin()
{
    cubit_->submitJoin(invite_->text());
}

void CreateClinicPage::logOut()
{
    cubit_->logOut();
}

} // namespace orvik
