#include "presentation/features/patients/patient_profile_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "domain/use_cases/front_desk/patient_segment.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_profile_rules.h"
#include "presentation/features/patients/widgets/patient_profile_layouts.h"
#include "presentation/features/patients/widgets/patient_summary_sheet.h"
#include "presentation/features/patients/widgets/todays_visit_card.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/fade_in.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kProfileLog = QStringLiteral("PatientProfile");
constexpr int kTwoPanesFrom = 840;

MaterialIcon glyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

bool persianOf(const QWidget *widget)
{
    const auto texts = patientsTextsOf(widget);
    return texts && isPersian(*texts);
}

QDateTime nowOf(const PatientProfileActions &actions)
{
    return (actions.reads.clock ? actions.reads.clock : &Clock::system())->now().toLocalTime();
}

QScrollArea *bareScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    return scroll;
}

// A widget that tells its owner when its size changes.
class ResizeFrame : public QWidget {
public:
    explicit ResizeFrame(std::function<void()> resized, QWidget *parent) : QWidget(parent), resized_(std::move(resized)) { }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (resized_)
            resized_();
    }

private:
    std::function<void()> resized_;
};

// The inactive hint's card: the warning tint behind its content, read from the palette at paint time.
class TintCard : public QWidget {
public:
    TintCard(QWidget *content, QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(tokens::space::md, tokens::space::sm, tokens::space::md, tokens::space::sm);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::mc(this).attentionBg);
        p.drawRoundedRect(QRectF(rect()), tokens::radius::lg, tokens::radius::lg);
    }
};

// The embedded title strip: the title and the actions above a hairline.
class TitleStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(Theme::mc(this).divider, tokens::size::hairline));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

// A label that cuts its one line with an ellipsis.
class ElidedTitle : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString &text)
    {
        full_ = text;
        setToolTip(text.toHtmlEscaped());
        setAccessibleName(text);
        elide();
    }
    QString fullText() const { return full_; }
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()))); }
    QString full_;
};

} // namespace

