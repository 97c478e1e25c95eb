#include "presentation/features/auth/pages/device_blocked_page.h"

#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/pages/device_gate_symbol.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

QWidget *block(QWidget *parent, QVBoxLayout *&layout)
{
    auto *w = new QWidget(parent);
    layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return w;
}

} // namespace

DeviceBlockedPage::DeviceBlockedPage(DeviceBlockedActions actions, QWidget *parent, DeviceGate *gate,
                                     std::chrono::milliseconds quietInterval)
    : QWidget(parent), cubit_(new DeviceBlockedCubit(std::move(actions), gate, quietInterval, this))
{
    setObjectName(QStringLiteral("deviceBlockedPage"));
    const GateCard gateCard = buildGateCard(this);
    frame_ = gateCard.frame;
    QVBoxLayout *column = gateCard.column;
    QWidget *card = gateCard.card;

    symbol_ = new GateSymbolView(card);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    column->addSpacing(tokens::space::xl);
    message_ = gateCardLabel(card, QStringLiteral("gateMessage"));
    column->addWidget(message_);

    QVBoxLayout *approval = nullptr;
    approvalBlock_ = block(card, approval);
    approval->addSpacing(tokens::space::md);
    deviceLine_ = gateCardLabel(approvalBlock_, QStringLiteral("thisDeviceLine"));
    approval->addWidget(deviceLine_);
    approval->addSpacing(tokens::space::xs);
    hint_ = gateCardLabel(approvalBlock_, QStringLiteral("approvalHint"));
    approval->addWidget(hint_);
    column->addWidget(approvalBlock_);

    QVBoxLayout *progress = nullptr;
    progressBlock_ = block(card, progress);
    progress->addSpacing(tokens::space::xl);
    auto *bar = new QProgressBar(progressBlock_);
    bar->setObjectName(QStringLiteral("removalProgress"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(tokens::size::progressBar);
    progress->addWidget(bar);
    column->addWidget(progressBlock_);

    column->addSpacing(tokens::space::xxl);
    QVBoxLayout *again = nullptr;
    tryAgainBlock_ = block(card, again);
    tryAgain_ = new PrimaryButton(tryAgainBlock_);
    tryAgain_->setObjectName(QStringLiteral("tryAgainButton"));
    again->addWidget(tryAgain_);
    again->addSpacing(tokens::space::xs);
    column->addWidget(tryAgainBlock_);
    logOut_ = addLogOutButton(gateCard, this, [cubit = cubit_](QWidget *page) { cubit->signOut(page); });
    connect(tryAgain_, &QPushButton::clicked, cubit_, &DeviceBlockedCubit::retry);

    connect(cubit_, &DeviceBlockedCubit::stateChanged, this, &DeviceBlockedPage::render);
    render();
}

DeviceBlockedPage::~DeviceBlockedPage() = default;

void DeviceBlockedPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!frame_)
        return;
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange)
        render();
}

void DeviceBlockedPage::render()
{
    const DeviceBlockedState &state = cubit_->state();
    const View view = state.view;
    const bool retrying = state.retrying;
    const auto l10n = AppLocalizations::of(this);
    switch (view) {
    case View::removing:
        frame_->setTitle(l10n->deviceAccessRemovedTitle());
        message_->setText(l10n->deviceRemovingMessage());
        break;
    case View::revoked:
        frame_->setTitle(l10n->deviceAccessRemovedTitle());
        message_->setText(l10n->deviceRevokedMessage());
        break;
    case View::checking:
        frame_->setTitle(l10n->deviceCheckingTitle());
        message_->setText(l10n->deviceCheckingMessage());
        break;
    case View::approval:
        frame_->setTitle(l10n->deviceAwaitingApprovalTitle());
        message_->setText(l10n->deviceApprovalMessage());
        break;
    }
    const bool removedLook = view == View::removing || view == View::revoked;
    symbol_->setSymbol(removedLook ? GateSymbol::shieldCross : GateSymbol::devices);
    tintLabel(message_, gateSecondaryText(palette()));
    tintLabel(deviceLine_, palette().color(QPalette::Text));
    tintLabel(hint_, palette().color(QPalette::PlaceholderText));
    hint_->setFont(Theme::font(this, Theme::mt(this).meta, hint_->text()));

    approvalBlock_->setVisible(view == View::approval);
    if (view == View::approval) {
        deviceLine_->setText(
            l10n->thisDevicePrefix()
            + thisDeviceLabelOf(state, l10n->devicePlatformWindows(), isPersian(*l10n)));
        hint_->setText(l10n->deviceApprovalHint());
    }
    progressBlock_->setVisible(view == View::removing);
    tryAgainBlock_->setVisible(!removedLook);
    tryAgain_->setText(l10n->deviceGateTryAgain());
    // the spinner stands alone while busy
    tryAgain_->setIcon(
        retrying ? QIcon() : gateButtonIcon(GateButtonGlyph::refresh, tryAgain_->palette().color(QPalette::ButtonText)));
    logOut_->setIcon(gateButtonIcon(GateButtonGlyph::logOut, logOut_->palette().color(QPalette::ButtonText)));
    tryAgain_->setBusy(retrying);
    logOut_->setVisible(view != View::removing);
    logOut_->setText(l10n->deviceGateLogOut());
}

} // namespace orvik
