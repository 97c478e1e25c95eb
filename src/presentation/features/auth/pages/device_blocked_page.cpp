#include "presentation/features/auth/pages/device_blocked_page.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/text/text_search.h"
#include "core/utils/money.h"
#include "data/local/session/clinic_session.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/pages/device_gate_symbol.h"
#include "presentation/features/auth/widgets/sign_in_frame.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("DeviceBlockedPage");

QWidget *block(QWidget *parent, QVBoxLayout *&layout)
{
    auto *w = new QWidget(parent);
    layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return w;
}

} // namespace

DeviceBlockedPage::View DeviceBlockedPage::viewFor(DeviceGateView gateView)
{
    switch (gateView) {
    case DeviceGateView::removing:
        return View::removing;
    case DeviceGateView::revoked:
        return View::revoked;
    case DeviceGateView::checking:
        return View::checking;
    case DeviceGateView::approval:
    case DeviceGateView::blocked:
    case DeviceGateView::allowed:
        break;
    }
    // a device blocked for another reason also waits for the owner, who allows it in Devices
    return View::approval;
}

DeviceBlockedPage::DeviceBlockedPage(DeviceBlockedActions actions, QWidget *parent, DeviceGate *gate,
                                     std::chrono::milliseconds quietInterval)
    : QWidget(parent),
      actions_(std::make_shared<const DeviceBlockedActions>(std::move(actions))),
      gate_(gate ? gate : &DeviceGate::instance())
{
    setObjectName(QStringLiteral("deviceBlockedPage"));
    const GateCard gateCard = buildGateCard(this);
    frame_ = gateCard.frame;
    QVBoxLayout *column = gateCard.column;
    QWidget *card = gateCard.card;

    symbol_ = new GateSymbolView(card);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    message_ = gateCardLabel(card, QStringLiteral("gateMessage"));
    column->addWidget(message_);

    QVBoxLayout *approval = nullptr;
    approvalBlock_ = block(card, approval);
    approval->addSpacing(12);
    deviceLine_ = gateCardLabel(approvalBlock_, QStringLiteral("thisDeviceLine"));
    approval->addWidget(deviceLine_);
    approval->addSpacing(8);
    hint_ = gateCardLabel(approvalBlock_, QStringLiteral("approvalHint"));
    approval->addWidget(hint_);
    column->addWidget(approvalBlock_);

    QVBoxLayout *progress = nullptr;
    progressBlock_ = block(card, progress);
    progress->addSpacing(20);
    auto *bar = new QProgressBar(progressBlock_);
    bar->setObjectName(QStringLiteral("removalProgress"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    progress->addWidget(bar);
    column->addWidget(progressBlock_);

    column->addSpacing(24);
    QVBoxLayout *again = nullptr;
    tryAgainBlock_ = block(card, again);
    tryAgain_ = new BusyButton(tryAgainBlock_);
    tryAgain_->setObjectName(QStringLiteral("tryAgainButton"));
    again->addWidget(tryAgain_);
    again->addSpacing(8);
    column->addWidget(tryAgainBlock_);
    logOut_ = addLogOutButton(gateCard, this, actions_->signOut);
    connect(tryAgain_, &QPushButton::clicked, this, &DeviceBlockedPage::retry);

    rebuildOn_.push_back(gate_->revision().changes().listen([this](int) { rebuild(); }));
    rebuildOn_.push_back(ClinicSession::instance().revision().changes().listen([this](int) { rebuild(); }));

    quietTimer_ = new QTimer(this);
    quietTimer_->setInterval(static_cast<int>(quietInterval.count()));
    connect(quietTimer_, &QTimer::timeout, this, &DeviceBlockedPage::checkQuietly);
    quietTimer_->start();

    rebuild();
}

DeviceBlockedPage::~DeviceBlockedPage() = default;

void DeviceBlockedPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!frame_)
        return;
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange)
        rebuild();
}

QString DeviceBlockedPage::thisDeviceLabel() const
{
    const auto l10n = AppLocalizations::of(this);
    const QString platform = l10n->devicePlatformWindows();
    if (!devices_ || !installId_)
        return platform;
    const QList<DeviceGroup> live = DeviceRules::liveDevices(*devices_);
    for (const DeviceGroup &group : live) {
        if (!group.includesInstall(installId_))
            continue;
        if (const auto name = group.displayName())
            return joinParts({isolatedText(*name), platform}, l10n->localeName() == QStringLiteral("fa"));
        return platform;
    }
    return platform;
}