namespace profile_internal {

// ---- header card ----

HeaderCard::HeaderCard(const Patient &patient, const PatientProfileActions &actions, QWidget *parent)
    : QWidget(parent), patient_(patient), actions_(actions)
{
    setObjectName(QStringLiteral("profileHeader"));
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::space::md);
    PatientAvatar::Args avatar{.patientId = patient_.id,
                               .initials = profileInitial(patient_),
                               .photoKey = patient_.photoKey,
                               .photoUrl = patient_.photoUrl,
                               .radius = tokens::size::spinnerPage};
    avatar_ = actions_.controls ? new PatientAvatar(avatar, inner, actions_.controls()) : new PatientAvatar(avatar, inner);
    row->addWidget(avatar_, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(tokens::space::xxs);
    name_ = new DirectedText(QString(), inner, &RudodazaText::heading, &RudodazaColors::ink);
    name_->setObjectName(QStringLiteral("profileHeader:name"));
    name_->setDirected(false);
    detail_ = new DirectedText(QString(), inner, &RudodazaText::meta, &RudodazaColors::inkSoft);
    detail_->setObjectName(QStringLiteral("profileHeader:detail"));
    detail_->setDirected(false);
    column->addWidget(name_);
    column->addWidget(detail_);
    statusRow_ = new QWidget(inner);
    auto *status = new QHBoxLayout(statusRow_);
    status->setContentsMargins(0, tokens::space::xxs, 0, 0);
    status->setSpacing(tokens::space::xs);
    change_ = new TextButton(QString(), statusRow_, glyph("edit"), tokens::size::iconXs);
    change_->setObjectName(QStringLiteral("profileHeader:changeStatus"));
    connect(change_, &QPushButton::clicked, this, [this] {
        if (actions_.changeStatus)
            fireAndForget(actions_.changeStatus(this, patient_), kProfileLog, QStringLiteral("status menu"));
    });
    status->addStretch(1);
    status->addWidget(change_);
    column->addWidget(statusRow_);
    row->addLayout(column, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppCard(inner, this));
    render();

    const QString id = patient_.id;
    const auto derived = actions_.reads.derivedState;
    live_ = liveProfileCard<PatientDerivedState>(
        actions_.reads,
        [derived, id]() -> QCoro::Task<PatientDerivedState> {
            auto reading = derived(id);
            co_return co_await std::move(reading);
        },
        flags_, [this] { render(); });
}

HeaderCard::~HeaderCard() = default;

void HeaderCard::setPatient(const Patient &patient)
{
    patient_ = patient;
    PatientAvatar::Args args = avatar_->args();
    args.patientId = patient.id;
    args.initials = profileInitial(patient);
    args.photoKey = patient.photoKey;
    args.photoUrl = patient.photoUrl;
    avatar_->setArgs(args);
    render();
}

QString HeaderCard::nameLine() const
{
    return name_->text();
}

QString HeaderCard::detailLine() const
{
    return detail_->isVisibleTo(this) ? detail_->text() : QString();
}

PatientDisplayStatus HeaderCard::shownStatus() const
{
    return chip_ ? chip_->status() : PatientDisplayStatus::active;
}

int HeaderCard::loadsStarted() const
{
    return live_ ? live_->loadsStarted() : 0;
}

void HeaderCard::render()
{
    const auto texts = patientsTextsOf(this);
    if (!texts)
        return;
    name_->setText(profileNameLine(patient_, isPersian(*texts)));
    const QString detail = profileDetailLine(*texts, patient_, nowOf(actions_).date(), actions_.format.isolatedPhone);
    detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
    const PatientDisplayStatus status =
        PatientSegments::displayStatus(patient_, flags_.isInTreatment, flags_.isNew, flags_.isRecallDue);
    if (!chip_ || chip_->status() != status) {
        delete chip_;
        chip_ = new PatientStatusChip(status, statusRow_);
        chip_->setObjectName(QStringLiteral("profileHeader:status"));
        static_cast<QHBoxLayout *>(statusRow_->layout())->insertWidget(0, chip_);
    }
    change_->setText(texts->patientProfileChangeStatus());
    change_->setVisible(actions_.tiles.can && actions_.tiles.can(Capability::patientRecordsWrite));
}

void HeaderCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

// ---- figure band ----

FigureBand::FigureBand(const Patient &patient, const PatientProfileActions &actions, QWidget *parent)
    : QWidget(parent), patient_(patient), actions_(actions)
{
    setObjectName(QStringLiteral("profileFigures"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xs);
    grid_ = new QWidget(this);
    new ProfileColumnsLayout(grid_, figureColumns, tokens::space::xs);
    column->addWidget(grid_);
    hint_ = new QWidget;
    hint_->setObjectName(QStringLiteral("profileFigures:inactiveHint"));
    auto *hintRow = new QHBoxLayout(hint_);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(tokens::space::xs);
    hintRow->addWidget(new IconView(glyph("hourglass_empty"), tokens::size::iconSm, &RudodazaColors::attentionInk, hint_),
                       0, Qt::AlignTop);
    hintText_ = styledLabel(hint_, QString(), &RudodazaText::meta, &RudodazaColors::ink);
    hintRow->addWidget(hintText_, 1);
    hintButton_ = new TextButton(QString(), hint_);
    hintButton_->setObjectName(QStringLiteral("profileFigures:hintChangeStatus"));
    connect(hintButton_, &QPushButton::clicked, this, [this] {
        if (actions_.changeStatus)
            fireAndForget(actions_.changeStatus(this, patient_), kProfileLog, QStringLiteral("status menu"));
    });
    hintRow->addWidget(hintButton_, 0, Qt::AlignVCenter);
    auto *hintCard = new TintCard(hint_, this);
    hintCard->setObjectName(QStringLiteral("profileFigures:hintCard"));
    column->addWidget(hintCard);
    render();

    const QString id = patient_.id;
    const PatientProfileReads reads = actions_.reads;
    live_ = liveProfileCard<ProfileFigures>(
        reads, [reads, id] { return loadProfileFigures(reads, id); }, figures_, [this] { render(); });
}

FigureBand::~FigureBand() = default;

void FigureBand::setPatient(const Patient &patient)
{
    patient_ = patient;
    render();
}

QList<ProfileFigureView> FigureBand::figures() const
{
    return views_;
}

std::optional<QString> FigureBand::inactiveHint() const
{
    if (!hint_->parentWidget() || hint_->parentWidget()->isHidden())
        return std::nullopt;
    return hintText_->text();
}

int FigureBand::loadsStarted() const
{
    return live_ ? live_->loadsStarted() : 0;
}

int FigureBand::columns() const
{
    return figureColumns(grid_->width());
}

void FigureBand::render()
{
    const auto texts = patientsTextsOf(this);
    if (!texts)
        return;
    const bool persian = isPersian(*texts);
    auto money = [this, persian](double amount) {
        return actions_.format.money ? actions_.format.money(persian, amount) : QString::number(amount);
    };
    auto date = [persian](const std::optional<QDateTime> &when) {
        return when ? AppDate::formatFor(when->toLocalTime().date(), persian) : QStringLiteral("\u2014");
    };
    auto canSee = [this](const char *surface) {
        return actions_.canSeeAnyScope && actions_.canSeeAnyScope(QString::fromLatin1(surface));
    };
    const QString base = QStringLiteral("/patients/") + patient_.id;
    auto pushing = [this](QString location) {
        return [this, location] {
            if (actions_.push)
                actions_.push(this, location);
        };
    };
    struct Figure {
        MaterialIcon icon;
        ProfileFigureView view;
        std::function<void()> onTap;
    };
    QList<Figure> figures;
    const BalanceFigure balance = balanceFigure(figures_ ? figures_->balance : 0);
    const bool ledger = canSee("patients.ledger");
    const bool plans = canSee("patients.treatmentPlans");
    const bool claims = canSee("patients.claims");
    figures << Figure{glyph("account_balance_wallet"),
                      {balance.credit ? texts->patientProfileCreditBalance() : texts->patientProfileTotalBalance(),
                       figures_ ? money(balance.amount) : QString(), figures_ && balance.warning, ledger},
                      ledger ? pushing(base + QStringLiteral("/ledger")) : std::function<void()>{}};
    figures << Figure{glyph("event_available"),
                      {texts->patientProfileLastVisit(), figures_ ? date(figures_->lastVisit) : QString(), false, false},
                      {}};
    figures << Figure{glyph("event"),
                      {texts->patientProfileNextVisit(), figures_ ? date(figures_->nextVisit) : QString(), false, false},
                      {}};
    figures << Figure{glyph("medical_services"),
                      {texts->patientProfileOpenTreatment(), figures_ ? money(figures_->openValue) : QString(), false, plans},
                      plans ? pushing(base + QStringLiteral("/treatment-plans")) : std::function<void()>{}};
    figures << Figure{glyph("task_alt"),
                      {texts->patientProfileAcceptedTreatment(), figures_ ? money(figures_->acceptedValue) : QString(),
                       false, plans},
                      plans ? pushing(base + QStringLiteral("/treatment-plans")) : std::function<void()>{}};
    const int pending = figures_ ? figures_->pendingClaims : 0;
    figures << Figure{glyph("request_quote"),
                      {texts->patientProfilePendingClaims(),
                       figures_ ? localDigits(QString::number(pending), persian) : QString(), figures_ && pending > 0,
                       claims},
                      claims ? pushing(base + QStringLiteral("/claims")) : std::function<void()>{}};
    QList<ProfileFigureView> views;
    for (const Figure &figure : figures)
        views << figure.view;
    if (views != views_ || chips_.isEmpty()) {
        qDeleteAll(chips_);
        chips_.clear();
        views_.clear();
        for (const Figure &figure : figures) {
            ProfileFigureView shown = figure.view;
            auto *chip = new MetricChip({.icon = figure.icon,
                                         .label = shown.label,
                                         .value = shown.value.isEmpty() ? std::nullopt : std::optional<QString>(shown.value),
                                         .onTap = figure.onTap,
                                         .highlight = shown.warning},
                                        grid_);
            if (shown.value.isEmpty())
                shown.value = QStringLiteral("\u2013");
            // the chip paints its texts: a screen reader hears them through its name
            chip->setObjectName(QStringLiteral("profileFigure:%1").arg(chips_.size()));
            chip->setAccessibleName(shown.label + QStringLiteral(": ") + shown.value);
            grid_->layout()->addWidget(chip);
            chip->show(); // at once, not a turn later: the band never shows blank
            chips_ << chip;
            views_ << shown;
        }
    }
    std::optional<int> months;
    if (figures_)
        months = inactiveHintMonths(patient_, figures_->lastVisit, figures_->nextVisit, nowOf(actions_),
                                    actions_.format.inactiveAfterMonths ? actions_.format.inactiveAfterMonths() : 0);
    if (months)
        hintText_->setText(texts->patientProfileInactiveHint(*months));
    hintButton_->setText(texts->patientProfileChangeStatus());
    hint_->parentWidget()->setVisible(months.has_value());
}

void FigureBand::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        views_.clear();
        render();
    }
}

} // namespace profile_internal

