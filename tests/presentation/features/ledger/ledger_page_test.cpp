// The ledger page over a real device: its band, list, sheet, dialog, notices and PDFs, and how it looks.
#include "ledger_world_fixture.h"

#include "presentation/features/ledger/widgets/ledger_confirm_dialog.h"
#include "presentation/features/ledger/widgets/ledger_entry_dialog.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "presentation/shared/kit/controls.h"
#include "core/errors/refusals.h"
#include "l10n/areas/kit_texts.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QAbstractButton>
#include <QListView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using test::openDialog;

namespace {

LedgerPage *openLedgerPage(QWidget &host, LedgerPageActions actions, const QString &patientId = QStringLiteral("p1"))
{
    auto *layout = host.layout() ? host.layout() : new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new LedgerPage(patientId, std::move(actions), &host);
    layout->addWidget(page);
    host.show();
    test::waitUntil([&] { return page->bloc().loaded() || std::holds_alternative<LedgerError>(page->bloc().state()); });
    test::drainEvents();
    return page;
}

void seedLedgerMoney(test::LedgerWorld &w)
{
    w.addPatient(QStringLiteral("p1"), QStringLiteral("سارا"), QStringLiteral("محمدی"));
    w.write(w.line(QStringLiteral("crown"), QStringLiteral("Charge"), 12500000, QStringLiteral("Crown #16"), 6));
    w.write(w.line(QStringLiteral("pay"), QStringLiteral("Payment"), 5000000, {}, 5));
    w.write(w.line(QStringLiteral("disc"), QStringLiteral("Adjustment"), 500000, QStringLiteral("تخفیف وفاداری"), 3));
    LedgerEntry rev = ledgerReversalOf(w.line(QStringLiteral("pay"), QStringLiteral("Payment"), 5000000), w.clock.addDays(-1));
    w.write(rev);
    w.addSubmittedClaim(QStringLiteral("p1"), 3000000);
}

QString ledgerBandText(const LedgerPage &page)
{
    QStringList parts;
    for (const auto &line : page.bandLines())
        parts << line.first + QStringLiteral(": ") + line.second;
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// One looks table: language × brightness × size, a PNG each, with a reversed line, awaiting and due.
TEST(LedgerPage, LooksInBothLanguagesAndSizes)
{
    struct Row {
        const char *language;
        Brightness brightness;
        QSize size;
        const char *band;
    };
    const std::vector<Row> rows{
        {"en", Brightness::light, {1280, 800},
         "Total balance: 12,000,000 ریال | Awaiting insurance: 3,000,000 ریال | Balance due: 9,000,000 ریال"},
        {"fa", Brightness::dark, {1280, 800},
         "مانده کل: ۱۲٬۰۰۰٬۰۰۰ ریال | در انتظار پرداخت بیمه: ۳٬۰۰۰٬۰۰۰ ریال | مانده قابل پرداخت: ۹٬۰۰۰٬۰۰۰ ریال"},
        {"en", Brightness::dark, {420, 860}, nullptr},
        {"fa", Brightness::light, {420, 860}, nullptr},
    };
    test::LedgerWorld w;
    seedLedgerMoney(w);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        test::PageHost host(QString::fromLatin1(row.language), row.size, row.brightness);
        LedgerPage *page = openLedgerPage(host, test::ledgerPageActions(w));
        test::waitUntil([&] { return page->bandLines().size() == 3; });
        if (row.band) {
            EXPECT_EQ(ledgerBandText(*page), QString::fromUtf8(row.band));
        }
        ASSERT_EQ(page->model().rowCount(), 4);
        // the reversal is the newest line; the payment it reverses is marked
        EXPECT_EQ(page->model().rows().at(0).entry.id, QStringLiteral("rev-pay"));
        EXPECT_TRUE(page->model().rows().at(2).reversed);
        EXPECT_EQ(page->title(), QStringLiteral("سارا محمدی"));
        for (const char *name : {"ledger:balance", "ledger:awaiting", "ledger:due", "ledger:add", "ledger:statement",
                                 "ledger:requests", "ledger:claims", "ledger:takePayment", "ledger:list"})
            EXPECT_NE(test::findIn(page, QString::fromLatin1(name)), nullptr) << name;
        test::renderToPng(&host,
                          QStringLiteral("ledger_page_%1_%2_%3x%4")
                              .arg(QLatin1String(row.language),
                                   row.brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                              .arg(row.size.width())
                              .arg(row.size.height()),
                          row.size);
    }
}

TEST(LedgerPage, ACreditReadsAsCreditWithAwaitingAndNoDue)
{
    test::LedgerWorld w;
    w.addPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Mohammadi"));
    w.write(w.line(QStringLiteral("pay"), QStringLiteral("Payment"), 250000));
    w.addSubmittedClaim(QStringLiteral("p1"), 3000000);
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    LedgerPage *page = openLedgerPage(host, test::ledgerPageActions(w));
    test::waitUntil([&] { return page->bandLines().size() == 2; });
    EXPECT_EQ(ledgerBandText(*page), QStringLiteral("مانده بستانکار: ۲۵۰٬۰۰۰ ریال | در انتظار پرداخت بیمه: ۳٬۰۰۰٬۰۰۰ ریال"));
    auto *balance = test::findIn<QLabel>(page, QStringLiteral("ledger:balance"));
    EXPECT_TRUE(balance->styleSheet().contains(Theme::mc(page).brandDeep.name(QColor::HexArgb)));
    test::renderToPng(&host, QStringLiteral("ledger_band_credit_fa"), QSize(1280, 800));
}

TEST(LedgerPage, AnUnknownPatientAndAnEmptyLedger)
{
    test::LedgerWorld w;
    {
        test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
        LedgerPage *page = openLedgerPage(host, test::ledgerPageActions(w), QStringLiteral("nobody"));
        test::waitUntil([&] { return page->shownView() == LedgerPage::notFound; });
        EXPECT_EQ(page->notFoundState()->title()->text(), QStringLiteral("بیمار پیدا نشد"));
        EXPECT_TRUE(page->takePaymentButton()->isHidden());
        test::renderToPng(&host, QStringLiteral("ledger_not_found_fa"), QSize(1280, 800));
    }
    w.addPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Mohammadi"));
    for (const char *language : {"en", "fa"}) {
        test::PageHost host(QString::fromLatin1(language), QSize(1280, 800));
        LedgerPage *page = openLedgerPage(host, test::ledgerPageActions(w));
        test::waitUntil([&] { return !page->takePaymentButton()->isHidden(); });
        EXPECT_EQ(page->shownView(), LedgerPage::empty);
        EXPECT_EQ(page->emptyState()->title()->text(),
                  QLatin1String(language) == QLatin1String("en") ? QStringLiteral("No ledger entries.")
                                                                 : QStringLiteral("تراکنشی ثبت نشده."));
        test::renderToPng(&host, QStringLiteral("ledger_empty_%1").arg(QLatin1String(language)), QSize(1280, 800));
    }
}

namespace {
// The real store, failing its reads while told to.
struct FlakyLedgerStore final : LedgerRepository {
    std::shared_ptr<LedgerRepository> real;
    bool failing = true;
    QCoro::Task<QList<LedgerEntry>> getLedgerForPatient(QString id) override { return real->getLedgerForPatient(id); }
    Stream<QList<LedgerEntry>> watchLedgerForPatient(QString id) override { return real->watchLedgerForPatient(id); }
    QCoro::Task<double> getPatientBalance(QString id) override { return real->getPatientBalance(id); }
    QCoro::Task<FamilyBalance> getFamilyBalance(QList<Patient> m) override { return real->getFamilyBalance(m); }
    QCoro::Task<LedgerWindow> getLedgerWindow(QString id, int rows) override
    {
        if (failing)
            throw WriteBlockedException();
        auto reading = real->getLedgerWindow(id, rows);
        co_return co_await std::move(reading);
    }
    QCoro::Task<QList<LedgerEntry>> getLedgerPage(QString id, LedgerCursor after, int rows) override
    {
        return real->getLedgerPage(id, after, rows);
    }
    Stream<int> ledgerChanges() override { return real->ledgerChanges(); }
    QCoro::Task<> addLedgerEntry(LedgerEntry e) override { return real->addLedgerEntry(e); }
    QCoro::Task<> deleteLedgerEntry(QString id) override { return real->deleteLedgerEntry(id); }
};
} // namespace

TEST(LedgerPage, AFailedReadShowsItsTextAndTheNextListBringsTheLinesBack)
{
    test::LedgerWorld w;
    seedLedgerMoney(w);
    auto flaky = std::make_shared<FlakyLedgerStore>();
    flaky->real = w.ledger;
    LedgerPageActions actions = test::ledgerPageActions(w);
    actions.ledger.ledger = flaky;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    LedgerPage *page = openLedgerPage(host, actions);
    ASSERT_EQ(page->shownView(), LedgerPage::error);
    EXPECT_EQ(page->errorText(), appErrorMessage(*KitTexts::of(page), std::make_exception_ptr(WriteBlockedException())));
    EXPECT_FALSE(page->errorText().isEmpty());
    test::renderToPng(&host, QStringLiteral("ledger_error_en"), QSize(1280, 800));
    flaky->failing = false;
    w.write(w.line(QStringLiteral("more"), QStringLiteral("Charge"), 10));
    EXPECT_TRUE(test::waitUntil([&] { return page->shownView() == LedgerPage::content; }));
    EXPECT_EQ(page->model().rowCount(), 5);
}

// The outcomes as notices: a payment with its receipt, nothing for a refund, a void with Undo, a refused void.
TEST(LedgerPage, OutcomesAreToldAsNotices)
{
    test::LedgerWorld w;
    seedLedgerMoney(w);
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    LedgerPage *page = openLedgerPage(host, test::ledgerPageActions(w));
    test::waitUntil([&] { return page->bandLines().size() == 3; });

    page->bloc().add(AddLedgerEntryEvent{w.line(QStringLiteral("p9"), QStringLiteral("Payment"), 1000)});
    ASSERT_TRUE(test::waitUntil([&] { return test::noticeText(&host) == QStringLiteral("Payment recorded"); }));
    EXPECT_EQ(test::noticeDuration(&host), 6000);
    EXPECT_EQ(test::noticeAction(&host), QStringLiteral("Print receipt"));
    AppNotice::current(&host)->actionButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !w.opener.opened.isEmpty(); }, 20000));
    EXPECT_TRUE(w.opener.opened.last().contains(QStringLiteral("receipt")));
    AppNotice::current(&host)->close();
    test::waitUntil([&] { return AppNotice::current(&host) == nullptr; });

    page->bloc().add(AddLedgerEntryEvent{w.line(QStringLiteral("r9"), QStringLiteral("Payment"), -10, QStringLiteral("Back"))});
    ASSERT_TRUE(test::waitUntil([&] { return page->model().rowCount() == 6; }));
    test::drainEvents();
    EXPECT_EQ(test::noticeText(&host), QString());

    // the role taken away after the sheet opened: the void is refused and the line stays
    w.actAs(UserRole::receptionist);
    page->bloc().add(VoidLedgerEntry{w.line(QStringLiteral("disc"), QStringLiteral("Adjustment"), 500000)});
    ASSERT_TRUE(test::waitUntil(
        [&] { return test::noticeText(&host) == QStringLiteral("Only an owner or a manager can void a ledger entry."); }));
    EXPECT_EQ(page->model().rowCount(), 6);

    w.actAs(UserRole::owner);
    page->bloc().add(VoidLedgerEntry{w.line(QStringLiteral("disc"), QStringLiteral("Adjustment"), 500000)});
    ASSERT_TRUE(test::waitUntil([&] { return test::noticeText(&host) == QStringLiteral("Entry voided."); }));
    EXPECT_EQ(test::noticeDuration(&host), 6000);
    EXPECT_EQ(test::noticeAction(&host), QStringLiteral("Undo"));
    AppNotice::current(&host)->actionButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return test::noticeText(&host) == QStringLiteral("Entry restored."); }));
    EXPECT_TRUE(test::waitUntil([&] { return page->model().rowCount() == 6; }));
}

