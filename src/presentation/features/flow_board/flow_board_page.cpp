#include "presentation/features/flow_board/flow_board_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "domain/entities/visit_status.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/schedule_texts.h"
#include "l10n/areas/worklist_texts.h"
#include "l10n/app_localizations.h"
#include "presentation/features/flow_board/widgets/board_status_sheet.h"
#include "presentation/features/flow_board/widgets/board_widgets.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace {

const QString kBoardLog = QStringLiteral("FlowBoard");

QScrollArea *scroller(QWidget *parent, const QString &name)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    return scroll;
}

// The undo of a step, which outlives the board: its messages go to the page while it is shown, else to the
// window.
QCoro::Task<> undoStep(QPointer<QWidget> page, QPointer<QWidget> root, FlowBoardActions actions, BoardAdvance advance)
{
    auto undoing = FlowBoardState::undo(std::move(actions), std::move(advance));
    const FlowBoardState::UndoResult result = co_await std::move(undoing);
    QWidget *messenger = page ? page.data() : root.data();
    if (!messenger)
        co_return;
    if (result.outcome == FlowBoardState::UndoOutcome::failed)
        showAppError(messenger, result.error);
    else if (result.outcome == FlowBoardState::UndoOutcome::notUndone)
        if (const auto texts = ScheduleTexts::of(messenger))
            showAppNotice(messenger, texts->boardNotUndone());
}

// Empties a layout of its items without deleting the widgets they hold.
void release(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
}

} // namespace

std::function<QDateTime()> FlowBoardPage::deviceClock = [] { return QDateTime::currentDateTime(); };

FlowBoardPage::FlowBoardPage(FlowBoardActions actions, QWidget *parent) : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("FlowBoardPage"));
    state_ = new FlowBoardState(actions_, [] { return FlowBoardPage::deviceClock(); }, this);
    QPointer<FlowBoardPage> self(this);
    state_->setPrompts(
        {.askDeclined = [self](QString name) -> QCoro::Task<bool> {
             if (!self)
                 co_return false;
             auto asking = confirmDeclinedCheckIn(self, name);
             co_return co_await std::move(asking);
         },
         .chooseStatus = [self](Appointment appointment) -> QCoro::Task<std::optional<BoardStatusChoice>> {
             if (!self)
                 co_return std::nullopt;
             auto showing = showBoardStatusSheet(self, appointment);
             co_return co_await std::move(showing);
         },
         .stepped = [self](BoardAdvance advance, QString name) {
             if (self)
                 self->stepped(advance, name);
         },
         .failed = [self](std::exception_ptr error) {
             if (self)
                 showAppError(self, error);
         }});
    connect(state_, &FlowBoardState::changed, this, [this] { render(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, state_, &FlowBoardState::applicationStateChanged);
    build();
    retranslate();
    state_->start();
}

FlowBoardPage::~FlowBoardPage() = default;

void FlowBoardPage::build()
{
    QPointer<FlowBoardPage> self(this);
    refresh_ = new AsyncIconButton(MaterialIcon{QStringLiteral("refresh")}, [self]() -> QCoro::Task<> {
        if (self)
            self->state_->refresh();
        co_return;
    });
    refresh_->setObjectName(QStringLiteral("board:refresh"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("board:body"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, tokens::space::xs, 0, 0);
    column->setSpacing(tokens::space::xs);
    dayBar_ = new BoardDayBar([this](int days) { state_->step(days); }, [this] { state_->backToToday(); }, body);
    auto *dayRow = new QHBoxLayout;
    dayRow->setContentsMargins(tokens::space::lg, 0, tokens::space::lg, 0);
    dayRow->addWidget(dayBar_, 1);
    dayRow->addStretch(0);
    column->addLayout(dayRow);
    readOnly_ = new ReadOnlyNotice(QString(), body);
    readOnly_->setObjectName(QStringLiteral("board:readOnly"));
    auto *noticeRow = new QHBoxLayout;
    noticeRow->setContentsMargins(tokens::space::lg, 0, tokens::space::lg, 0);
    noticeRow->addWidget(readOnly_);
    column->addLayout(noticeRow);

    area_ = new QWidget(body);
    area_->setObjectName(QStringLiteral("board:area"));
    area_->installEventFilter(this);
    stack_ = new QStackedLayout(area_);
    loading_ = new QWidget(area_);
    auto *loadingRow = new QHBoxLayout(loading_);
    loadingRow->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage, &RudodazaColors::brand,
                                          loading_),
                          0, Qt::AlignCenter);
    stack_->addWidget(loading_);
    error_ = new ErrorView(QString(), [this] { state_->refresh(); }, QString(), area_);
    error_->setObjectName(QStringLiteral("board:error"));
    stack_->addWidget(error_);
    // a message now, so that the view has its line; retranslate() words it
    empty_ = new EmptyState({.illustration = new AppIllustration(AppIllustrationKind::schedule,
                                                                 tokens::size::emptyIllustration),
                             .title = QStringLiteral(" "),
                             .message = QStringLiteral(" ")},
                            area_);
    empty_->setObjectName(QStringLiteral("board:empty"));
    for (QLabel *line : empty_->findChildren<QLabel *>())
        if (line != empty_->title())
            emptyMessage_ = line;
    stack_->addWidget(empty_);

    columnsScroll_ = scroller(area_, QStringLiteral("board:columns"));
    columnsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    columnsHost_ = new QWidget(columnsScroll_);
    columnsRow_ = new QHBoxLayout(columnsHost_);
    columnsRow_->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    columnsRow_->setSpacing(tokens::space::md);
    columnsScroll_->setWidget(columnsHost_);
    stack_->addWidget(columnsScroll_);

    listScroll_ = scroller(area_, QStringLiteral("board-list"));
    listScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *listHost = new QWidget(listScroll_);
    listColumn_ = new QVBoxLayout(listHost);
    listColumn_->setContentsMargins(tokens::space::lg, tokens::space::xxs, tokens::space::lg, tokens::space::lg);
    listColumn_->setSpacing(tokens::space::xs);
    listScroll_->setWidget(listHost);
    stack_->addWidget(listScroll_);
    column->addWidget(area_, 1);

    RudodazaScaffold::Args args;
    args.body = body;
    args.location = QStringLiteral("/board");
    args.titleFor = [](const AppLocalizations &texts) { return texts.boardTitle(); };
    args.actions << refresh_;
    frame_ = new RudodazaScaffold(std::move(args), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
}

void FlowBoardPage::retranslate()
{
    const auto texts = ScheduleTexts::of(this);
    const auto shared = WorklistTexts::of(this);
    if (!texts || !shared)
        return;
    refresh_->setToolTip(shared->worklistRefresh().toHtmlEscaped());
    refresh_->setAccessibleName(shared->worklistRefresh());
    // the kit views take their texts at construction: a language change re-sets them
    if (auto *message = error_->findChild<QLabel *>(QStringLiteral("errorViewMessage")))
        message->setText(texts->boardLoadFailed());
    if (auto *retry = error_->retryButton())
        retry->setText(shared->worklistRetry());
    if (auto *title = empty_->title())
        title->setText(texts->boardEmptyTitle());
    if (emptyMessage_)
        emptyMessage_->setText(texts->boardEmptyMessage());
    render();
}

void FlowBoardPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool FlowBoardPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == area_ && event->type() == QEvent::Resize) {
        const int chairs = std::max<int>(1, state_->chairs().size());
        if (boardLayoutFor(area_->width(), chairs) != layout_)
            renderBoard();
    }
    return QWidget::eventFilter(watched, event);
}