using profile_internal::FigureBand;
using profile_internal::HeaderCard;

// ---- page ----

PatientProfilePage::PatientProfilePage(QString id, bool embedded, PatientProfileActions actions, QWidget *parent)
    : QWidget(parent), id_(std::move(id)), embedded_(embedded), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("patientProfile"));
    bloc_ = new PatientDetailBloc(actions_.watch, this);

    export_ = new AsyncIconButton(glyph("picture_as_pdf"), [this] { return exportPdf(); });
    export_->setObjectName(QStringLiteral("patientProfile:export"));
    auto *edit = new QToolButton;
    edit->setObjectName(QStringLiteral("patientProfile:edit"));
    edit->setAutoRaise(true);
    edit->setIcon(glyph("edit").icon(palette().color(QPalette::WindowText), tokens::size::iconMd));
    edit->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
    edit->setCursor(Qt::PointingHandCursor);
    connect(edit, &QToolButton::clicked, this, [this] {
        if (actions_.push)
            actions_.push(this, QStringLiteral("/patients/") + id_ + QStringLiteral("/edit"));
    });
    edit_ = edit;

    body_ = new QWidget;
    stack_ = new QStackedLayout(body_);
    loading_ = new QWidget(body_);
    auto *loadingRow = new QVBoxLayout(loading_);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage, &RudodazaColors::brand, loading_),
                          0, Qt::AlignCenter);
    loadingRow->addStretch(1);
    stack_->addWidget(loading_);
    missing_ = makeMissing(patientsTextsOf(parent ? parent : this).get());
    stack_->addWidget(missing_);
    error_ = new EmptyState({.icon = glyph("error_outline")}, body_);
    error_->setObjectName(QStringLiteral("patientProfile:error"));
    stack_->addWidget(error_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (embedded_) {
        auto *strip = new TitleStrip(this);
        strip->setObjectName(QStringLiteral("patientProfile:titleStrip"));
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(tokens::space::lg, tokens::space::xs, tokens::space::xs, tokens::space::xs);
        stripTitle_ = new ElidedTitle(strip);
        stripTitle_->setTextFormat(Qt::PlainText);
        stripTitle_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        Theme::styleText(stripTitle_, &RudodazaText::heading, &RudodazaColors::ink);
        row->addWidget(stripTitle_, 1);
        row->addWidget(export_);
        row->addWidget(edit_);
        layout->addWidget(strip);
        layout->addWidget(body_, 1);
    } else {
        const auto goBack = [this]() -> QCoro::Task<> {
            AppRouter &router = AppScope::of(this).router();
            if (router.canPop()) {
                router.pop();
                co_return;
            }
            auto going = router.go(QStringLiteral("/patients"));
            co_await std::move(going);
        };
        back_ = new AsyncIconButton(glyph("arrow_back", true), goBack, QString(), this);
        back_->setObjectName(QStringLiteral("patientProfile:back"));
        scaffold_ = new RudodazaDetailScaffold({.leading = back_, .actions = {export_, edit_}, .body = body_}, this);
        layout->addWidget(scaffold_);
        // shortcuts: the page's scroll area would take Alt+Left as a sideways scroll first
        for (const QKeySequence &keys : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
            auto *backKey = new QShortcut(keys, this);
            backKey->setContext(Qt::WidgetWithChildrenShortcut);
            connect(backKey, &QShortcut::activated, this, [this] {
                if (back_ && !back_->running())
                    back_->click();
            });
        }
    }
    connect(bloc_, &PatientDetailBloc::stateChanged, this, [this] { render(); });
    retranslate();
    render();
    bloc_->add(LoadPatientDetail{id_});
}

