#include "presentation/features/home/rudodaza/pages/rudodaza_lab_home.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/home_tokens.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "l10n/app_localizations.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_mobile.h"
#include "presentation/features/home/widgets/rudodaza_figure_views.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/chrome/shell_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace T = tokens::home;

LabBenchChip labBenchStatusChip(const AppLocalizations &l10n, const QString &status)
{
    const QString choice = LabCaseStatus::choiceOf(status);
    if (choice == LabCaseStatus::received)
        return {RudodazaChipStatus::confirmed, l10n.labBenchReceived()};
    if (choice == LabCaseStatus::seated)
        return {RudodazaChipStatus::completed, l10n.labBenchSeated()};
    return {RudodazaChipStatus::booked, l10n.labBenchSent()};
}

QString labBenchDueLine(const AppLocalizations &l10n, const LabBenchRow &row)
{
    const bool fa = isPersian(l10n);
    const QDate date = row.labCase.expectedReturnDate ? row.labCase.expectedReturnDate->toLocalTime().date() : QDate();
    const QString due = l10n.labBenchDueBack(date.isValid() ? AppDate::formatFor(date, fa) : QString());
    if (row.overdue)
        return joinParts({due, l10n.labBenchOverdue()}, fa);
    if (row.dueToday)
        return joinParts({due, l10n.labBenchDueToday()}, fa);
    return due;
}

QString labBenchMemberName(const AppLocalizations &l10n, const std::optional<QString> &displayName,
                           const QString &clinicName)
{
    if (displayName && !displayName->trimmed().isEmpty())
        return *displayName;
    if (!clinicName.trimmed().isEmpty())
        return clinicName;
    return l10n.labBenchTechnician();
}

// --- row ---

LabBenchRowTile::LabBenchRowTile(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("labBenchRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(T::rowPadH, T::rowPadV, T::rowPadH, T::rowPadV);
    row->setSpacing(T::labRowGap);
    icon_ = new IconView(MaterialIcon{QStringLiteral("science")}, T::labRowIcon, &RudodazaColors::brand, this);
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(T::labLineGap);
    lab_ = new DirectedText(QString(), this, &RudodazaText::bodyStrong, &RudodazaColors::ink);
    patient_ = new DirectedText(QString(), this, &RudodazaText::body, &RudodazaColors::inkSoft);
    due_ = new DirectedText(QString(), this, &RudodazaText::meta, &RudodazaColors::inkMuted);
    for (DirectedText *line : {lab_, patient_, due_}) {
        line->setMaxLines(1);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(line);
    }
    // the due line keeps its "Overdue" readable on a narrow window
    due_->setMaxLines(2);
    row->addLayout(lines, 1);
    chip_ = new RudodazaStatusChip(this);
    chip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chip_, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_)
            onTap_();
    });
}

void LabBenchRowTile::setRow(const AppLocalizations &l10n, const LabBenchRow &row, std::function<void()> onTap)
{
    onTap_ = std::move(onTap);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
    icon_->setColour(std::nullopt);
    if (row.overdue)
        icon_->setColour(Theme::mc(this).danger);
    lab_->setText(row.labCase.labName);
    patient_->setText(row.patientName.value_or(l10n.labBenchUnknownPatient()));
    due_->setText(labBenchDueLine(l10n, row));
    if (row.overdue)
        due_->setTextStyle(&RudodazaText::labelStrong, &RudodazaColors::danger);
    else if (row.dueToday)
        due_->setTextStyle(&RudodazaText::labelStrong, &RudodazaColors::brandDeep);
    else
        due_->setTextStyle(&RudodazaText::meta, &RudodazaColors::inkMuted);
    const LabBenchChip chip = labBenchStatusChip(l10n, row.labCase.status);
    chip_->setChip(chip.tone, chip.label);
    setAccessibleName(row.labCase.labName + QStringLiteral(", ") + patient_->text() + QStringLiteral(", ") + due_->text()
                      + QStringLiteral(", ") + chip.label);
}

void LabBenchRowTile::paintEvent(QPaintEvent *)
{
    if (onTap_ && (underMouse() || hasFocus()))
        paintHomeHover(this, T::rowRadius);
}