// The sheet of each kind of line, the correction it offers, and the confirmation that follows.
TEST(LedgerPage, TheSheetOffersWhatTheLineAllows)
{
    test::LedgerWorld w;
    seedLedgerMoney(w);
    w.write(w.line(QStringLiteral("tp-9"), QStringLiteral("Charge"), 800000, QStringLiteral("Filling #36"), 8));
    w.write(w.line(QStringLiteral("claim-7"), QStringLiteral("Payment"), 300000, {}, 7));
    w.write(w.line(QStringLiteral("pr-1a2b3c"), QStringLiteral("Payment"), 200000, {}, 7));
    PaymentRequest request;
    request.id = QStringLiteral("1a2b3c");
    request.patientId = QStringLiteral("p1");
    request.amount = 200000;
    request.reference = QStringLiteral("PR-1A2B3C");
    request.status = QStringLiteral("paid");
    request.ledgerEntryId = QStringLiteral("pr-1a2b3c");
    request.createdAt = w.clock;
    test::run(w.requests->save(request));

    struct Row {
        const char *name;
        const char *id;
        UserRole as;
        bool receipt;
        QString button;
        QString blocked;
    };
    const std::vector<Row> rows{
        {"a reversed payment", "pay", UserRole::receptionist, false, {}, "این تراکنش در"},
        {"an ordinary line for a member", "disc", UserRole::receptionist, false, "ثبت برگشت", {}},
        {"the same for the owner", "disc", UserRole::owner, false, "ابطال تراکنش", {}},
        {"a reversing line for a member", "rev-pay", UserRole::receptionist, false, {}, "فقط مالک یا مدیر"},
        {"a completion charge", "tp-9", UserRole::owner, false, {}, "این هزینه از یک درمانِ"},
        {"an insurer's payment", "claim-7", UserRole::owner, false, {}, "این پرداختِ بیمه"},
        {"a request payment", "pr-1a2b3c", UserRole::owner, true, {}, "\u2066PR-1A2B3C\u2069"},
    };
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    LedgerPage *page = openLedgerPage(host, test::ledgerPageActions(w));
    test::waitUntil([&] { return page->model().rowCount() == 7; });
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        w.actAs(row.as);
        auto opening = page->openEntry(QString::fromLatin1(row.id));
        LedgerEntrySheet *sheet = test::openSheet(&host);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(!sheet->receiptButton()->isHidden(), row.receipt);
        EXPECT_EQ(sheet->correctButton()->isHidden() ? QString() : sheet->correctButton()->text(), row.button);
        if (row.blocked.isEmpty())
            EXPECT_TRUE(sheet->blockedText().isEmpty());
        else
            EXPECT_TRUE(sheet->blockedText().contains(QString::fromUtf8(row.blocked.toUtf8())))
                << sheet->blockedText().toStdString();
        test::renderToPng(&host, QStringLiteral("ledger_sheet_%1_fa").arg(QString::fromLatin1(row.id)), QSize(1280, 800));
        ModalLayer::of(&host).dismissTop();
        test::run(std::move(opening));
    }

    // a member's reversal asks first, then adds the reversing line
    w.actAs(UserRole::receptionist);
    auto opening = page->openEntry(QStringLiteral("disc"));
    LedgerEntrySheet *sheet = test::openSheet(&host);
    ASSERT_NE(sheet, nullptr);
    sheet->correctButton()->click();
    auto *confirm = openDialog<LedgerConfirmDialog>(&host);
    ASSERT_NE(confirm, nullptr);
    test::renderToPng(&host, QStringLiteral("ledger_confirm_reverse_fa"), QSize(1280, 800));
    confirm->confirmButton()->click();
    test::run(std::move(opening));
    EXPECT_TRUE(test::waitUntil([&] { return test::noticeText(&host) == QStringLiteral("تراکنش برگشتی ثبت شد."); }));
    EXPECT_TRUE(test::waitUntil([&] { return page->model().rowCount() == 8; }));
}

