#include "presentation/features/onboarding/pages/create_clinic_page.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/locale/locale_cubit.h"
#include "core/logging/app_logger.h"
#include "core/utils/digits.h"
#include "core/utils/text_input_formatters.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/pages/device_gate_symbol.h"
#include "presentation/features/auth/widgets/sign_in_frame.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"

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

const QString kTag = QStringLiteral("CreateClinicPage");

} // namespace

QString foldInviteCode(const QString &typed)
{
    return latinDigits(typed.trimmed()).toUpper();
}

CreateClinicFailure createClinicFailureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CreateClinicException &) {
        return CreateClinicFailure::rateLimited;
    } catch (...) {
        return CreateClinicFailure::other;
    }
}

QString createClinicFailureText(const AppLocalizations &texts, CreateClinicFailure failure)
{
    return failure == CreateClinicFailure::rateLimited ? texts.createClinicRateLimited() : texts.createClinicFailed();
}

QString joinFailureCodeOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const JoinClinicException &e) {
        return e.code();
    } catch (...) {
        return QStringLiteral("error");
    }
}

QString joinFailureText(const AppLocalizations &texts, const QString &code)
{
    if (code == QLatin1String("required"))
        return texts.onboardingFieldRequired();
    if (code == QLatin1String("invalid_or_expired"))
        return texts.joinErrorInvalidOrExpired();
    if (code == QLatin1String("already_in_clinic"))
        return texts.joinErrorAlreadyInClinic();
    if (code == QLatin1String("already_member"))
        return texts.joinErrorAlreadyMember();
    if (code == QLatin1String("too_many_attempts"))
        return texts.joinErrorTooManyAttempts();
    if (code == QLatin1String("offline") || code == QLatin1String("timeout"))
        return texts.joinErrorOffline();
    return texts.joinErrorGeneric();
}