void LabBenchRowTile::keyPressEvent(QKeyEvent *event)
{
    if (onTap_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// --- page ---

RudodazaLabHome::RudodazaLabHome(LabBenchCubit *cubit, RudodazaHomeActionsUi actions,
                                 std::function<RudodazaHomeDesktopFacts()> facts, QWidget *parent)
    : QWidget(parent), cubit_(cubit), actions_(std::move(actions)), facts_(std::move(facts))
{
    setObjectName(QStringLiteral("labHome"));
    build();
    connect(cubit_, &LabBenchCubit::stateChanged, this, [this] { render(); });
    alerts_ = rudodazaUnreadAlerts(facts_()).listen([this](int count) {
        const bool changed = count != unread_;
        unread_ = count;
        if (changed && topBar_)
            rebuildChrome();
    });
    render();
}

RudodazaLabHome::~RudodazaLabHome()
{
    alerts_.cancel();
}

void RudodazaLabHome::build()
{
    frame_ = new QHBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);
    auto *side = new QWidget(this);
    column_ = new QVBoxLayout(side);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    auto *scroll = new QScrollArea(side);
    scroll->setObjectName(QStringLiteral("labScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_->addWidget(scroll, 1);
    frame_->addWidget(side, 1);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("labPage"));
    // the page takes the window's width; its lines cut themselves to it
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(T::mobilePad, T::pagePadV, T::mobilePad, T::pagePadV);
    auto *body = new QWidget(page);
    body->setMaximumWidth(T::labContentMax);
    centre->addWidget(body, 1, Qt::AlignTop);
    main_ = new QVBoxLayout(body);
    main_->setContentsMargins(0, 0, 0, 0);
    main_->setSpacing(0);
    scroll->setWidget(page);

    placeGreeting();
    main_->addSpacing(T::greetingBelow);
    allCases_ = new RudodazaPillButton(QString(), RudodazaPillVariant::secondary, QStringLiteral("science"), body);
    allCases_->setObjectName(QStringLiteral("labAllCases"));
    allCases_->setOnTap([this] {
        if (actions_.navigate)
            actions_.navigate(QStringLiteral("/lab-cases"));
    });
    main_->addWidget(allCases_, 0, Qt::AlignLeading);
    main_->addSpacing(T::sectionGap);

    auto *states = new QWidget(body);
    stack_ = new QStackedLayout(states);
    error_ = new ErrorView(QString(), [this] {
        fireAndForget(cubit_->retry(), QStringLiteral("LabBench"), QStringLiteral("retry"));
    }, QString(), states);
    error_->setObjectName(QStringLiteral("labError"));
    stack_->addWidget(error_);
    spinner_ = new QWidget(states);
    spinner_->setObjectName(QStringLiteral("labLoading"));
    auto *spinColumn = new QVBoxLayout(spinner_);
    spinColumn->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage, &RudodazaColors::brand,
                                          spinner_),
                          0, Qt::AlignHCenter | Qt::AlignTop);
    stack_->addWidget(spinner_);

    content_ = new QWidget(states);
    auto *contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    auto *countsRow = new QWidget;
    auto *countsLayout = new QHBoxLayout(countsRow);
    countsLayout->setContentsMargins(0, 0, 0, 0);
    countsLayout->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            auto *divider = Theme::hairline(countsRow, &RudodazaColors::hairline, tokens::size::hairline);
            divider->setFixedWidth(tokens::size::hairline);
            divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            countsLayout->addWidget(divider);
        }
        auto *tile = new RudodazaKpiTile;
        auto *cell = new QWidget(countsRow);
        auto *cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(T::kpiPadH, T::kpiPadV, T::kpiPadH, T::kpiPadV);
        cellLayout->addWidget(tile);
        tile->setParent(cell);
        counts_ << tile;
        countsLayout->addWidget(cell, 1);
    }
    auto *countsCard = new RudodazaSectionCard(RudodazaCardTone::paper, countsRow, content_, false);
    countsCard->setObjectName(QStringLiteral("labCounts"));
    contentColumn->addWidget(countsCard);
    contentColumn->addSpacing(T::sectionGap);

    auto *queueBody = new QWidget;
    auto *queueColumn = new QVBoxLayout(queueBody);
    queueColumn->setContentsMargins(0, 0, 0, 0);
    queueColumn->setSpacing(0);
    empty_ = styledLabel(queueBody, QString(), &RudodazaText::body, &RudodazaColors::inkMuted, true);
    empty_->setObjectName(QStringLiteral("labEmpty"));
    queueColumn->addWidget(empty_);
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(0);
    queueColumn->addLayout(rowsColumn_);
    queue_ = new RudodazaSectionCard(RudodazaCardTone::paper, queueBody, content_);
    queue_->setObjectName(QStringLiteral("labQueue"));
    contentColumn->addWidget(queue_);
    stack_->addWidget(content_);
    main_->addWidget(states);
    main_->addStretch(1);
    rebuildChrome();
}

void RudodazaLabHome::placeGreeting()
{
    const bool compact = !wide_;
    if (greeting_ && greetingCompact_ == compact)
        return;
    auto *next = new RudodazaGreetingHeader(compact);
    if (greeting_) {
        main_->replaceWidget(greeting_, next);
        delete greeting_;
    } else {
        main_->insertWidget(0, next);
    }
    greeting_ = next;
    greetingCompact_ = compact;
}