TEST(LedgerPage, StatementAndReceiptOpenAndAFailingBuilderSaysSo)
{
    test::LedgerWorld w;
    seedLedgerMoney(w);
    w.write(w.line(QStringLiteral("pay-1"), QStringLiteral("Payment"), 1000000, {}, 2));
    LedgerPageActions actions = test::ledgerPageActions(w);
    bool builderFails = false;
    auto realStatement = actions.exportStatement;
    actions.exportStatement = [&builderFails, realStatement](Patient p, QList<LedgerEntry> e, bool fa, QString c,
                                                             QList<InsuranceClaim> claims) -> QCoro::Task<> {
        if (builderFails)
            throw std::runtime_error("no fonts");
        auto exporting = realStatement(std::move(p), std::move(e), fa, std::move(c), std::move(claims));
        co_await std::move(exporting);
    };
    std::optional<PaymentReceipt> printed;
    auto realPrint = actions.printReceipt;
    actions.printReceipt = [&printed, realPrint](PaymentReceipt r, bool fa) -> QCoro::Task<> {
        printed = r;
        auto printing = realPrint(r, fa);
        co_await std::move(printing);
    };
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    LedgerPage *page = openLedgerPage(host, actions);
    test::waitUntil([&] { return page->title() == QStringLiteral("سارا محمدی"); });

    test::run(page->exportStatement());
    ASSERT_EQ(w.opener.opened.size(), 1);
    EXPECT_TRUE(w.opener.opened.first().contains(QStringLiteral("statement")));

    LedgerEntry payment = w.line(QStringLiteral("pay-1"), QStringLiteral("Payment"), 1000000, {}, 2);
    test::run(page->printReceipt(payment, QString()));
    ASSERT_EQ(w.opener.opened.size(), 2);
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->number, QStringLiteral("R-06BAC9A7"));
    // the lines up to the payment: the charge, the first payment, the discount and this payment (the reversal came later)
    EXPECT_DOUBLE_EQ(printed->balanceAfter, 12500000 - 5000000 - 500000 - 1000000);

    builderFails = true;
    test::run(page->exportStatement());
    EXPECT_EQ(test::noticeText(&host), QStringLiteral("Export failed"));
}

