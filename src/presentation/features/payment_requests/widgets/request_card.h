#pragma once

#include "presentation/features/payment_requests/bloc/payment_requests_cubit.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace orvik {

class PaymentRequestsTexts;
class SpinnerView;
class StatusChip;

// The card of one request: amount, what was paid of it, reference, note, dates, the warning of its payment,
// the status chip and the menu (a busy mark while an operation on it runs). Built once; show() re-sets it.
class RequestCard : public QWidget {
public:
    struct Money {
        std::function<QString(bool persian, double amount)> money;
    };
    RequestCard(const QString &id, std::function<void(const QString &id)> openMenu, QWidget *parent = nullptr);

    void show(const PaymentRequest &request, const PaymentRequestsState &state, const PaymentRequestsTexts &texts,
              const Money &money);
    QToolButton *menuButton() const { return menu_; }
    QString amountText() const;
    QString paidText() const; // empty when hidden
    QString warningText() const; // empty when hidden
    QString metaText() const;
    bool busy() const;

private:
    QString id_;
    QLabel *amount_ = nullptr;
    QLabel *paid_ = nullptr;
    QLabel *reference_ = nullptr;
    QLabel *note_ = nullptr;
    QLabel *meta_ = nullptr;
    QLabel *warning_ = nullptr;
    StatusChip *chip_ = nullptr;
    SpinnerView *spinner_ = nullptr;
    QToolButton *menu_ = nullptr;
};

} // namespace orvik
