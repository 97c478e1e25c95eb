#include "quick_actions_world_fixture.h"

#include "core/errors/refusals.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvik;
using test::openDialog;

namespace {

QString noticeText(QWidget *window)
{
    AppNotice *notice = AppNotice::current(window);
    return notice ? notice->message() : QString();
}

int noticeDuration(QWidget *window)
{
    AppNotice *notice = AppNotice::current(window);
    const auto timers = notice ? notice->findChildren<QTimer *>() : QList<QTimer *>();
    for (QTimer *t : timers)
        if (t->isSingleShot())
            return t->interval();
    return -1;
}

// Types into the amount field as a user would, then presses Save.
void enterAmount(PaymentDialog *dialog, const QString &text)
{
    // typed one character at a time, Persian digits included
    test::typeOver(dialog->amountField()->lineEdit(), text);
    dialog->saveButton()->click();
}

struct FakeForm final : AppointmentFormLauncher {
    QStringList opened;
    bool saves = false;
    QCoro::Task<bool> open(QWidget *, AppointmentFormRequest request) override
    {
        opened << request.patientId.value_or(QString()) + QLatin1Char('|') + request.notes.value_or(QString());
        co_return saves;
    }
};

} // namespace

TEST(QuickActions, PaymentDialogSuggestsWhatIsDueAndNotesWhatAwaitsInsurance)
{
    test::QuickActionsWorld w;
    w.addPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Kamali"));
    w.addLine(QStringLiteral("p1"), QStringLiteral("Charge"), 100);
    w.addSubmittedClaim(QStringLiteral("p1"), 30);
    w.addPatient(QStringLiteral("p2"), QStringLiteral("Omid"), QStringLiteral("Rahimi"));
    w.addLine(QStringLiteral("p2"), QStringLiteral("Payment"), 20);
    w.addSubmittedClaim(QStringLiteral("p2"), 30);

    const struct {
        const char *patient;
        QString suggested;
        bool noted;
    } rows[] = {
        {"p1", QStringLiteral("70"), true},
        {"p2", QString(), false},
    };
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    host.show();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.patient);
        auto paying = QuickActions::takePayment(&host, QString::fromLatin1(row.patient));
        PaymentDialog *dialog = openDialog<PaymentDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->amountField()->text(), row.suggested);
        if (row.noted) {
            EXPECT_TRUE(dialog->note().endsWith(QStringLiteral(" is awaiting insurance and is not included.")));
            EXPECT_TRUE(dialog->note().contains(QStringLiteral("30")));
            test::renderToPng(&host, QStringLiteral("payment_dialog_en"), QSize(1280, 800));
        } else {
            EXPECT_TRUE(dialog->note().isEmpty());
        }
        dialog->cancelButton()->click();
        EXPECT_FALSE(test::run(std::move(paying)));
    }
}

TEST(QuickActions, PaymentIsStoredQueuedAndPushedWithItsReceipt)
{
    test::QuickActionsWorld w;
    w.usesCurrency(QStringLiteral("تومان"));
    w.addPatient(QStringLiteral("p1"), QStringLiteral("سارا"), QStringLiteral("کمالی"));
    w.addLine(QStringLiteral("p1"), QStringLiteral("Charge"), 500);
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    host.show();

    auto paying = QuickActions::takePayment(&host, QStringLiteral("p1"));
    PaymentDialog *dialog = openDialog<PaymentDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    // an Arabic-script symbol follows the amount
    const QStringList affixes = [&] {
        QStringList out;
        for (QLabel *l : dialog->amountField()->fieldBox()->findChildren<QLabel *>())
            out << l->text();
        return out;
    }();
    EXPECT_TRUE(affixes.contains(QStringLiteral(" تومان")));
    test::renderToPng(&host, QStringLiteral("payment_dialog_fa"), QSize(1280, 800));

    for (const QString &bad : {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("abc")}) {
        enterAmount(dialog, bad);
        EXPECT_EQ(dialog->amountField()->error(), QStringLiteral("یک مبلغ معتبر وارد کنید")) << bad.toStdString();
        EXPECT_EQ(ModalLayer::of(&host).top(), dialog);
    }
    ASSERT_TRUE(w.device.settle());
    w.device.holdPushes = true; // the write's own cycle must not send the row before it is looked for
    enterAmount(dialog, QStringLiteral("۱۲۰"));
    const QDateTime saved = QDateTime::currentDateTime();
    ASSERT_TRUE(test::run(std::move(paying)));

    const auto lines = test::run(w.ledger->getLedgerForPatient(QStringLiteral("p1")));
    const auto payment =
        std::find_if(lines.begin(), lines.end(), [](const LedgerEntry &e) { return e.type == "Payment"; });
    ASSERT_NE(payment, lines.end());
    EXPECT_EQ(payment->amount, 120);
    EXPECT_EQ(QUuid::fromString(payment->id).version(), QUuid::Random);
    EXPECT_TRUE(payment->description.isEmpty());
    EXPECT_LE(std::abs(payment->date.secsTo(saved)), 5);
    EXPECT_EQ(
        static_cast<int>(test::run(w.device.db->query(QStringLiteral("SELECT 1 FROM outbox_entries WHERE "
                                                                     "remote_table = 'ledger_entries' AND row_id = ?"),
                                                      {payment->id}))
                             .size()),
        1);
    w.device.holdPushes = false;

    EXPECT_EQ(noticeText(&host), QStringLiteral("پرداخت ثبت شد"));
    EXPECT_EQ(noticeDuration(&host), 6000);
    ASSERT_NE(AppNotice::current(&host)->actionButton(), nullptr);
    EXPECT_EQ(AppNotice::current(&host)->actionButton()->text(), QStringLiteral("چاپ رسید"));
    AppNotice::current(&host)->actionButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !w.opener.opened.isEmpty(); }, 20000));
    EXPECT_TRUE(w.opener.opened.first().endsWith(QStringLiteral(".pdf")));

    ASSERT_TRUE(w.device.settle());
    const QJsonObject server = test::serverRow(w.world, QStringLiteral("ledger_entries"), payment->id);
    EXPECT_EQ(server.value(QStringLiteral("type")).toString(), QStringLiteral("Payment"));
    EXPECT_EQ(server.value(QStringLiteral("amount")).toDouble(), 120);
}

