#include "app/areas/billing/billing_pages.h"

#include "core/di/service_locator.h"
#include "data/documents/payment_receipt_pdf.h"
#include "data/documents/statement_pdf.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/access.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/claim_repository.h"
#include "domain/repositories/ledger_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/repositories/payment_request_repository.h"
#include "domain/repositories/provider_repository.h"
#include "presentation/features/ledger/ledger_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/app_scope.h"

namespace orvik {

namespace {

LedgerMoneyFormat moneyFormat()
{
    LedgerMoneyFormat format;
    format.money = [](bool fa, double amount) { return ClinicConfig::instance().money(fa, amount); };
    format.isolated = [](bool fa, double amount) { return ClinicConfig::instance().isolatedMoney(fa, amount); };
    format.symbol = ClinicConfig::instance().currencySymbol;
    format.symbolAfter = ClinicConfig::instance().currencySymbolAfter();
    return format;
}

LedgerPageActions ledgerActions()
{
    LedgerPageActions actions;
    actions.ledger.ledger = sl().get<LedgerRepository>();
    actions.watchPatient = [](QString id) { return sl().get<PatientRepository>()->watchPatientById(std::move(id)); };
    actions.providers = [] { return sl().get<ProviderRepository>()->getProviders(false); };
    actions.claims = [](QString id) { return sl().get<ClaimRepository>()->getClaimsForPatient(std::move(id)); };
    actions.paymentRequests = [](QString id) {
        return sl().get<PaymentRequestRepository>()->getForPatient(std::move(id));
    };
    actions.allLines = [](QString id) { return sl().get<LedgerRepository>()->getLedgerForPatient(std::move(id)); };
    actions.isAdmin = [] { return ClinicSession::instance().isAdmin(); };
    actions.canSeeAnyScope = [](const QString &surface) { return Access::canSeeAnyScope(surface); };
    actions.clinicName = [] { return ClinicConfig::instance().documentClinicName(); };
    actions.format = moneyFormat();
    actions.dialog.activeProviders = [] { return sl().get<ProviderRepository>()->getProviders(true); };
    actions.dialog.appointments = [](QString id) {
        return sl().get<AppointmentRepository>()->getAppointmentsForPatient(std::move(id));
    };
    actions.dialog.format = actions.format;
    actions.takePayment = [](QWidget *context, QString id) { return QuickActions::takePayment(context, std::move(id)); };
    actions.exportStatement = [](Patient patient, QList<LedgerEntry> entries, bool fa, QString clinic,
                                 QList<InsuranceClaim> claims) -> QCoro::Task<> {
        auto exporting = sl().get<StatementPdf>()->generate(std::move(patient), std::move(entries), fa,
                                                            std::move(clinic), std::move(claims));
        co_await std::move(exporting);
    };
    actions.printReceipt = [](PaymentReceipt receipt, bool fa) -> QCoro::Task<> {
        auto printing = sl().get<PaymentReceiptPdf>()->generate(std::move(receipt), fa);
        co_await std::move(printing);
    };
    actions.open = [](QWidget *context, QString location) -> QCoro::Task<> {
        auto pushing = AppScope::of(context).router().pushForResult(std::move(location));
        co_await std::move(pushing);
    };
    actions.back = [](QWidget *context) -> QCoro::Task<> {
        auto going = AppScope::of(context).router().back();
        co_await std::move(going);
    };
    return actions;
}

} // namespace

void registerBillingPages()
{
    PageRegistry::add(QStringLiteral("LedgerPage"), [](const PageArguments &a, QWidget *parent) -> QWidget * {
        return new LedgerPage(a.text(QStringLiteral("id")), ledgerActions(), parent);
    });
}

} // namespace orvik