QString FlowBoardPage::bodyShown() const
{
    QWidget *shown = stack_->currentWidget();
    if (shown == loading_)
        return QStringLiteral("loading");
    if (shown == error_)
        return QStringLiteral("error");
    if (shown == empty_)
        return QStringLiteral("empty");
    return QStringLiteral("board");
}

QString FlowBoardPage::tapHint(const Appointment &appointment) const
{
    const auto texts = ScheduleTexts::of(this);
    const auto kit = KitTexts::of(this);
    if (!texts || !kit)
        return QString();
    if (state_->isToday())
        if (const auto next = VisitStatus::next(appointment.visitStatus))
            return texts->boardMarkAs(VisitStatusVisuals::label(*kit, *next));
    return texts->boardChangeStatus();
}

void FlowBoardPage::render()
{
    const auto texts = ScheduleTexts::of(this);
    const auto shared = WorklistTexts::of(this);
    if (!texts || !shared)
        return;
    dayBar_->setDay(state_->day(), state_->isToday());
    const bool writes = state_->canSchedule();
    readOnly_->setVisible(!writes);
    if (!writes) {
        if (auto *line = readOnly_->findChild<QLabel *>())
            line->setText(shared->worklistScheduleReadOnly());
    }
    const auto &list = state_->appointments();
    if (!list) {
        stack_->setCurrentWidget(state_->loadFailed() ? static_cast<QWidget *>(error_) : loading_);
        return;
    }
    if (list->isEmpty()) {
        stack_->setCurrentWidget(empty_);
        return;
    }
    renderBoard();
}

