#include "presentation/features/auth/pages/device_not_ready_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/pages/device_gate_symbol.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

DeviceNotReadyPage::DeviceNotReadyPage(DeviceNotReadyActions actions, QWidget *parent)
    : QWidget(parent), actions_(std::make_shared<const DeviceNotReadyActions>(std::move(actions)))
{
    setObjectName(QStringLiteral("deviceNotReadyPage"));
    const GateCard gateCard = buildGateCard(this);
    frame_ = gateCard.frame;
    QVBoxLayout *column = gateCard.column;
    QWidget *card = gateCard.card;

    auto *symbol = new GateSymbolView(card);
    symbol->setSymbol(GateSymbol::warning);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addSpacing(tokens::space::xl);
    explanation_ = gateCardLabel(card, QStringLiteral("notReadyExplanation"));
    column->addWidget(explanation_);

    stillFailingBlock_ = new QWidget(card);
    auto *failing = new QVBoxLayout(stillFailingBlock_);
    failing->setContentsMargins(0, 0, 0, 0);
    failing->setSpacing(0);
    failing->addSpacing(tokens::space::xs);
    stillFailingLine_ = gateCardLabel(stillFailingBlock_, QStringLiteral("stillFailingLine"));
    failing->addWidget(stillFailingLine_);
    column->addWidget(stillFailingBlock_);

    column->addSpacing(tokens::space::xxl);
    retry_ = new PrimaryButton(card);
    retry_->setObjectName(QStringLiteral("retryButton"));
    column->addWidget(retry_);
    column->addSpacing(tokens::space::xs);
    logOut_ = addLogOutButton(gateCard, this, actions_->signOut);
    connect(retry_, &QPushButton::clicked, this, &DeviceNotReadyPage::retry);
    rebuild();
}

void DeviceNotReadyPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!frame_)
        return;
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange)
        rebuild();
}

void DeviceNotReadyPage::rebuild()
{
    const auto l10n = AppLocalizations::of(this);
    frame_->setTitle(l10n->deviceNotReadyTitle());
    explanation_->setText(l10n->deviceNotReadyExplanation());
    tintLabel(explanation_, gateSecondaryText(palette()));
    stillFailingLine_->setText(l10n->deviceNotReadyStillFailing());
    tintLabel(stillFailingLine_, gateWarningColor());
    stillFailingLine_->setFont(Theme::font(this, Theme::mt(this).meta, stillFailingLine_->text()));
    stillFailingBlock_->setVisible(stillFailing_);
    retry_->setText(l10n->deviceNotReadyRetry());
    // the spinner stands alone while busy
    retry_->setIcon(busy_ ? QIcon()
                          : gateButtonIcon(GateButtonGlyph::refresh, retry_->palette().color(QPalette::ButtonText)));
    logOut_->setIcon(gateButtonIcon(GateButtonGlyph::logOut, logOut_->palette().color(QPalette::ButtonText)));
    retry_->setBusy(busy_);
    logOut_->setText(l10n->deviceGateLogOut());
}

void DeviceNotReadyPage::retry()
{
    if (busy_)
        return;
    fireAndForget(runRetry(QPointer<DeviceNotReadyPage>(this)), QStringLiteral("DeviceNotReadyPage"),
                  QStringLiteral("retry"));
}

QCoro::Task<> DeviceNotReadyPage::runRetry(QPointer<DeviceNotReadyPage> self)
{
    const auto actions = self->actions_;
    self->busy_ = true;
    self->rebuild();
    try {
        if (actions->retry) {
            auto retrying = actions->retry();
            co_await std::move(retrying);
        }
    } catch (...) {
        // the outcome is read from the local data owner below, not from the error
    }
    if (!self)
        co_return;
    const bool failing = actions->stillFailing ? actions->stillFailing() : true;
    self->busy_ = false;
    self->stillFailing_ = failing;
    self->rebuild();
    if (!failing && actions->goHome)
        actions->goHome(self);
}

} // namespace orvik