PatientProfilePage::~PatientProfilePage()
{
    bloc_->close();
}

QString PatientProfilePage::title() const
{
    if (const Patient *patient = bloc_->patient())
        return patient->firstName + QLatin1Char(' ') + patient->lastName;
    const auto texts = patientsTextsOf(this);
    return texts ? texts->patientProfileTitle() : QString();
}

QCoro::Task<> PatientProfilePage::exportPdf()
{
    const Patient *shown = bloc_->patient();
    if (!shown || !actions_.exportPdf)
        co_return;
    const QPointer<PatientProfilePage> self(this);
    const Patient patient = *shown;
    const bool persian = persianOf(this);
    try {
        auto exporting = actions_.exportPdf(this, patient, persian);
        co_await std::move(exporting);
    } catch (...) {
        if (self)
            showAppError(self, std::current_exception());
    }
}

void PatientProfilePage::openTile(const ProfileTile &tile)
{
    if (tile.action) {
        switch (*tile.action) {
        case ProfileAction::book:
            if (actions_.book)
                fireAndForget([](PatientProfileActions a, QWidget *c, QString id) -> QCoro::Task<> {
                    auto booking = a.book(c, id);
                    co_await std::move(booking);
                }(actions_, this, id_), kProfileLog, QStringLiteral("book"));
            return;
        case ProfileAction::takePayment:
            if (actions_.takePayment)
                fireAndForget([](PatientProfileActions a, QWidget *c, QString id) -> QCoro::Task<> {
                    auto paying = a.takePayment(c, id);
                    co_await std::move(paying);
                }(actions_, this, id_), kProfileLog, QStringLiteral("take payment"));
            return;
        case ProfileAction::aiSummary:
            fireAndForget(showPatientSummarySheet(this, id_, actions_.summary), kProfileLog, QStringLiteral("summary"));
            return;
        }
    }
    if (actions_.push)
        actions_.push(this, profileTileRoute(tile, id_));
}

