#include "presentation/features/devices/devices_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/devices/rules/device_card_plan.h"
#include "presentation/features/devices/rules/device_labels.h"
#include "presentation/features/devices/widgets/device_card.h"
#include "presentation/features/devices/widgets/device_dialogs.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kDevicesLog = QStringLiteral("Devices");

MaterialIcon glyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

// A section's heading: its icon and title, then its note when it has one.
QWidget *sectionHead(QWidget *parent, const char *icon, QLabel *&title, QLabel *&note)
{
    auto *head = new QWidget(parent);
    auto *column = new QVBoxLayout(head);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xxs);
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::space::xs);
    row->addWidget(new IconView(glyph(icon), tokens::size::iconSm, &RudodazaColors::inkSoft, head));
    title = styledLabel(head, QString(), &RudodazaText::labelStrong, &RudodazaColors::ink);
    row->addWidget(title, 1);
    column->addLayout(row);
    note = styledLabel(head, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    column->addWidget(note);
    return head;
}

} // namespace

DevicesPage::DevicesPage(DeviceBoardActions actions, std::function<bool()> mayManage, QWidget *parent)
    : QWidget(parent), mayManage_(std::move(mayManage))
{
    setObjectName(QStringLiteral("devicesPage"));
    board_ = new DeviceBoard(std::move(actions), this);

    auto *back = new AsyncIconButton(glyph("arrow_back", true), [this]() -> QCoro::Task<> { co_await goBack(); },
                                     QString(), this);
    back->setObjectName(QStringLiteral("devices:back"));

    auto *body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    auto *loading = new QWidget(body);
    loading->setObjectName(QStringLiteral("devices:loading"));
    auto *centre = new QVBoxLayout(loading);
    centre->addWidget(new SpinnerView(tokens::size::chip, tokens::size::hairline * 3, &RudodazaColors::brand, loading), 0,
                      Qt::AlignCenter);
    stack_->addWidget(loading);

    auto *scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("devices:scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *wrap = new QWidget(scroll);
    auto *content = new QWidget(wrap);
    new AdaptiveContainer(wrap, content, tokens::size::contentMax,
                          QMargins(tokens::space::xxl, tokens::space::xl, tokens::space::xxl, tokens::space::xxl));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xl);

    // the header card: what the list is, and who may act on it
    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(tokens::space::md);
    auto *introRow = new QHBoxLayout;
    introRow->setSpacing(tokens::space::md);
    introRow->addWidget(new IconView(glyph("devices"), tokens::size::iconMd, &RudodazaColors::brand, header), 0,
                        Qt::AlignTop);
    intro_ = styledLabel(header, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    intro_->setObjectName(QStringLiteral("devices:intro"));
    introRow->addWidget(intro_, 1);
    headerColumn->addLayout(introRow);
    auto *lockRow = new QHBoxLayout;
    lockRow->setSpacing(tokens::space::md);
    lockIcon_ = new IconView(glyph("lock_outline"), tokens::size::iconSm, &RudodazaColors::inkMuted, header);
    lockRow->addWidget(lockIcon_, 0, Qt::AlignTop);
    lockLine_ = styledLabel(header, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    lockLine_->setObjectName(QStringLiteral("devices:lock"));
    lockRow->addWidget(lockLine_, 1);
    headerColumn->addLayout(lockRow);
    column->addWidget(new AppCard(header, content));

    // no devices at all
    empty_ = new QWidget(content);
    empty_->setObjectName(QStringLiteral("devices:empty"));
    auto *emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(tokens::space::md);
    emptyColumn->addWidget(new AppIllustration(AppIllustrationKind::devices, tokens::size::dialogNarrow / 2, empty_),
                           0, Qt::AlignHCenter);
    emptyTitle_ = styledLabel(empty_, QString(), &RudodazaText::title, &RudodazaColors::ink);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle_);
    emptyMessage_ = styledLabel(empty_, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    emptyMessage_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyMessage_);
    column->addWidget(empty_);

    sections_ = new QWidget(content);
    auto *sectionColumn = new QVBoxLayout(sections_);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(tokens::space::xxl);
    awaitingSection_ = new QWidget(sections_);
    awaitingSection_->setObjectName(QStringLiteral("devices:awaiting"));
    auto *awaitingColumn = new QVBoxLayout(awaitingSection_);
    awaitingColumn->setContentsMargins(0, 0, 0, 0);
    awaitingColumn->setSpacing(tokens::space::md);
    awaitingColumn->addWidget(sectionHead(awaitingSection_, "hourglass_empty", awaitingTitle_, awaitingNote_));
    awaitingGrid_ = new DeviceCardGrid(awaitingSection_);
    awaitingColumn->addWidget(awaitingGrid_);
    sectionColumn->addWidget(awaitingSection_);
    holdersGrid_ = new DeviceCardGrid(sections_);
    holdersGrid_->setObjectName(QStringLiteral("devices:holders"));
    sectionColumn->addWidget(holdersGrid_);
    removedSection_ = new QWidget(sections_);
    removedSection_->setObjectName(QStringLiteral("devices:removed"));
    auto *removedColumn = new QVBoxLayout(removedSection_);
    removedColumn->setContentsMargins(0, 0, 0, 0);
    removedColumn->setSpacing(tokens::space::md);
    removedColumn->addWidget(sectionHead(removedSection_, "remove_circle_outline", removedTitle_, removedNote_));
    removedGrid_ = new DeviceCardGrid(removedSection_);
    removedColumn->addWidget(removedGrid_);
    sectionColumn->addWidget(removedSection_);
    column->addWidget(sections_);
    column->addStretch(1);
    scroll->setWidget(wrap);
    stack_->addWidget(scroll);

    RudodazaDetailScaffold::Args frame;
    frame.title = QStringLiteral(" ");
    frame.leading = back;
    frame.body = body;
    frame_ = new RudodazaDetailScaffold(frame, this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(frame_);

    connect(board_, &DeviceBoard::stateChanged, this, [this] { render(); });
    connect(board_, &DeviceBoard::actionFinished, this, [this](const DeviceActionReport &r) { report(r); });
    retranslate();
    board_->start();
    render();
}

void DevicesPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && frame_)
        retranslate();
}

void DevicesPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        fireAndForget(goBack(), kDevicesLog, QStringLiteral("back"));
        return;
    }
    QWidget::keyPressEvent(event);
}

void DevicesPage::retranslate()
{
    const auto l10n = AppLocalizations::of(this);
    if (auto *title = frame_->findChild<QLabel *>(QStringLiteral("detailTitle")))
        title->setText(l10n->devicesTitle());
    if (auto *back = findChild<QWidget *>(QStringLiteral("devices:back")))
        back->setToolTip(l10n->adminBack());
    intro_->setText(l10n->devicesIntroduction());
    emptyTitle_->setText(l10n->devicesEmptyTitle());
    emptyMessage_->setText(l10n->devicesEmptyMessage());
    removedTitle_->setText(l10n->devicesRemovedSection());
    removedNote_->setText(l10n->devicesRemovedNote());
    render();
}

void DevicesPage::render()
{
    const DeviceBoardState &state = board_->state();
    if (!state.rows) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(1);
    const auto l10n = AppLocalizations::of(this);
    const bool mayManage = mayManage_ && mayManage_();
    lockIcon_->setVisible(!mayManage);
    lockLine_->setVisible(!mayManage);
    lockLine_->setText(state.anyApproved ? l10n->devicesOwnerOnlyAll() : l10n->devicesOwnerOnlyRemove());

    const bool none = state.live.isEmpty() && state.removed.isEmpty();
    empty_->setVisible(none);
    sections_->setVisible(!none);
    if (none)
        return;
    awaitingTitle_->setText(mayManage ? l10n->devicesAwaitingYours() : l10n->devicesAwaitingOwner());
    awaitingNote_->setText(l10n->devicesAwaitingNote());
    awaitingNote_->setVisible(mayManage);
    awaitingSection_->setVisible(!state.awaiting.isEmpty());
    awaitingGrid_->setCards(cardsOf(state.awaiting, mayManage));
    const QList<DeviceGroup> holders = state.holders();
    holdersGrid_->setVisible(!holders.isEmpty());
    holdersGrid_->setCards(cardsOf(holders, mayManage));
    removedSection_->setVisible(!state.removed.isEmpty());
    removedGrid_->setCards(cardsOf(state.removed, mayManage));
}