FlowBoardPage::Column &FlowBoardPage::column(const QString &chair)
{
    auto found = columns_.find(chair);
    if (found != columns_.end())
        return *found;
    Column c;
    c.box = new QWidget(columnsHost_);
    auto *lines = new QVBoxLayout(c.box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(tokens::space::xs);
    c.header = new BoardChairHeader(c.box);
    lines->addWidget(c.header);
    c.scroll = scroller(c.box, QStringLiteral("board-column-") + chair);
    c.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *host = new QWidget(c.scroll);
    c.cards = new QVBoxLayout(host);
    c.cards->setContentsMargins(0, 0, 0, 0);
    c.cards->setSpacing(tokens::space::xs);
    c.scroll->setWidget(host);
    lines->addWidget(c.scroll, 1);
    return *columns_.insert(chair, c);
}

BoardChairHeader *FlowBoardPage::listHeader(const QString &chair)
{
    if (auto *header = listHeaders_.value(chair))
        return header;
    auto *header = new BoardChairHeader(listScroll_->widget());
    listHeaders_.insert(chair, header);
    return header;
}

void FlowBoardPage::renderBoard()
{
    const auto &list = state_->appointments();
    if (!list || list->isEmpty())
        return;
    const QStringList chairs = state_->chairs();
    layout_ = boardLayoutFor(area_->width(), static_cast<int>(chairs.size()));
    const bool writes = state_->canSchedule();

    // one card per appointment id, kept across redraws so that focus and hover stay
    QSet<QString> ids;
    QHash<QString, QList<Appointment>> byChair;
    for (const Appointment &a : *list) {
        ids.insert(a.id);
        byChair[a.operatoryId] << a;
    }
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (!ids.contains(it.key())) {
            delete it.value();
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    QPointer<FlowBoardPage> self(this);
    const auto cardFor = [&](const Appointment &a) {
        BoardCard *card = cards_.value(a.id);
        if (!card) {
            card = new BoardCard(
                [self](const Appointment &shown) {
                    if (self)
                        fireAndForget(self->state_->tap(shown), kBoardLog, QStringLiteral("tap"));
                },
                [self](const Appointment &shown) {
                    if (self)
                        fireAndForget(self->state_->openMenu(shown), kBoardLog, QStringLiteral("menu"));
                },
                area_);
            card->setObjectName(QStringLiteral("board:card:") + a.id);
            cards_.insert(a.id, card);
        }
        card->setInput({.appointment = a,
                        .now = state_->now(),
                        .today = state_->isToday(),
                        .tags = state_->tags().value(a.patientId),
                        .tapHint = tapHint(a),
                        .actions = writes});
        return card;
    };
    const auto sorted = [&](const QString &chair) {
        QList<Appointment> visits = byChair.value(chair);
        std::stable_sort(visits.begin(), visits.end(),
                         [](const Appointment &x, const Appointment &y) { return x.startTime < y.startTime; });
        return visits;
    };

    for (auto it = columns_.begin(); it != columns_.end();) {
        if (!chairs.contains(it.key()) || layout_ == BoardLayout::list) {
            release(it->cards);
            for (BoardCard *card : std::as_const(cards_))
                if (card->parentWidget() && it->box->isAncestorOf(card))
                    card->setParent(area_);
            delete it->box;
            it = columns_.erase(it);
        } else {
            ++it;
        }
    }
    if (layout_ == BoardLayout::list) {
        release(listColumn_);
        for (auto it = listHeaders_.begin(); it != listHeaders_.end();) {
            if (!chairs.contains(it.key())) {
                delete it.value();
                it = listHeaders_.erase(it);
            } else {
                ++it;
            }
        }
        for (const QString &chair : chairs) {
            const QList<Appointment> visits = sorted(chair);
            BoardChairHeader *header = listHeader(chair);
            header->setChair(chair, static_cast<int>(visits.size()));
            listColumn_->addWidget(header);
            for (const Appointment &a : visits)
                listColumn_->addWidget(cardFor(a));
        }
        listColumn_->addStretch(1);
        stack_->setCurrentWidget(listScroll_);
        return;
    }
    qDeleteAll(listHeaders_);
    listHeaders_.clear();
    release(columnsRow_);
    const bool scrolls = layout_ == BoardLayout::scroll;
    for (const QString &chair : chairs) {
        Column &c = column(chair);
        const QList<Appointment> visits = sorted(chair);
        c.header->setChair(chair, static_cast<int>(visits.size()));
        release(c.cards);
        for (const Appointment &a : visits) {
            BoardCard *card = cardFor(a);
            if (card->parentWidget() != c.cards->parentWidget())
                card->setParent(c.cards->parentWidget());
            c.cards->addWidget(card);
            card->show();
        }
        c.cards->addStretch(1);
        if (scrolls)
            c.box->setFixedWidth(kBoardColumnWidth);
        else {
            c.box->setMinimumWidth(kBoardColumnMin);
            c.box->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        columnsRow_->addWidget(c.box, scrolls ? 0 : 1);
        c.box->show();
    }
    if (scrolls)
        columnsRow_->addStretch(1);
    columnsScroll_->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    stack_->setCurrentWidget(columnsScroll_);
}

void FlowBoardPage::stepped(const BoardAdvance &advance, const QString &name)
{
    const auto texts = ScheduleTexts::of(this);
    const auto kit = KitTexts::of(this);
    if (!texts || !kit)
        return;
    NoticeOptions options;
    options.action = NoticeAction{texts->boardUndo(), [page = QPointer<QWidget>(this), root = QPointer<QWidget>(window()),
                                                       actions = actions_, advance] {
                                      fireAndForget(undoStep(page, root, actions, advance), kBoardLog,
                                                    QStringLiteral("undo"));
                                  }};
    showAppNotice(this, texts->boardMarked(name, VisitStatusVisuals::label(*kit, advance.toStatus)), options);
}

} // namespace orvik
