#pragma once

#include "core/async/stream.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/patient.h"
#include "domain/entities/payment_request.h"
#include "domain/entities/provider.h"
#include "domain/use_cases/billing/payment_requests.h"
#include "presentation/features/ledger/bloc/ledger_bloc.h"
#include "presentation/features/ledger/widgets/ledger_entry_dialog.h"
#include "presentation/features/ledger/widgets/ledger_list_model.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;

namespace orvik {

class DirectedText;
class EmptyState;
class PrimaryButton;
class RudodazaDetailScaffold;
class SecondaryButton;

// What the ledger page reads, writes and opens; src/app fills it, tests give their own.
struct LedgerPageActions {
    LedgerActions ledger;
    std::function<Stream<std::optional<Patient>>(QString patientId)> watchPatient;
    // Every provider, active or not, so that lines keep the names of providers who left.
    std::function<QCoro::Task<QList<Provider>>()> providers;
    std::function<QCoro::Task<QList<InsuranceClaim>>(QString patientId)> claims;
    std::function<QCoro::Task<QList<PaymentRequest>>(QString patientId)> paymentRequests;
    // The whole live ledger, read when the statement or a receipt asks for it.
    std::function<QCoro::Task<QList<LedgerEntry>>(QString patientId)> allLines;
    std::function<bool()> isAdmin;
    std::function<bool(const QString &surfaceId)> canSeeAnyScope;
    std::function<QString()> clinicName;
    LedgerMoneyFormat format;
    LedgerEntryDialogServices dialog;
    std::function<QCoro::Task<bool>(QWidget *context, QString patientId)> takePayment;
    // The PDFs, exported and opened; failures are thrown.
    std::function<QCoro::Task<>(Patient patient, QList<LedgerEntry> entries, bool fa, QString clinicName,
                                QList<InsuranceClaim> claims)>
        exportStatement;
    std::function<QCoro::Task<>(PaymentReceipt receipt, bool fa)> printReceipt;
    // Pushes a location above the page and completes when it leaves.
    std::function<QCoro::Task<>(QWidget *context, QString location)> open;
    std::function<QCoro::Task<>(QWidget *context)> back;
    // The confirmation of a void or a reversal; the dialog's own when unset.
    std::function<QCoro::Task<bool>(QWidget *context, LedgerConfirmation confirmation)> confirm;
};

// One patient's account at "/patients/:id/ledger": the balance with what insurers still owe, the lines newest
// first (read page by page), and the account's actions.
class LedgerPage : public QWidget {
public:
    LedgerPage(QString patientId, LedgerPageActions actions, QWidget *parent = nullptr);
    ~LedgerPage() override;

    LedgerBloc &bloc() const { return *bloc_; }
    QListView *list() const { return list_; }
    LedgerListModel &model() { return model_; }
    QString title() const;
    // The band's lines as shown: label and amount, in order.
    QList<QPair<QString, QString>> bandLines() const;
    QString errorText() const;
    EmptyState *emptyState() const { return empty_; }
    EmptyState *notFoundState() const { return notFound_; }
    QWidget *takePaymentButton() const;
    int shownView() const;
    enum View { loading = 0, error = 1, empty = 2, content = 3, notFound = 4 };

    QCoro::Task<> addEntry();
    QCoro::Task<> openEntry(QString entryId);
    QCoro::Task<> exportStatement();
    QCoro::Task<> printReceipt(LedgerEntry entry, QString reference);
    QCoro::Task<> openClaims();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void sayOutcome(const LedgerOutcome &outcome);
    QCoro::Task<> correct(LedgerEntry entry, LedgerCorrectionAction action);
    QCoro::Task<> readClaims();
    QCoro::Task<> readProviders();
    QString money(double amount) const;
    bool persian() const;

    QString patientId_;
    LedgerPageActions actions_;
    LedgerBloc *bloc_ = nullptr;
    Subscription patientWatch_;
    bool patientDelivered_ = false;
    bool patientFailed_ = false;
    std::optional<Patient> patient_;
    QHash<QString, QString> providerNames_;
    QList<InsuranceClaim> claims_;
    QList<LedgerEntry> lastLines_; // the lines of the last loaded state, to tell a new list from an outcome
    bool wasLoaded_ = false;

    RudodazaDetailScaffold *frame_ = nullptr;
    QWidget *titleBox_ = nullptr;
    DirectedText *name_ = nullptr;
    QLabel *caption_ = nullptr;
    QWidget *back_ = nullptr;
    PrimaryButton *takePayment_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QLabel *error_ = nullptr;
    EmptyState *empty_ = nullptr;
    EmptyState *notFound_ = nullptr;
    QWidget *band_ = nullptr;
    QLabel *balanceLabel_ = nullptr;
    QLabel *balance_ = nullptr;
    QWidget *awaitingBlock_ = nullptr;
    QWidget *dueBlock_ = nullptr;
    QLabel *awaitingLabel_ = nullptr;
    QLabel *awaiting_ = nullptr;
    QLabel *dueLabel_ = nullptr;
    QLabel *due_ = nullptr;
    SecondaryButton *add_ = nullptr;
    SecondaryButton *statement_ = nullptr;
    SecondaryButton *requests_ = nullptr;
    SecondaryButton *claimsButton_ = nullptr;
    QListView *list_ = nullptr;
    LedgerListModel model_;
    QWidget *listEmpty_ = nullptr;
};

} // namespace orvik