TEST(LedgerPage, RequestsAndClaimsFollowTheRights)
{
    test::LedgerWorld w;
    seedLedgerMoney(w);
    QStringList opened;
    LedgerPageActions actions = test::ledgerPageActions(w);
    actions.canSeeAnyScope = [](const QString &surface) { return surface == QStringLiteral("patients.claims"); };
    actions.open = [&opened](QWidget *, QString location) -> QCoro::Task<> {
        opened << location;
        co_return;
    };
    int claimReads = 0;
    auto realClaims = actions.claims;
    actions.claims = [&claimReads, realClaims](QString id) {
        ++claimReads;
        return realClaims(id);
    };
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    LedgerPage *page = openLedgerPage(host, actions);
    EXPECT_TRUE(test::findIn(page, QStringLiteral("ledger:requests"))->isHidden());
    EXPECT_FALSE(test::findIn(page, QStringLiteral("ledger:claims"))->isHidden());
    const int before = claimReads;
    test::run(page->openClaims());
    EXPECT_EQ(opened, QStringList{QStringLiteral("/patients/p1/claims")});
    EXPECT_EQ(claimReads, before + 1);
    // a change of the lines reads the claims again
    w.write(w.line(QStringLiteral("x"), QStringLiteral("Charge"), 5));
    EXPECT_TRUE(test::waitUntil([&] { return claimReads == before + 2; }));
}