void RudodazaLabHome::rebuildChrome()
{
    wide_ = shellIsWide(window()->width());
    const RudodazaHomeDesktopFacts facts = facts_();
    delete rail_;
    rail_ = nullptr;
    delete topBar_;
    topBar_ = nullptr;
    delete tabBar_;
    tabBar_ = nullptr;
    if (wide_) {
        if (facts.rail) {
            rail_ = facts.rail(this);
            frame_->insertWidget(0, rail_);
            rail_->show();
        }
    } else {
        topBar_ = new RudodazaTopBar(rudodazaHomeTopBarArgs(actions_, facts, unread_), this);
        column_->insertWidget(0, topBar_);
        topBar_->show();
        tabBar_ = new RudodazaTabBar(rudodazaHomeTabBarArgs(actions_, this), this);
        column_->addWidget(tabBar_);
        tabBar_->show();
    }
    placeGreeting();
    render();
}

QWidget *RudodazaLabHome::shown() const
{
    return stack_->currentWidget();
}

QList<LabBenchRowTile *> RudodazaLabHome::rows() const
{
    return pool_.mid(0, shownRows_);
}

void RudodazaLabHome::render()
{
    const auto l10nPtr = AppLocalizations::of(this);
    if (!l10nPtr || !cubit_)
        return;
    const AppLocalizations &l10n = *l10nPtr;
    const RudodazaHomeDesktopFacts facts = facts_();
    const std::shared_ptr<const LabBenchState> state = cubit_->state();
    const QDateTime now = state->now.value_or(QDateTime::currentDateTime());
    HomeFormat format = facts.format;
    format.persian = isPersian(l10n);
    greeting_->setGreeting(rudodazaDateKicker(format, now), rudodazaGreetingLead(l10n, greetingSlotFor(now)),
                           labBenchMemberName(l10n, facts.displayName, facts.clinicName), QString());
    const bool casesAllowed = rudodazaAllowedRoute(QStringLiteral("/lab-cases"), facts.allows).has_value();
    allCases_->setLabel(l10n.labBenchAllCases());
    allCases_->setVisible(casesAllowed);

    if (state->failed) {
        stack_->setCurrentWidget(error_);
        if (auto *message = error_->findChild<QLabel *>(QStringLiteral("errorViewMessage")))
            message->setText(l10n.labBenchLoadFailed());
        if (error_->retryButton())
            error_->retryButton()->setText(l10n.rudodazaRetry());
        return;
    }
    if (state->loading) {
        stack_->setCurrentWidget(spinner_);
        return;
    }
    stack_->setCurrentWidget(content_);
    const LabQueueStats &stats = state->view.stats;
    const QList<std::pair<QString, int>> figures = {
        {l10n.labBenchActive(), stats.open}, {l10n.labBenchDueToday(), stats.dueToday}, {l10n.labBenchOverdue(), stats.overdue}};
    for (int i = 0; i < counts_.size(); ++i) {
        RudodazaKpiTileData tile;
        tile.label = figures.at(i).first;
        tile.value = QLocale(format.persian ? QLocale::Persian : QLocale::English).toString(figures.at(i).second);
        counts_.at(i)->setTile(tile, ArAging{});
    }
    queue_->setTitle(l10n.labBenchQueueTitle());
    const QList<LabBenchRow> &rows = state->view.rows;
    empty_->setText(l10n.labBenchEmpty());
    empty_->setVisible(rows.isEmpty());
    while (pool_.size() < rows.size()) {
        if (!pool_.isEmpty()) {
            auto *divider = Theme::hairline(queue_, &RudodazaColors::hairline, tokens::size::hairline);
            rowsColumn_->addWidget(divider);
            dividers_ << divider;
        }
        auto *tile = new LabBenchRowTile(queue_);
        rowsColumn_->addWidget(tile);
        pool_ << tile;
    }
    for (int i = 0; i < pool_.size(); ++i) {
        const bool shown = i < rows.size();
        pool_.at(i)->setVisible(shown);
        if (i > 0)
            dividers_.at(i - 1)->setVisible(shown);
        if (!shown)
            continue;
        std::function<void()> tap;
        if (casesAllowed)
            tap = [this] {
                if (actions_.navigate)
                    actions_.navigate(QStringLiteral("/lab-cases"));
            };
        pool_.at(i)->setRow(l10n, rows.at(i), std::move(tap));
    }
    shownRows_ = int(rows.size());
}

void RudodazaLabHome::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (shellIsWide(window()->width()) != wide_)
        rebuildChrome();
}

void RudodazaLabHome::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace orvik
