#pragma once

#include "domain/use_cases/billing/payment_requests.h"
#include "presentation/features/payment_requests/bloc/payment_requests_cubit.h"
#include "presentation/features/payment_requests/rules/payment_request_rules.h"
#include "presentation/features/payment_requests/widgets/payment_request_dialogs.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcorotask.h>

class QLabel;
class QMenu;
class QAction;
class QScrollArea;
class QStackedLayout;

namespace orvik {

class EmptyState;
class PrimaryButton;
class RequestCard;
class RudodazaDetailScaffold;

// What the page adds to its holder's: the clinic's money, the receipt's PDF and the way back.
struct PaymentRequestsPageActions {
    PaymentRequestsActions holder;
    std::function<QString(bool persian, double amount)> money; // standing alone
    std::function<QString(bool persian, double amount)> isolatedMoney; // inside a sentence
    std::function<FeeFieldAffixes()> affixes;
    std::function<QString()> clinicName; // as documents print it
    // Saves and opens the receipt's PDF.
    std::function<QCoro::Task<>(PaymentReceipt receipt, bool persian)> printReceipt;
    std::function<QCoro::Task<>(QWidget *context)> back;
};

// "/patients/:id/payment-requests": one patient's payment requests as cards, newest first, with a new
// request, and per request e-mail, mark received, receipt, undo received, cancel and delete. A patient has
// few requests, so each has a card widget of its own, made when its request first shows and kept (updated
// in place) until it goes; the one menu of the page is filled for the card it opens from.
class PaymentRequestsPage : public QWidget {
public:
    PaymentRequestsPage(QString patientId, PaymentRequestsPageActions actions, QWidget *parent = nullptr);
    ~PaymentRequestsPage() override;

    PaymentRequestsCubit &cubit() const { return *cubit_; }
    PrimaryButton *newButton() const { return new_; }
    QMenu *requestMenu() const { return menu_; }
    RequestCard *card(const QString &id) const { return cards_.value(id); }
    // The actions the menu offers for the request now, as it would show them.
    QList<RequestAction> menuActions(const QString &id) const;
    // Opens the request's menu under its button.
    void openMenu(const QString &id);

    QCoro::Task<> newRequest();
    QCoro::Task<> run(QString id, RequestAction action);
    // The notice of a result: `doneText` for done (none: nothing), the error for failed, else its text.
    void report(const PrResult &result, const QString &doneText = QString());

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void renderCards();
    RequestMoney requestMoney() const;
    bool fa() const;
    std::optional<PaymentRequest> requestOf(const QString &id) const;
    QCoro::Task<> markReceived(PaymentRequest request);
    QCoro::Task<> undoReceived(PaymentRequest request);
    QCoro::Task<> receipt(PaymentRequest request);

    PaymentRequestsPageActions actions_;
    PaymentRequestsCubit *cubit_ = nullptr;
    RudodazaDetailScaffold *frame_ = nullptr;
    QWidget *titleBox_ = nullptr;
    QLabel *titleName_ = nullptr;
    QLabel *titleCaption_ = nullptr;
    PrimaryButton *new_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    EmptyState *missing_ = nullptr;
    EmptyState *empty_ = nullptr;
    QLabel *missingMessage_ = nullptr;
    QLabel *emptyMessage_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *grid_ = nullptr;
    QHash<QString, RequestCard *> cards_;
    QList<QString> order_;
    QMenu *menu_ = nullptr;
    QHash<RequestAction, QAction *> menuItems_;
    QString menuId_;
    bool opening_ = false; // a new-request dialog is on its way
};

} // namespace orvik
