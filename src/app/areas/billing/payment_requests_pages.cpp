#include "app/areas/billing/payment_requests_pages.h"

#include "core/async/clock.h"
#include "core/di/service_locator.h"
#include "data/datasources/remote/comms_sender.h"
#include "data/documents/payment_receipt_pdf.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/request_ledger_lines.h"
#include "domain/repositories/claim_repository.h"
#include "domain/repositories/ledger_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/repositories/payment_request_repository.h"
#include "presentation/features/payment_requests/payment_requests_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/app_scope.h"

#include <QUuid>

namespace orvik {

namespace {

PaymentRequestsActions holderActions()
{
    PaymentRequestsActions a;
    a.requests = sl().get<PaymentRequestRepository>();
    const auto patients = sl().get<PatientRepository>();
    a.patient = [patients](QString id) { return patients->getPatientById(std::move(id)); };
    if (sl().isRegistered<ClaimRepository>()) {
        const auto claims = sl().get<ClaimRepository>();
        a.claims = [claims](QString id) { return claims->getClaimsForPatient(std::move(id)); };
    }
    const auto db = sl().get<db::AppDatabase>();
    a.requestLines = [db](QString id) { return request_ledger::linesOf(*db, std::move(id)); };
    a.watchRequestLines = [db](QString id) { return request_ledger::watchLinesOf(*db, std::move(id)); };
    const auto ledger = sl().get<LedgerRepository>();
    a.balance = [ledger](QString id) { return ledger->getPatientBalance(std::move(id)); };
    a.wholeLedger = [ledger](QString id) { return ledger->getLedgerForPatient(std::move(id)); };
    a.addLedgerEntry = [ledger](LedgerEntry entry) { return ledger->addLedgerEntry(std::move(entry)); };
    a.voidLedgerEntry = [ledger](QString id) { return ledger->deleteLedgerEntry(std::move(id)); };
    const auto email = sl().get<EmailReminderService>();
    a.sendEmail = [email](QString subject, json::Object values, QString to) {
        return email->send(std::move(subject), std::move(values), std::move(to));
    };
    a.newUuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    a.clock = &Clock::system();
    a.isAdmin = [] { return ClinicSession::instance().isAdmin(); };
    a.defaultLocale = [] { return ClinicConfig::instance().defaultLocale; };
    a.isolatedMoney = [](bool fa, double amount) { return ClinicConfig::instance().isolatedMoney(fa, amount); };
    return a;
}

PaymentRequestsPageActions pageActions(const QString &patientId)
{
    PaymentRequestsPageActions a;
    a.holder = holderActions();
    a.money = [](bool fa, double amount) { return ClinicConfig::instance().money(fa, amount); };
    a.isolatedMoney = a.holder.isolatedMoney;
    a.affixes = [] {
        const ClinicConfig &config = ClinicConfig::instance();
        return feeFieldAffixes(config.currencySymbol, config.currencySymbolAfter());
    };
    a.clinicName = [] { return ClinicConfig::instance().documentClinicName(); };
    a.printReceipt = [](PaymentReceipt receipt, bool fa) -> QCoro::Task<> {
        auto writing = sl().get<PaymentReceiptPdf>()->generate(std::move(receipt), fa);
        co_await std::move(writing);
    };
    a.back = [patientId](QWidget *context) -> QCoro::Task<> {
        AppRouter &router = AppScope::of(context).router();
        if (router.canPop()) {
            router.pop();
            co_return;
        }
        auto going = router.go(QStringLiteral("/patients/") + patientId);
        co_await std::move(going);
    };
    return a;
}

} // namespace

void registerPaymentRequestsPages()
{
    PageRegistry::add(QStringLiteral("PaymentRequestsPage"), [](const PageArguments &a, QWidget *parent) -> QWidget * {
        const QString id = a.text(QStringLiteral("id"));
        return new PaymentRequestsPage(id, pageActions(id), parent);
    });
}

} // namespace orvik
