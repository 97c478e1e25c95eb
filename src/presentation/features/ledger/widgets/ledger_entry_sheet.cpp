#include "presentation/features/ledger/widgets/ledger_entry_sheet.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "l10n/areas/ledger_texts.h"
#include "presentation/features/ledger/rules/ledger_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace orvik {

LedgerEntrySheet::LedgerEntrySheet(LedgerSheetFacts facts, QWidget *parent) : QWidget(parent), facts_(std::move(facts))
{
    setObjectName(QStringLiteral("ledger:sheet"));
    auto *column = new QWidget(this);
    new AdaptiveContainer(this, column, ContentWidth::kForms,
                          QMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tokens::space::md);

    auto *header = new QHBoxLayout;
    header->setSpacing(tokens::space::xs);
    kind_ = styledLabel(column, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
    kind_->setObjectName(QStringLiteral("ledger:sheet:kind"));
    header->addWidget(kind_);
    chip_ = new StatusChip(QString(), Theme::mc(parent).inkMuted, std::nullopt, column);
    chip_->setObjectName(QStringLiteral("ledger:sheet:reversed"));
    chip_->setVisible(facts_.reversalDate.has_value());
    header->addWidget(chip_);
    header->addStretch(1);
    layout->addLayout(header);

    const RudodazaColors &colours = Theme::mc(parent);
    const QColor ink = facts_.reversalDate ? colours.inkMuted
                       : ledgerRaisesBalance(facts_.entry) ? colours.danger
                                                           : colours.brandDeep;
    amount_ = styledLabel(column, QString(), &RudodazaText::display, &RudodazaColors::ink, false);
    amount_->setObjectName(QStringLiteral("ledger:sheet:amount"));
    QPalette palette = amount_->palette();
    palette.setColor(QPalette::WindowText, ink);
    amount_->setPalette(palette);
    amount_->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name(QColor::HexArgb)));
    layout->addWidget(amount_);

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(tokens::space::md);
    rows->setVerticalSpacing(tokens::space::xs);
    rows->setColumnMinimumWidth(0, tokens::size::detailLabel);
    rows->setColumnStretch(1, 1);
    auto label = [&](int row) {
        QLabel *l = styledLabel(column, QString(), &RudodazaText::label, &RudodazaColors::inkMuted, false);
        l->setFixedWidth(tokens::size::detailLabel);
        rows->addWidget(l, row, 0, Qt::AlignTop);
        return l;
    };
    dateLabel_ = label(0);
    date_ = styledLabel(column, QString(), &RudodazaText::body, &RudodazaColors::ink);
    rows->addWidget(date_, 0, 1);
    providerLabel_ = label(1);
    provider_ = styledLabel(column, QString(), &RudodazaText::body, &RudodazaColors::ink);
    provider_->setObjectName(QStringLiteral("ledger:sheet:provider"));
    rows->addWidget(provider_, 1, 1);
    const QString description = facts_.entry.description.trimmed();
    if (!description.isEmpty()) {
        descriptionLabel_ = label(2);
        description_ = new DirectedText(description, column);
        description_->setObjectName(QStringLiteral("ledger:sheet:description"));
        rows->addWidget(description_, 2, 1);
    }
    layout->addLayout(rows);

    blockedRow_ = new QWidget(column);
    auto *blockedLayout = new QHBoxLayout(blockedRow_);
    blockedLayout->setContentsMargins(0, 0, 0, 0);
    blockedLayout->setSpacing(tokens::space::xs);
    auto *info = new IconView(MaterialIcon{QStringLiteral("info")}, tokens::size::iconSm, &RudodazaColors::inkMuted,
                              blockedRow_);
    blockedLayout->addWidget(info, 0, Qt::AlignTop);
    blocked_ = styledLabel(blockedRow_, QString(), &RudodazaText::body, &RudodazaColors::inkMuted);
    blocked_->setObjectName(QStringLiteral("ledger:sheet:blocked"));
    blockedLayout->addWidget(blocked_, 1);
    layout->addWidget(blockedRow_);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(tokens::space::xs);
    buttons->addStretch(1);
    receipt_ = new SecondaryButton(QString(), column, MaterialIcon{QStringLiteral("picture_as_pdf")});
    receipt_->setObjectName(QStringLiteral("ledger:sheet:receipt"));
    receipt_->setVisible(facts_.receiptOffered);
    buttons->addWidget(receipt_);
    correct_ = new PrimaryButton(QString(), column, MaterialIcon{QStringLiteral("undo")});
    correct_->setObjectName(QStringLiteral("ledger:sheet:correct"));
    correct_->setVisible(facts_.correction.action.has_value());
    buttons->addWidget(correct_);
    layout->addLayout(buttons);

    connect(receipt_, &QPushButton::clicked, this, [this] {
        ModalLayer::of(this).close(parentWidget(), QVariant(static_cast<int>(LedgerSheetAction::receipt)));
    });
    connect(correct_, &QPushButton::clicked, this, [this] {
        ModalLayer::of(this).close(parentWidget(), QVariant(static_cast<int>(LedgerSheetAction::correct)));
    });
    retranslate();
    if (facts_.correction.action)
        setFocusProxy(correct_);
    else if (facts_.receiptOffered)
        setFocusProxy(receipt_);
}

QString LedgerEntrySheet::kindLine() const
{
    return kind_->text();
}

QString LedgerEntrySheet::amountText() const
{
    return amount_->text();
}

QString LedgerEntrySheet::blockedText() const
{
    return blocked_->text();
}

void LedgerEntrySheet::retranslate()
{
    const auto l10n = LedgerTexts::of(this);
    const bool fa = l10n->language() == MessageLanguage::fa;
    kind_->setText(ledgerRowKindLabel(*l10n, facts_.entry));
    chip_->setLabel(l10n->ledgerReversed());
    amount_->setText(facts_.amountText);
    dateLabel_->setText(l10n->ledgerDate());
    date_->setText(AppDate::formatFor(facts_.entry.date.date(), fa));
    providerLabel_->setText(l10n->ledgerProvider());
    provider_->setText(facts_.providerName.value_or(l10n->ledgerNoProvider()));
    if (descriptionLabel_)
        descriptionLabel_->setText(l10n->ledgerDescription());
    const QString reason = ledgerBlockedReason(
        *l10n, facts_.entry, facts_.correction, facts_.reference.value_or(QString()),
        facts_.reversalDate ? AppDate::formatFor(facts_.reversalDate->date(), fa) : QString());
    blocked_->setText(reason);
    blockedRow_->setVisible(!reason.isEmpty());
    receipt_->setText(l10n->ledgerPrintReceipt());
    if (facts_.correction.action)
        correct_->setText(*facts_.correction.action == LedgerCorrectionAction::voidEntry ? l10n->ledgerVoidEntry()
                                                                                          : l10n->ledgerReverseEntry());
}

void LedgerEntrySheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && kind_)
        retranslate();
}

QCoro::Task<std::optional<LedgerSheetAction>> showLedgerEntrySheet(QWidget *context, LedgerSheetFacts facts)
{
    auto *sheet = new LedgerEntrySheet(std::move(facts), context);
    auto shown = showGlassModalSheet(context, sheet);
    const std::optional<QVariant> closed = co_await std::move(shown);
    if (!closed)
        co_return std::nullopt;
    co_return static_cast<LedgerSheetAction>(closed->toInt());
}

} // namespace orvik
