#pragma once

// A patient's ledger over a real device: the stores of the quick actions' world, the payment requests
// beside them, the statement exported into the test's Downloads folder and handed to the recording opener.

#include "../../shared/actions/quick_actions_world_fixture.h"
#include "data/documents/statement_pdf.h"
#include "data/repositories/offline_payment_request_repository.h"
#include "data/repositories/offline_provider_repository.h"
#include "presentation/features/ledger/bloc/ledger_bloc.h"

namespace orvik::test {

struct LedgerWorld : QuickActionsWorld {
    std::shared_ptr<OfflinePaymentRequestRepository> requests =
        OfflinePaymentRequestRepository::create(device.db, *device.engine, device.session);
    std::shared_ptr<StatementPdf> statements = std::make_shared<StatementPdf>(letterhead, exporter);
    QDateTime clock = QDateTime(QDate(2026, 3, 2), QTime(10, 0));

    LedgerWorld()
    {
        usesCurrency(QStringLiteral("ریال"));
        sl().registerSingleton<PaymentRequestRepository>(requests);
        sl().registerSingleton<StatementPdf>(statements);
    }

    LedgerActions ledgerActions(int pageRows = 50)
    {
        LedgerActions a;
        a.ledger = ledger;
        a.now = [this] { return clock; };
        a.pageRows = pageRows;
        return a;
    }
    // Signed in as a member who is not an administrator, or as the owner again.
    void actAs(UserRole role)
    {
        device.session.role = role;
        device.session.isOwner = role == UserRole::owner;
        ClinicSession::instance().role = role;
        ClinicSession::instance().isOwner = role == UserRole::owner;
    }
    LedgerEntry line(const QString &id, const QString &type, double amount, const QString &description = {},
                     int daysAgo = 1)
    {
        LedgerEntry e;
        e.id = id;
        e.patientId = QStringLiteral("p1");
        e.type = type;
        e.amount = amount;
        e.date = clock.addDays(-daysAgo);
        e.description = description;
        return e;
    }
    void write(const LedgerEntry &e) { run(ledger->addLedgerEntry(e)); }
};

// The holder's loaded state once `ready` holds, after draining the reads the writes caused.
inline const LedgerLoaded *settled(LedgerBloc &bloc, const std::function<bool(const LedgerLoaded &)> &ready)
{
    waitUntil([&] {
        const LedgerLoaded *l = bloc.loaded();
        return l && ready(*l);
    });
    drainEvents();
    return bloc.loaded();
}

} // namespace orvik::test

#include "presentation/features/ledger/ledger_page.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/features/ledger/widgets/ledger_entry_sheet.h"
#include "presentation/shared/kit/app_notice.h"

#include <QPushButton>
#include <QTimer>

namespace orvik::test {

// The page's actions over the world's stores; the test may change any of them before opening the page.
inline LedgerPageActions ledgerPageActions(LedgerWorld &w)
{
    LedgerPageActions a;
    a.ledger = w.ledgerActions();
    a.watchPatient = [&w](QString id) { return w.patients->watchPatientById(std::move(id)); };
    a.providers = []() -> QCoro::Task<QList<Provider>> { co_return QList<Provider>{}; };
    a.claims = [&w](QString id) { return w.claims->getClaimsForPatient(std::move(id)); };
    a.paymentRequests = [&w](QString id) { return w.requests->getForPatient(std::move(id)); };
    a.allLines = [&w](QString id) { return w.ledger->getLedgerForPatient(std::move(id)); };
    a.isAdmin = [&w] { return w.device.session.isAdmin(); };
    a.canSeeAnyScope = [](const QString &) { return true; };
    a.clinicName = [] { return ClinicConfig::instance().documentClinicName(); };
    a.format.money = [](bool fa, double v) { return ClinicConfig::instance().money(fa, v); };
    a.format.isolated = [](bool fa, double v) { return ClinicConfig::instance().isolatedMoney(fa, v); };
    a.format.symbol = ClinicConfig::instance().currencySymbol;
    a.format.symbolAfter = ClinicConfig::instance().currencySymbolAfter();
    a.dialog.format = a.format;
    a.dialog.now = [&w] { return w.clock; };
    a.dialog.appointments = [&w](QString id) { return w.appointments->getAppointmentsForPatient(std::move(id)); };
    a.takePayment = [](QWidget *context, QString id) { return QuickActions::takePayment(context, std::move(id)); };
    a.exportStatement = [&w](Patient p, QList<LedgerEntry> e, bool fa, QString clinic,
                             QList<InsuranceClaim> c) -> QCoro::Task<> {
        auto exporting = w.statements->generate(std::move(p), std::move(e), fa, std::move(clinic), std::move(c));
        co_await std::move(exporting);
    };
    a.printReceipt = [&w](PaymentReceipt r, bool fa) -> QCoro::Task<> {
        auto printing = w.receipts->generate(std::move(r), fa);
        co_await std::move(printing);
    };
    return a;
}

inline QString noticeText(QWidget *window)
{
    AppNotice *notice = AppNotice::current(window);
    return notice ? notice->message() : QString();
}

inline int noticeDuration(QWidget *window)
{
    AppNotice *notice = AppNotice::current(window);
    const auto timers = notice ? notice->findChildren<QTimer *>() : QList<QTimer *>();
    for (QTimer *t : timers)
        if (t->isSingleShot())
            return t->interval();
    return -1;
}

inline QString noticeAction(QWidget *window)
{
    AppNotice *notice = AppNotice::current(window);
    return notice && notice->actionButton() ? notice->actionButton()->text() : QString();
}

// The line sheet on top of the window's modal layer, once it opened.
inline LedgerEntrySheet *openSheet(QWidget *window)
{
    LedgerEntrySheet *found = nullptr;
    waitUntil([&] {
        QWidget *top = ModalLayer::of(window).top();
        found = top ? top->findChild<LedgerEntrySheet *>() : nullptr;
        return found != nullptr;
    });
    return found;
}

} // namespace orvik::test
