#include "presentation/features/ledger/widgets/ledger_confirm_dialog.h"

#include "core/theme/theme_tokens.h"
#include "l10n/areas/ledger_texts.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvik {

LedgerConfirmDialog::LedgerConfirmDialog(LedgerConfirmation confirmation, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ledger:confirm"));
    const auto l10n = LedgerTexts::of(parent);
    QVBoxLayout *column = dialogColumn(this, tokens::size::dialogWide);
    QLabel *title = styledLabel(this, confirmation.title, &RudodazaText::title, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("ledger:confirm:title"));
    column->addWidget(title);
    QLabel *body = styledLabel(this, confirmation.body, &RudodazaText::body, &RudodazaColors::inkSoft);
    body->setObjectName(QStringLiteral("ledger:confirm:body"));
    column->addWidget(body);
    cancel_ = new TextButton(l10n->ledgerCancel(), this);
    cancel_->setObjectName(QStringLiteral("ledger:confirm:cancel"));
    auto *confirm = new PrimaryButton(confirmation.confirm, this);
    confirm->setTone(PrimaryButton::Tone::danger);
    confirm->setObjectName(QStringLiteral("ledger:confirm:ok"));
    confirm_ = confirm;
    column->addLayout(dialogButtonRow(cancel_, confirm_));
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(false)); });
    connect(confirm_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(true)); });
    setFocusProxy(cancel_);
}

void LedgerConfirmDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

QCoro::Task<bool> LedgerConfirmDialog::ask(QWidget *context, LedgerConfirmation confirmation)
{
    auto shown = showModalPanel(context, new LedgerConfirmDialog(std::move(confirmation), context));
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

} // namespace orvik
