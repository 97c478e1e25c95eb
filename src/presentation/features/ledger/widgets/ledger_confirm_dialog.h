#pragma once

#include "presentation/features/ledger/rules/ledger_rules.h"

#include <QWidget>

#include <qcorotask.h>

class QPushButton;

namespace orvik {

// Asks before a void or a reversal: the title, the body with the amount, Cancel and the action.
class LedgerConfirmDialog : public QWidget {
public:
    LedgerConfirmDialog(LedgerConfirmation confirmation, QWidget *parent = nullptr);
    // True only when the action was pressed; a dismissal counts as Cancel.
    static QCoro::Task<bool> ask(QWidget *context, LedgerConfirmation confirmation);

    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *confirm_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

} // namespace orvik