void DeviceBlockedPage::rebuild()
{
    view_ = viewFor(gate_->view());
    const auto l10n = AppLocalizations::of(this);
    switch (view_) {
    case View::removing:
        frame_->setSubtitle(l10n->deviceAccessRemovedTitle());
        message_->setText(l10n->deviceRemovingMessage());
        break;
    case View::revoked:
        frame_->setSubtitle(l10n->deviceAccessRemovedTitle());
        message_->setText(l10n->deviceRevokedMessage());
        break;
    case View::checking:
        frame_->setSubtitle(l10n->deviceCheckingTitle());
        message_->setText(l10n->deviceCheckingMessage());
        break;
    case View::approval:
        frame_->setSubtitle(l10n->deviceAwaitingApprovalTitle());
        message_->setText(l10n->deviceApprovalMessage());
        break;
    }
    const bool removedLook = view_ == View::removing || view_ == View::revoked;
    symbol_->setSymbol(removedLook ? GateSymbol::shieldCross : GateSymbol::devices);
    tintLabel(message_, gateSecondaryText(palette()));
    tintLabel(deviceLine_, palette().color(QPalette::Text));
    tintLabel(hint_, palette().color(QPalette::PlaceholderText));
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.9);
    hint_->setFont(small);

    approvalBlock_->setVisible(view_ == View::approval);
    if (view_ == View::approval) {
        deviceLine_->setText(l10n->thisDevicePrefix() + thisDeviceLabel());
        hint_->setText(l10n->deviceApprovalHint());
    }
    progressBlock_->setVisible(view_ == View::removing);
    tryAgainBlock_->setVisible(!removedLook);
    tryAgain_->setText(l10n->deviceGateTryAgain());
    // the spinner stands alone while busy
    tryAgain_->setIcon(retrying_ ? QIcon()
                                 : gateButtonIcon(GateButtonGlyph::refresh, tryAgain_->palette().color(QPalette::ButtonText)));
    logOut_->setIcon(gateButtonIcon(GateButtonGlyph::logOut, logOut_->palette().color(QPalette::ButtonText)));
    tryAgain_->setBusy(retrying_);
    logOut_->setVisible(view_ != View::removing);
    logOut_->setText(l10n->deviceGateLogOut());
    requestListIfNeeded();
}

void DeviceBlockedPage::requestListIfNeeded()
{
    if (view_ != View::approval || lastListView_)
        return;
    lastListView_ = view_;
    // after this frame, and only while the page is still shown
    QTimer::singleShot(0, this, &DeviceBlockedPage::startLoadingDevices);
}

void DeviceBlockedPage::retry()
{
    fireAndForget(runRetry(QPointer<DeviceBlockedPage>(this)), kTag, QStringLiteral("device re-check"));
}

void DeviceBlockedPage::checkQuietly()
{
    if (quietRunning_ || retrying_ || gate_->removing())
        return;
    fireAndForget(runQuietCheck(QPointer<DeviceBlockedPage>(this)), kTag, QStringLiteral("quiet device re-check"));
}

QCoro::Task<> DeviceBlockedPage::runRetry(QPointer<DeviceBlockedPage> self)
{
    self->retrying_ = true;
    self->rebuild();
    std::exception_ptr failure;
    try {
        auto checking = runRecheck(self);
        co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        self->retrying_ = false;
        self->rebuild();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> DeviceBlockedPage::runQuietCheck(QPointer<DeviceBlockedPage> self)
{
    self->quietRunning_ = true;
    try {
        auto checking = runRecheck(self);
        co_await std::move(checking);
    } catch (...) {
        // the next tick tries again
    }
    if (self)
        self->quietRunning_ = false;
}

QCoro::Task<> DeviceBlockedPage::runRecheck(QPointer<DeviceBlockedPage> self)
{
    const auto actions = self->actions_;
    DeviceGate *gate = self->gate_;
    if (actions->recheck) {
        auto checking = actions->recheck();
        co_await std::move(checking);
    }
    // a gate that lifted has resumed the sync and the router leaves the page; otherwise the row may have changed
    if (self && gate->isDeviceDenied() && self->lastListView_)
        self->startLoadingDevices();
}

void DeviceBlockedPage::startLoadingDevices()
{
    if (loadingDevices_)
        return;
    loadingDevices_ = true;
    devicesError_.reset();
    if (!installIdAsked_) {
        installIdAsked_ = true;
        fireAndForget(askInstallId(QPointer<DeviceBlockedPage>(this)), kTag, QStringLiteral("install id"));
    }
    fireAndForget(loadDevices(QPointer<DeviceBlockedPage>(this)), kTag, QStringLiteral("device list"));
}

QCoro::Task<> DeviceBlockedPage::askInstallId(QPointer<DeviceBlockedPage> self)
{
    const auto actions = self->actions_;
    std::optional<QString> id;
    try {
        if (actions->installId) {
            auto asking = actions->installId();
            id = co_await std::move(asking);
        }
    } catch (...) {
        // not found among the rows: the label keeps the platform text
    }
    if (!self)
        co_return;
    if (id && !id->isEmpty())
        self->installId_ = id;
    self->installIdAnswered_ = true;
    self->rebuild();
}

QCoro::Task<> DeviceBlockedPage::loadDevices(QPointer<DeviceBlockedPage> self)
{
    const auto actions = self->actions_;
    std::optional<QList<DeviceRecord>> rows;
    std::optional<QString> error;
    try {
        if (!actions->fetchDevices)
            throw StateError(QStringLiteral("no device list"));
        auto fetching = actions->fetchDevices();
        rows = co_await std::move(fetching);
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // a failed fetch leaves the label at the platform text
    self->devices_ = std::move(rows);
    self->devicesError_ = error;
    self->loadingDevices_ = false;
    self->rebuild();
}

} // namespace orvik
