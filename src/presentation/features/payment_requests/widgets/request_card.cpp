#include "presentation/features/payment_requests/widgets/request_card.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "l10n/areas/payment_requests_texts.h"
#include "presentation/features/payment_requests/rules/payment_request_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "core/text/text_search.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

QLabel *line(QWidget *parent, const char *name, StyleRole style, InkRole ink, bool wrap = true)
{
    QLabel *label = styledLabel(parent, QString(), style, ink, wrap);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setShown(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QString shown(const QLabel *label)
{
    return label->isHidden() ? QString() : label->text();
}

} // namespace

RequestCard::RequestCard(const QString &id, std::function<void(const QString &id)> openMenu, QWidget *parent)
    : QWidget(parent), id_(id)
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::space::md);
    auto *column = new QVBoxLayout;
    column->setSpacing(tokens::space::xxs);
    amount_ = line(inner, "requestAmount", &RudodazaText::title, &RudodazaColors::ink, false);
    paid_ = line(inner, "requestPaid", &RudodazaText::meta, &RudodazaColors::inkSoft);
    reference_ = line(inner, "requestReference", &RudodazaText::meta, &RudodazaColors::inkSoft);
    note_ = line(inner, "requestNote", &RudodazaText::body, &RudodazaColors::ink);
    meta_ = line(inner, "requestMeta", &RudodazaText::caption, &RudodazaColors::inkMuted);
    warning_ = line(inner, "requestWarning", &RudodazaText::meta, &RudodazaColors::danger);
    for (QLabel *l : {amount_, paid_, reference_, note_, meta_, warning_})
        column->addWidget(l);
    row->addLayout(column, 1);

    auto *side = new QHBoxLayout;
    side->setSpacing(tokens::space::xxs);
    chip_ = new StatusChip(QString(), std::nullopt, std::nullopt, inner);
    chip_->setObjectName(QStringLiteral("requestStatus"));
    side->addWidget(chip_, 0, Qt::AlignTop);
    spinner_ = new SpinnerView(tokens::size::mark, tokens::stroke::spinner, &RudodazaColors::brand, inner);
    spinner_->setObjectName(QStringLiteral("requestBusy"));
    spinner_->hide();
    side->addWidget(spinner_, 0, Qt::AlignTop);
    menu_ = new QToolButton(inner);
    menu_->setAutoRaise(true);
    menu_->setFixedSize(tokens::size::control, tokens::size::control);
    menu_->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
    Theme::follow(menu_, [this] {
        menu_->setIcon(MaterialIcon{QStringLiteral("more_vert")}.icon(Theme::mc(menu_).inkSoft, tokens::size::iconMd));
    });
    connect(menu_, &QToolButton::clicked, this, [this, openMenu] {
        if (openMenu)
            openMenu(id_);
    });
    side->addWidget(menu_, 0, Qt::AlignTop);
    row->addLayout(side);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppCard(inner, this,
                                 QMargins(tokens::space::lg, tokens::space::lg, tokens::space::xs, tokens::space::lg)));
}

void RequestCard::show(const PaymentRequest &request, const PaymentRequestsState &state,
                       const PaymentRequestsTexts &texts, const Money &money)
{
    const bool fa = isPersian(texts);
    setObjectName(QStringLiteral("requests:card:") + request.reference);
    menu_->setObjectName(QStringLiteral("requests:menu:") + request.reference);
    menu_->setAccessibleName(texts.payReqMenu());
    menu_->setToolTip(texts.payReqMenu());
    spinner_->setAccessibleName(texts.payReqBusy());
    // a mark of the page's direction first: an amount ending in "ریال" would otherwise read right to left in English
    amount_->setText(QChar(fa ? 0x200F : 0x200E) + money.money(fa, request.amount));
    const std::optional<double> paid = partlyPaidAmount(state, request);
    setShown(paid_, paid ? texts.payReqPaidOf(money.money(fa, *paid), money.money(fa, request.amount)) : QString());
    setShown(reference_, texts.payReqReference(isolatedText(request.reference)));
    // the note keeps its own direction inside a line that starts where the page reads from
    setShown(note_, request.note.isEmpty() ? QString() : QChar(fa ? 0x200F : 0x200E) + request.note);
    QStringList meta{AppDate::formatFor(request.createdAt.toLocalTime().date(), fa)};
    if (request.emailedAt)
        meta << texts.payReqEmailed();
    setShown(meta_, joinParts(meta, fa));
    QString warning;
    switch (requestWarning(state, request)) {
    case RequestWarning::takenBack:
        warning = texts.payReqTakenBackWarning();
        break;
    case RequestWarning::notOnLedger:
        warning = texts.payReqNotOnLedgerWarning();
        break;
    case RequestWarning::strayPayment:
        warning = texts.payReqStrayWarning(money.money(fa, state.strayPaymentOf(request)->amount));
        break;
    case RequestWarning::none:
        break;
    }
    setShown(warning_, warning);

    const auto &colors = Theme::mc(this);
    if (request.status == PaymentRequestStatus::paid) {
        chip_->setLabel(texts.payReqChipPaid());
        chip_->setColour(colors.brandDeep);
    } else if (request.status == PaymentRequestStatus::cancelled) {
        chip_->setLabel(texts.payReqChipCancelled());
        chip_->setColour(colors.inkMuted);
    } else {
        chip_->setLabel(texts.payReqChipPending());
        chip_->setColour(colors.attentionInk);
    }
    chip_->setAccessibleName(request.status == PaymentRequestStatus::paid        ? texts.payReqChipPaid()
                             : request.status == PaymentRequestStatus::cancelled ? texts.payReqChipCancelled()
                                                                                 : texts.payReqChipPending());
    const bool isBusy = state.busyIds.contains(request.id);
    spinner_->setVisible(isBusy);
    menu_->setVisible(!isBusy);
}

QString RequestCard::amountText() const
{
    return amount_->text().mid(1);
}

QString RequestCard::paidText() const
{
    return shown(paid_);
}

QString RequestCard::warningText() const
{
    return shown(warning_);
}

QString RequestCard::metaText() const
{
    return shown(meta_);
}

bool RequestCard::busy() const
{
    return !spinner_->isHidden();
}

} // namespace orvik