QList<QWidget *> DevicesPage::cardsOf(const QList<DeviceGroup> &groups, bool mayManage)
{
    const DeviceBoardState &state = board_->state();
    const auto l10n = AppLocalizations::of(this);
    QList<QWidget *> cards;
    QPointer<DevicesPage> self(this);
    for (const DeviceGroup &group : groups) {
        const DeviceCardPlan plan = deviceCardPlan(state, group, mayManage);
        DeviceCard::Callbacks callbacks;
        if (plan.enabled) {
            callbacks.approve = [self, group] {
                if (self)
                    fireAndForget(self->confirmApprove(group), kDevicesLog, QStringLiteral("approve"));
            };
            callbacks.remove = [self, group] {
                if (self)
                    fireAndForget(self->confirmRemove(group), kDevicesLog, QStringLiteral("remove"));
            };
            callbacks.allowAgain = [self, group] {
                if (self)
                    fireAndForget(self->confirmAllowAgain(group), kDevicesLog, QStringLiteral("allow again"));
            };
            callbacks.rename = [self, group] {
                if (self)
                    fireAndForget(self->promptRename(group), kDevicesLog, QStringLiteral("rename"));
            };
        }
        cards << new DeviceCard(group, devicePeople(*l10n, group, state.members, state.providerLabels), plan,
                                std::move(callbacks), this);
    }
    return cards;
}

QCoro::Task<> DevicesPage::confirmApprove(DeviceGroup group)
{
    QPointer<DevicesPage> self(this);
    const auto l10n = AppLocalizations::of(this);
    DeviceConfirmDialog::Question question{l10n->deviceApproveTitle(), l10n->deviceApproveBody(),
                                           l10n->deviceApproveConfirm(), group,
                                           devicePeople(*l10n, group, board_->state().members,
                                                        board_->state().providerLabels)};
    const bool yes = co_await DeviceConfirmDialog::ask(this, question);
    if (!yes || !self)
        co_return;
    co_await self->board_->approve(group);
}

QCoro::Task<> DevicesPage::confirmRemove(DeviceGroup group)
{
    QPointer<DevicesPage> self(this);
    const auto l10n = AppLocalizations::of(this);
    DeviceConfirmDialog::Question question{
        l10n->deviceRemoveTitle(), group.holder.blocked ? l10n->deviceRemoveWaitingBody() : l10n->deviceRemoveBody(),
        l10n->deviceRemoveConfirm(), group,
        devicePeople(*l10n, group, board_->state().members, board_->state().providerLabels)};
    const bool yes = co_await DeviceConfirmDialog::ask(this, question);
    if (!yes || !self)
        co_return;
    co_await self->board_->remove(group);
}

QCoro::Task<> DevicesPage::confirmAllowAgain(DeviceGroup group)
{
    QPointer<DevicesPage> self(this);
    const auto l10n = AppLocalizations::of(this);
    DeviceConfirmDialog::Question question{
        l10n->deviceAllowTitle(), board_->state().anyApproved ? l10n->deviceAllowApprovedBody() : l10n->deviceAllowBody(),
        l10n->deviceAllowConfirm(), group,
        devicePeople(*l10n, group, board_->state().members, board_->state().providerLabels)};
    const bool yes = co_await DeviceConfirmDialog::ask(this, question);
    if (!yes || !self)
        co_return;
    co_await self->board_->allowAgain(group);
}

QCoro::Task<> DevicesPage::promptRename(DeviceGroup group)
{
    QPointer<DevicesPage> self(this);
    const std::optional<QString> text = co_await DeviceRenameDialog::ask(this, group.displayName().value_or(QString()));
    if (!text || !self)
        co_return;
    co_await self->board_->rename(group, *text);
}

void DevicesPage::report(const DeviceActionReport &report)
{
    const auto l10n = AppLocalizations::of(this);
    NoticeOptions options;
    if (report.failed())
        options.backgroundColor = Theme::mc(this).danger;
    showAppNotice(this, deviceActionReportText(*l10n, report), options);
}

QCoro::Task<> DevicesPage::goBack()
{
    AppRouter &router = AppScope::of(this).router();
    if (router.canPop()) {
        router.pop();
        co_return;
    }
    auto going = router.go(QStringLiteral("/admin/clinic"));
    co_await std::move(going);
}

} // namespace orvik