// The entry dialog as the user sees it: each kind with its hint and warnings, and its errors.
TEST(LedgerEntryDialog, ShowsEachKindItsWarningsAndItsErrors)
{
    test::LedgerWorld w;
    w.addPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Mohammadi"));
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        test::PageHost host(QString::fromLatin1(language), QSize(1280, 800));
        host.show();
        LedgerPageActions actions = test::ledgerPageActions(w);
        actions.dialog.activeProviders = []() -> QCoro::Task<QList<Provider>> {
            Provider p;
            p.id = QStringLiteral("dr1");
            p.name = QStringLiteral("دکتر رضایی");
            p.title = QStringLiteral("DDS");
            co_return QList<Provider>{p};
        };
        auto asking = showLedgerEntryDialog(&host, QStringLiteral("p1"), 1000000, actions.dialog);
        auto *dialog = openDialog<LedgerEntryDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        test::waitUntil([&] { return !dialog->providerBox()->isHidden(); });
        dialog->saveButton()->click();
        EXPECT_FALSE(dialog->messages().kind.isEmpty());
        EXPECT_FALSE(dialog->messages().amount.isEmpty());
        test::renderToPng(&host, QStringLiteral("ledger_dialog_errors_%1").arg(QLatin1String(language)), QSize(1280, 800));

        dialog->chooseKind(LedgerEntryChoice::discount);
        test::typeOver(dialog->amountField()->lineEdit(), QStringLiteral("۱۵۰۰۰۰۰"));
        dialog->saveButton()->click();
        EXPECT_FALSE(dialog->messages().description.isEmpty());
        EXPECT_FALSE(dialog->overshootLine().isEmpty());
        test::renderToPng(&host, QStringLiteral("ledger_dialog_discount_%1").arg(QLatin1String(language)), QSize(1280, 800));
        // a refund keeps the reason's message; a charge clears it
        dialog->chooseKind(LedgerEntryChoice::refund);
        EXPECT_FALSE(dialog->messages().description.isEmpty());
        test::renderToPng(&host, QStringLiteral("ledger_dialog_refund_%1").arg(QLatin1String(language)), QSize(1280, 800));
        dialog->chooseKind(LedgerEntryChoice::charge);
        EXPECT_TRUE(dialog->messages().description.isEmpty());
        test::renderToPng(&host, QStringLiteral("ledger_dialog_charge_%1").arg(QLatin1String(language)), QSize(1280, 800));
        dialog->chooseKind(LedgerEntryChoice::payment);
        test::renderToPng(&host, QStringLiteral("ledger_dialog_payment_%1").arg(QLatin1String(language)), QSize(1280, 800));
        // two quick Saves return one entry
        dialog->saveButton()->click();
        dialog->save();
        const std::optional<LedgerEntry> entry = test::run(std::move(asking));
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->type, QStringLiteral("Payment"));
        EXPECT_EQ(entry->amount, 1500000);
        EXPECT_EQ(entry->date, w.clock);
        EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
    }
}