void PatientProfilePage::buildDashboard(const Patient &patient)
{
    dashboard_ = new ResizeFrame([this] { placePanes(); }, body_);
    dashboard_->setObjectName(QStringLiteral("patientProfile:dashboard"));
    single_ = bareScrollArea(dashboard_);
    single_->setObjectName(QStringLiteral("patientProfile:single"));
    singleColumn_ = new QWidget;
    auto *singleLayout = new QVBoxLayout(singleColumn_);
    singleLayout->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
    singleLayout->setSpacing(tokens::space::xxl);
    single_->setWidget(singleColumn_);
    mainScroll_ = bareScrollArea(dashboard_);
    mainScroll_->setObjectName(QStringLiteral("patientProfile:main"));
    sideScroll_ = bareScrollArea(dashboard_);
    sideScroll_->setObjectName(QStringLiteral("patientProfile:side"));
    twoPanes_ = false;

    // the parts are made inside the page, so that they find its catalogue as they are built
    context_ = new QWidget(singleColumn_);
    context_->setObjectName(QStringLiteral("patientProfile:context"));
    auto *context = new QVBoxLayout(context_);
    context->setContentsMargins(0, 0, 0, 0);
    context->setSpacing(tokens::space::md);
    header_ = new HeaderCard(patient, actions_, context_);
    context->addWidget(header_);
    if (actions_.tiles.can && actions_.tiles.can(Capability::clinicalChartRead)) {
        todays_ = new TodaysVisitCard(patient.id, actions_.reads, actions_.format, [this] {
            if (actions_.push)
                actions_.push(this, QStringLiteral("/patients/") + id_ + QStringLiteral("/treatment-plans"));
        }, context_);
        context->addWidget(todays_);
    }
    band_ = new FigureBand(patient, actions_, context_);
    context->addWidget(band_);
    alerts_ = new PatientAlertsBanner(patient.id, true, context_, actions_.alerts);
    context->addWidget(alerts_);
    tags_ = actions_.controls ? new PatientTagsSection(patient.id, context_, actions_.controls())
                              : new PatientTagsSection(patient.id, context_);
    context->addWidget(tags_);
    context->addStretch(1);
    // the parts come in one after another when first shown: the header, then the others
    fadeInOnFirstShow(header_, std::chrono::milliseconds(0));
    const std::chrono::milliseconds after[] = {std::chrono::milliseconds(60), std::chrono::milliseconds(80),
                                               std::chrono::milliseconds(120), std::chrono::milliseconds(140)};
    int next = 0;
    for (QWidget *part : {static_cast<QWidget *>(todays_), static_cast<QWidget *>(band_),
                          static_cast<QWidget *>(alerts_), static_cast<QWidget *>(tags_)})
        if (part)
            fadeInOnFirstShow(part, after[next++]);

    actionsHolder_ = new QWidget(singleColumn_);
    auto *holder = new QVBoxLayout(actionsHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    actionsPane_ = new PatientProfileActionsPane(patient, actions_.tiles, [this](const ProfileTile &tile) { openTile(tile); },
                                                 actionsHolder_);
    holder->addWidget(actionsPane_);

    singleLayout->addWidget(context_);
    singleLayout->addWidget(actionsHolder_);
    singleLayout->addStretch(1);
    stack_->addWidget(dashboard_);
    placePanes();
}

void PatientProfilePage::placePanes()
{
    if (!dashboard_)
        return;
    const QRect area = dashboard_->rect();
    const bool two = area.width() >= kTwoPanesFrom;
    auto *singleLayout = static_cast<QVBoxLayout *>(singleColumn_->layout());
    if (two != twoPanes_) {
        twoPanes_ = two;
        if (two) {
            singleLayout->removeWidget(context_);
            singleLayout->removeWidget(actionsHolder_);
            sideScroll_->setWidget(context_);
            mainScroll_->setWidget(actionsHolder_);
        } else {
            singleLayout->insertWidget(0, sideScroll_->takeWidget());
            singleLayout->insertWidget(1, mainScroll_->takeWidget());
        }
        context_->show();
        actionsHolder_->show();
    }
    single_->setVisible(!two);
    mainScroll_->setVisible(two);
    sideScroll_->setVisible(two);
    if (!two) {
        single_->setGeometry(area);
        // the column is held to the widest content width, centred
        const int inner = std::min(area.width(), tokens::size::contentMax + 2 * tokens::space::xxl);
        singleColumn_->setMaximumWidth(inner);
        singleLayout->setAlignment(Qt::AlignHCenter);
        return;
    }
    const QRect inside = area.adjusted(tokens::space::xxl, tokens::space::xxl, -tokens::space::xxl, -tokens::space::xxl);
    const int side = std::min(tokens::size::pane, inside.width());
    const int main = std::max(0, inside.width() - side - tokens::space::xs);
    const QRect mainRect(inside.x(), inside.y(), main, inside.height());
    const QRect sideRect(inside.x() + main + tokens::space::xs, inside.y(), side, inside.height());
    // the context pane stands at the end side: right in English, left in Persian
    mainScroll_->setGeometry(QStyle::visualRect(layoutDirection(), area, mainRect));
    sideScroll_->setGeometry(QStyle::visualRect(layoutDirection(), area, sideRect));
}

void PatientProfilePage::render()
{
    const auto texts = patientsTextsOf(this);
    const PatientDetailState &state = bloc_->state();
    const Patient *patient = bloc_->patient();
    if (patient) {
        if (!dashboard_)
            buildDashboard(*patient);
        else {
            header_->setPatient(*patient);
            band_->setPatient(*patient);
            actionsPane_->setPatient(*patient);
        }
        stack_->setCurrentWidget(dashboard_);
    } else if (std::holds_alternative<PatientDetailNotFound>(state)) {
        stack_->setCurrentWidget(missing_);
    } else if (const auto *failed = std::get_if<PatientDetailError>(&state)) {
        if (const auto l10n = catalogueOf(this))
            error_->title()->setText(appErrorMessage(*l10n, failed->error));
        stack_->setCurrentWidget(error_);
    } else {
        stack_->setCurrentWidget(loading_);
    }
    export_->setVisible(patient && actions_.tiles.can && actions_.tiles.can(Capability::clinicalChartRead));
    edit_->setVisible(patient != nullptr);
    if (texts) {
        if (scaffold_)
            scaffold_->setTitle(title());
        if (stripTitle_)
            static_cast<ElidedTitle *>(stripTitle_)->setFullText(title());
    }
}

EmptyState *PatientProfilePage::makeMissing(const PatientsTexts *texts)
{
    auto *view = new EmptyState({.icon = glyph("error_outline"),
                                 .title = texts ? texts->patientProfileNotFound() : QString(),
                                 .message = texts ? texts->patientProfileNotFoundMessage() : QString()},
                                body_);
    view->setObjectName(QStringLiteral("patientProfile:notFound"));
    return view;
}

void PatientProfilePage::retranslate()
{
    const auto texts = patientsTextsOf(this);
    if (!texts)
        return;
    if (back_) {
        back_->setToolTip(texts->patientFormBack().toHtmlEscaped());
        back_->setAccessibleName(texts->patientFormBack());
    }
    export_->setToolTip(texts->patientProfileExportPdf().toHtmlEscaped());
    export_->setAccessibleName(texts->patientProfileExportPdf());
    edit_->setToolTip(texts->patientProfileEdit().toHtmlEscaped());
    edit_->setAccessibleName(texts->patientProfileEdit());
    if (missing_->title()->text() != texts->patientProfileNotFound()) {
        // the view words itself once; a new language gets a new one in the same place
        const bool current = stack_->currentWidget() == missing_;
        EmptyState *next = makeMissing(texts.get());
        stack_->insertWidget(stack_->indexOf(missing_), next);
        stack_->removeWidget(missing_);
        missing_->deleteLater();
        missing_ = next;
        if (current)
            stack_->setCurrentWidget(missing_);
    }
}

void PatientProfilePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        render();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        placePanes();
    }
}

void PatientProfilePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanes();
}

} // namespace orvik
