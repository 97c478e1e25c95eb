#pragma once

#include "domain/entities/ledger_entry.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class QLabel;
class QPushButton;

namespace orvik {

class DirectedText;
class StatusChip;

// What the sheet closes with.
enum class LedgerSheetAction { receipt, correct };

// What the page worked out for one line; the sheet decides nothing itself.
struct LedgerSheetFacts {
    LedgerEntry entry;
    QString amountText; // the amount without its sign, as money
    bool receiptOffered = false;
    LedgerCorrection correction;
    std::optional<QString> providerName;
    std::optional<QString> reference; // the payment request behind the line
    std::optional<QDateTime> reversalDate;
};

// The details of one ledger line, why it cannot be corrected when it cannot, and the receipt and the
// correction offered. Content of a glass bottom sheet, at most 680 wide.
class LedgerEntrySheet : public QWidget {
public:
    LedgerEntrySheet(LedgerSheetFacts facts, QWidget *parent = nullptr);

    QString kindLine() const;
    QString amountText() const;
    QString blockedText() const;
    StatusChip *reversedChip() const { return chip_; }
    QPushButton *receiptButton() const { return receipt_; }
    QPushButton *correctButton() const { return correct_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    LedgerSheetFacts facts_;
    QLabel *kind_ = nullptr;
    StatusChip *chip_ = nullptr;
    QLabel *amount_ = nullptr;
    QLabel *dateLabel_ = nullptr;
    QLabel *date_ = nullptr;
    QLabel *providerLabel_ = nullptr;
    QLabel *provider_ = nullptr;
    QLabel *descriptionLabel_ = nullptr;
    DirectedText *description_ = nullptr;
    QWidget *blockedRow_ = nullptr;
    QLabel *blocked_ = nullptr;
    QPushButton *receipt_ = nullptr;
    QPushButton *correct_ = nullptr;
};

// Shows the sheet; the user's choice, or none when dismissed.
QCoro::Task<std::optional<LedgerSheetAction>> showLedgerEntrySheet(QWidget *context, LedgerSheetFacts facts);

} // namespace orvik