// The default provider arrives after the dialog opened; one the user picked first is kept.
TEST(LedgerEntryDialog, TheDefaultProviderNeverOverridesAPick)
{
    test::LedgerWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    host.show();
    LedgerEntryDialogServices services = test::ledgerPageActions(w).dialog;
    services.activeProviders = []() -> QCoro::Task<QList<Provider>> {
        Provider a;
        a.id = QStringLiteral("a");
        a.name = QStringLiteral("Dr A");
        Provider b;
        b.id = QStringLiteral("b");
        b.name = QStringLiteral("Dr B");
        co_return QList<Provider>{a, b};
    };
    Appointment arrived;
    arrived.id = QStringLiteral("v1");
    arrived.patientId = QStringLiteral("p1");
    arrived.providerId = QStringLiteral("a");
    arrived.startTime = w.clock.addSecs(-3600);
    arrived.endTime = w.clock;
    arrived.visitStatus = QStringLiteral("arrived");
    services.appointments = [arrived](QString) -> QCoro::Task<QList<Appointment>> { co_return QList<Appointment>{arrived}; };
    for (bool pickFirst : {false, true}) {
        SCOPED_TRACE(pickFirst);
        auto *dialog = new LedgerEntryDialog(QStringLiteral("p1"), 0, services, &host);
        if (pickFirst)
            dialog->pickProvider(QStringLiteral("b"));
        test::run(dialog->loadProviders());
        EXPECT_EQ(dialog->draft().providerId, pickFirst ? QStringLiteral("b") : QStringLiteral("a"));
        delete dialog;
    }
}