TEST(QuickActions, FailedReceiptSaysSoAndThePaymentStays)
{
    test::QuickActionsWorld w;
    w.folders.downloadsFolder.reset(); // nowhere to write the file
    w.addPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Kamali"));
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    host.show();
    auto paying = QuickActions::takePayment(&host, QStringLiteral("p1"));
    PaymentDialog *dialog = openDialog<PaymentDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->amountField()->text().isEmpty());
    enterAmount(dialog, QStringLiteral("45.5"));
    ASSERT_TRUE(test::run(std::move(paying)));
    AppNotice::current(&host)->actionButton()->click();
    EXPECT_TRUE(test::waitUntil([&] { return noticeText(&host) == QStringLiteral("Export failed"); }, 20000));
    EXPECT_TRUE(w.opener.opened.isEmpty());
    EXPECT_EQ(test::run(w.ledger->getPatientBalance(QStringLiteral("p1"))), -45.5);
}

TEST(QuickActions, VisitChangesNeedTheSchedulingRight)
{
    test::QuickActionsWorld w;
    w.addPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Kamali"));
    const QString visit = w.addAppointment(QStringLiteral("p1"));
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    host.show();

    *w.signedIn.member = test::memberWith(w.world.clinicId, {Capability::schedulingWrite});
    ASSERT_TRUE(w.device.settle());
    w.device.holdPushes = true; // nothing leaves the outbox while it is counted
    const int queued = w.outboxCount();
    const QString refused = QStringLiteral(
        "Your role can see the schedule but not change it. Ask an owner or manager to book, move or cancel.");
    EXPECT_FALSE(test::run(QuickActions::markNoShow(&host, visit)));
    EXPECT_EQ(noticeText(&host), refused);
    EXPECT_FALSE(test::run(QuickActions::confirmAppointment(&host, visit)));
    EXPECT_EQ(noticeText(&host), refused);
    EXPECT_EQ(w.outboxCount(), queued);
    w.device.holdPushes = false;

    *w.signedIn.member = test::memberWith(w.world.clinicId);
    EXPECT_TRUE(test::run(QuickActions::confirmAppointment(&host, visit)));
    EXPECT_EQ(noticeText(&host), QStringLiteral("Appointment confirmed"));
    EXPECT_TRUE(test::run(QuickActions::markNoShow(&host, visit)));
    EXPECT_EQ(noticeText(&host), QStringLiteral("Marked as no-show"));
    const auto stored = test::run(w.appointments->getAppointmentsForPatient(QStringLiteral("p1")));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].visitStatus, QStringLiteral("no_show"));
    EXPECT_EQ(stored[0].confirmationStatus, QStringLiteral("confirmed"));
}

TEST(QuickActions, BookingOpensTheFormOnlyForThoseWhoMayBook)
{
    test::SignedInFixture signedIn;
    auto form = std::make_shared<FakeForm>();
    sl().setAllowReassignment(true);
    sl().registerSingleton<AppointmentFormLauncher>(form);
    test::PageHost host(QStringLiteral("en"));
    host.show();

    *signedIn.member = test::memberWith(QStringLiteral("clinic-1"), {Capability::schedulingWrite});
    ASSERT_EQ(BookGate::refusal(), BookRefusal::notAllowed);
    EXPECT_FALSE(test::run(QuickActions::book(&host, QStringLiteral("p1"))));
    EXPECT_EQ(noticeText(&host), QStringLiteral("Your role can't book appointments. Ask an owner or manager."));
    EXPECT_TRUE(form->opened.isEmpty());
    bool ran = false;
    BookGate::guard(&host, [&] { ran = true; });
    EXPECT_FALSE(ran);

    *signedIn.member = test::memberWith(QStringLiteral("clinic-1"));
    EXPECT_EQ(BookGate::refusal(), std::nullopt);
    EXPECT_FALSE(test::run(QuickActions::book(&host, QStringLiteral("p1"), std::nullopt, QStringLiteral("cleaning"))));
    form->saves = true;
    EXPECT_TRUE(test::run(QuickActions::book(&host, QStringLiteral("p2"))));
    EXPECT_EQ(form->opened, (QStringList{"p1|cleaning", "p2|"}));
    BookGate::guard(&host, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(BookGate::message(*lookupAppLocalizations(QLocale(QStringLiteral("fa"))), BookRefusal::notAllowed),
              QStringLiteral("نقش شما اجازهٔ ثبت نوبت ندارد. از مالک یا مدیر مطب بخواهید."));
}
