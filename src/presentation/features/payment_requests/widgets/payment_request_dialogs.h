#pragma once

#include "domain/entities/ledger_entry.h"
#include "domain/entities/payment_request.h"
#include "presentation/shared/kit/fee_input.h"
#include "presentation/shared/theme/modal_layer.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QPushButton;

namespace orvik {

class AppTextField;
class FormDateField;

// How the dialogs write the clinic's money.
struct RequestMoney {
    std::function<QString(bool persian, double amount)> money; // standing alone
    std::function<QString(bool persian, double amount)> isolated; // inside a sentence
    FeeFieldAffixes affixes; // the currency around a money field
    std::function<QDateTime()> now; // local time
};

struct NewRequestStart {
    std::optional<double> suggested; // only above 0
    double awaitingInsurance = 0;
    double alreadyRequested = 0;
};
struct NewRequestAnswer {
    double amount = 0;
    QString note; // trimmed
    bool operator==(const NewRequestAnswer &) const = default;
};

// The amount and purpose of a new request, checked before it closes. Writes nothing.
class NewRequestDialog : public ModalPanel {
public:
    NewRequestDialog(const NewRequestStart &start, RequestMoney money, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<NewRequestAnswer>> ask(QWidget *context, NewRequestStart start, RequestMoney money);

    AppTextField *amountField() const { return amount_; }
    AppTextField *noteField() const { return note_; }
    // The insurance and already-asked lines, empty when not shown.
    QString insuranceLine() const;
    QString alreadyAskedLine() const;
    QPushButton *createButton() const { return create_; }
    // A finite amount above 0 closes the dialog; anything else shows the error under the amount.
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppTextField *amount_ = nullptr;
    AppTextField *note_ = nullptr;
    QLabel *insurance_ = nullptr;
    QLabel *asked_ = nullptr;
    QPushButton *create_ = nullptr;
};

struct MarkReceivedAnswer {
    double amount = 0;
    QDate day;
    bool operator==(const MarkReceivedAnswer &) const = default;
};

// How much of a request was received and on which day, checked before it closes. Writes nothing.
class MarkReceivedDialog : public ModalPanel {
public:
    MarkReceivedDialog(const PaymentRequest &request, const std::optional<LedgerEntry> &stray, RequestMoney money,
                       QWidget *parent = nullptr);
    static QCoro::Task<std::optional<MarkReceivedAnswer>> ask(QWidget *context, PaymentRequest request,
                                                              std::optional<LedgerEntry> stray, RequestMoney money);

    AppTextField *amountField() const { return amount_; }
    FormDateField *dateField() const { return date_; }
    QDate day() const { return day_; }
    // The lines as shown; empty when hidden.
    QString strayLine() const;
    QString staysLine() const;
    QString dateError() const;
    QPushButton *markButton() const { return mark_; }
    // Checks both fields at once; with no problem closes with the amount and the day.
    void submit();
    // As a picked date or a cleared field sets it.
    void setDay(std::optional<QDate> day);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshStays();

    PaymentRequest request_;
    RequestMoney money_;
    bool persian_ = false;
    QDate day_;
    AppTextField *amount_ = nullptr;
    QLabel *stray_ = nullptr;
    QLabel *stays_ = nullptr;
    FormDateField *date_ = nullptr;
    QLabel *dateError_ = nullptr;
    QPushButton *mark_ = nullptr;
};

// The question before a receipt is undone: its title, the text of the standing shown, Cancel and Undo received.
class UndoReceivedDialog : public ModalPanel {
public:
    UndoReceivedDialog(const QString &message, QWidget *parent = nullptr);
    static QCoro::Task<bool> ask(QWidget *context, QString message);
    QString message() const;
    QPushButton *confirmButton() const { return confirm_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *message_ = nullptr;
    QPushButton *confirm_ = nullptr;
};

} // namespace orvik