CreateClinicPage::CreateClinicPage(CreateClinicActions actions, QWidget *parent)
    : QWidget(parent), actions_(std::make_shared<const CreateClinicActions>(std::move(actions)))
{
    setObjectName(QStringLiteral("createClinicPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame_ = new SignInFrame(this);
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
        segment->setMinimumHeight(36);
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
    name_ = FormField::add(createCard, createPanel, QStringLiteral("clinicName"),
                           pageIcon(PageGlyph::hospital, palette().color(QPalette::PlaceholderText)));
    connect(name_.edit, &QLineEdit::returnPressed, this, &CreateClinicPage::submitCreate);
    createErrorLine_ = new FormErrorLine(createPanel, QStringLiteral("createError"), true, Qt::AlignLeading | Qt::AlignVCenter);
    create_ = new BusyButton(createPanel);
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
    invite_->addAction(pageIcon(PageGlyph::qrCode, palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
    connect(invite_, &QLineEdit::textEdited, this, &CreateClinicPage::formatInviteCode);
    connect(invite_, &QLineEdit::returnPressed, this, &CreateClinicPage::submitJoin);
    joinErrorLine_ = new FormErrorLine(joinPanel, QStringLiteral("joinError"), true, Qt::AlignLeading | Qt::AlignVCenter);
    join_ = new BusyButton(joinPanel);
    join_->setObjectName(QStringLiteral("joinClinicButton"));
    connect(join_, &QPushButton::clicked, this, &CreateClinicPage::submitJoin);
    joinCard->addWidget(joinHeading_);
    joinCard->addWidget(joinLine_);
    joinCard->addSpacing(4);
    joinCard->addWidget(inviteLabel_);
    joinCard->addWidget(invite_);
    joinCard->addWidget(joinErrorLine_);
    joinCard->addWidget(join_);

    // in the footer's place
    logOut_ = new QToolButton(column);
    logOut_->setObjectName(QStringLiteral("logOutButton"));
    logOut_->setAutoRaise(true);
    logOut_->setIconSize(QSize(22, 22));
    logOut_->setCursor(Qt::PointingHandCursor);
    connect(logOut_, &QToolButton::clicked, this, &CreateClinicPage::logOut);
    content->addWidget(logOut_, 0, Qt::AlignHCenter);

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
    setScaledFont(title_, font(), 1.45, true);
    setScaledFont(subtitle_, font(), 1.05, false);
    languageHeading_->setText(texts->createClinicLanguageHeading());
    setScaledFont(languageHeading_, font(), 1.0, true);
    english_->setText(texts->createClinicLanguageEnglish());
    persian_->setText(texts->createClinicLanguagePersian());
    name_.label->setText(texts->createClinicNameLabel());
    create_->setText(texts->createClinicButton());
    or_->setText(texts->createClinicOr());
    joinHeading_->setText(texts->joinClinicHeading());
    setScaledFont(joinHeading_, font(), 1.15, true);
    joinLine_->setText(texts->joinClinicLine());
    inviteLabel_->setText(texts->inviteCodeLabel());
    invite_->setPlaceholderText(texts->inviteCodeHint());
    join_->setText(texts->joinClinicButton());
    logOut_->setToolTip(texts->createClinicLogOut());
    logOut_->setAccessibleName(texts->createClinicLogOut());

    const QPalette &pal = palette();
    languageIcon_->setPixmap(pageIcon(PageGlyph::language, pal.color(QPalette::Highlight)).pixmap(18, 18));
    logOut_->setIcon(gateButtonIcon(GateButtonGlyph::logOut, pal.color(QPalette::ButtonText)));
    // a segmented choice: the selected half filled in the accent colour, no check mark
    const QString segment = QStringLiteral(
        "QPushButton { border: 1px solid %1; padding: 6px 12px; background: %2; color: %3; }"
        "QPushButton:checked { background: %1; color: %4; }");
    const QString style = segment.arg(pal.color(QPalette::Highlight).name(), pal.color(QPalette::Base).name(),
                                      pal.color(QPalette::Text).name(), pal.color(QPalette::HighlightedText).name());
    english_->setStyleSheet(style);
    persian_->setStyleSheet(style);
    const bool persian = texts->localeName() == QLatin1String("fa");
    persian_->setChecked(persian);
    english_->setChecked(!persian);
    refreshState();
}

void CreateClinicPage::refreshState()
{
    const auto texts = AppLocalizations::of(this);
    name_.setError(nameMissing_ ? texts->onboardingFieldRequired() : QString());
    createErrorLine_->setMessage(createError_ ? createClinicFailureText(*texts, *createError_) : QString());
    joinErrorLine_->setMessage(joinError_.isEmpty() ? QString() : joinFailureText(*texts, joinError_));
    create_->setBusy(creating_);
    join_->setBusy(joining_);
    logOut_->setEnabled(!creating_);
}

void CreateClinicPage::chooseLanguage(const QString &code)
{
    if (AppLocalizations::of(this)->localeName() == code)
        return;
    auto switching = AppScope::of(this).localeCubit().setLocale(code);
    fireAndForget(std::move(switching), kTag, QStringLiteral("language switch"));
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
    if (creating_)
        return;
    const QString name = name_.edit->text().trimmed();
    nameMissing_ = name.isEmpty();
    refreshState();
    if (nameMissing_)
        return;
    fireAndForget(runCreate(QPointer<CreateClinicPage>(this), name), kTag, QStringLiteral("clinic creation"));
}

void CreateClinicPage::submitJoin()
{
    if (joining_)
        return;
    const QString code = foldInviteCode(invite_->text());
    if (code.isEmpty()) {
        joinError_ = QStringLiteral("required");
        refreshState();
        return;
    }
    fireAndForget(runJoin(QPointer<CreateClinicPage>(this), code), kTag, QStringLiteral("clinic join"));
}

void CreateClinicPage::logOut()
{
    if (creating_)
        return;
    fireAndForget(runLogOut(QPointer<CreateClinicPage>(this)), kTag, QStringLiteral("sign-out"));
}

QCoro::Task<> CreateClinicPage::runCreate(QPointer<CreateClinicPage> self, QString name)
{
    const auto actions = self->actions_;
    self->creating_ = true;
    self->createError_.reset();
    self->refreshState();
    std::exception_ptr failure;
    try {
        auto creating = actions->create(name);
        co_await std::move(creating);
        // the new membership reaches the session through the sync's start
        auto restarting = actions->restartSync();
        co_await std::move(restarting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        AppLogger::error(kTag, QStringLiteral("clinic creation failed"), failure);
        self->creating_ = false;
        self->createError_ = createClinicFailureOf(failure);
        self->refreshState();
        co_return;
    }
    // creating stays set: the page is being left
    navigateFrom(self, QStringLiteral("/onboarding/setup"), kTag);
}

QCoro::Task<> CreateClinicPage::runJoin(QPointer<CreateClinicPage> self, QString code)
{
    const auto actions = self->actions_;
    self->joining_ = true;
    self->joinError_.clear();
    self->refreshState();
    std::exception_ptr failure;
    try {
        auto joining = actions->join(code);
        co_await std::move(joining);
        auto restarting = actions->restartSync();
        co_await std::move(restarting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        AppLogger::warning(kTag, QStringLiteral("clinic join failed: ") + joinFailureCodeOf(failure));
        self->joining_ = false;
        self->joinError_ = joinFailureCodeOf(failure);
        self->refreshState();
        co_return;
    }
    navigateFrom(self, QStringLiteral("/home"), kTag);
}

QCoro::Task<> CreateClinicPage::runLogOut(QPointer<CreateClinicPage> self)
{
    const auto actions = self->actions_;
    try {
        auto leaving = actions->signOut();
        co_await std::move(leaving);
    } catch (...) {
        // the repository clears the local session whatever the server said
        AppLogger::warning(kTag, QStringLiteral("sign-out failed: ") + errorText(std::current_exception()));
    }
    if (self)
        navigateFrom(self, QStringLiteral("/login"), kTag);
}

} // namespace orvik
