// In the real window: the receptionist opens a patient's ledger from the record's balance figure, adds a charge,
// takes a payment through "Take payment" and reverses it by keyboard; the rows reach the stand-in.
#include "journey/journey_driver.h"
#include "journey/standin_rows.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

const QString kLedgerFirst = QStringLiteral("Parisa");
const QString kLedgerLast = QStringLiteral("Ledgerwood");

QJsonObject ledgerRow(Journey &journey, const std::function<bool(const QJsonObject &)> &matches)
{
    for (const auto &value : journey.serverRows(QStringLiteral("ledger_entries"))) {
        const QJsonObject row = value.toObject();
        if (matches(row))
            return row;
    }
    return {};
}

} // namespace

TEST(LedgerJourney, TheReceptionistChargesTakesAPaymentAndReversesIt)
{
    Journey reception(JourneyOptions::shell());
    ASSERT_TRUE(reception.started()) << reception.failure().toStdString();
    auto owner = reception.client(Journey::demoEmail(QStringLiteral("owner")), reception.password(QStringLiteral("owner")));
    const QJsonArray members = orvik::test::run(owner->from(QStringLiteral("clinic_members")).select().get());
    ASSERT_FALSE(members.isEmpty());
    const QString clinicId = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    const QString patientId = orvik::test::newId();
    const QString now = orvik::test::utc(QDateTime::currentDateTime());
    orvik::test::put(*owner, QStringLiteral("patients"),
                     {{QStringLiteral("id"), patientId}, {QStringLiteral("first_name"), kLedgerFirst},
                      {QStringLiteral("last_name"), kLedgerLast}, {QStringLiteral("phone_number"), QStringLiteral("09121112233")},
                      {QStringLiteral("status"), QStringLiteral("active")}, {QStringLiteral("created_at"), now},
                      {QStringLiteral("clinic_id"), clinicId}, {QStringLiteral("updated_at"), now}});

    ASSERT_TRUE(reception.signIn(QStringLiteral("reception"))) << reception.location().toStdString();
    ASSERT_TRUE(reception.waitForLocation(QStringLiteral("/home"), 30000)) << reception.location().toStdString();
    for (int attempt = 0; attempt < 3 && !reception.waitForLocation(QStringLiteral("/patients"), 5000); ++attempt)
        reception.click(QStringLiteral("railItem:/patients"));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return reception.find(QStringLiteral("patients:list")).text.contains(kLedgerFirst); }, 60000));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (reception.find(QStringLiteral("profileHeader:name")).visible)
                return true;
            if (reception.find(QStringLiteral("patientSearchField")).text != kLedgerLast)
                reception.fill(QStringLiteral("patientSearchField"), kLedgerLast);
            for (int step = 0; step < 30 && !reception.find(QStringLiteral("patients:list")).focused; ++step)
                reception.press(QStringLiteral("Tab"));
            reception.press(QStringLiteral("Return"));
            return reception.waitFor(QStringLiteral("profileHeader:name"), 5000);
        },
        30000));

    // the way in: the record's balance figure
    const QString ledger = QStringLiteral("/patients/%1/ledger").arg(patientId);
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            reception.click(QStringLiteral("profileFigure:0"));
            return reception.waitForLocation(ledger, 5000);
        },
        30000))
        << reception.location().toStdString();
    ASSERT_TRUE(reception.waitFor(QStringLiteral("ledger:add")));

    ASSERT_TRUE(reception.click(QStringLiteral("ledger:add")));
    ASSERT_TRUE(reception.waitFor(QStringLiteral("ledger:entryDialog")));
    ASSERT_TRUE(reception.click(QStringLiteral("ledger:kind:charge")));
    ASSERT_TRUE(reception.fill(QStringLiteral("ledgerAmountField"), QStringLiteral("1250000")));
    ASSERT_TRUE(reception.fill(QStringLiteral("ledgerDescriptionField"), QStringLiteral("Crown 16")));
    reception.screenshot(QStringLiteral("ledger_dialog_charge"));
    ASSERT_TRUE(reception.click(QStringLiteral("ledger:save")));
    ASSERT_TRUE(reception.waitUntilGone(QStringLiteral("ledger:entryDialog")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            return !ledgerRow(reception, [&](const QJsonObject &r) {
                        return r.value(QStringLiteral("patient_id")).toString() == patientId
                            && r.value(QStringLiteral("type")).toString() == QStringLiteral("Charge")
                            && r.value(QStringLiteral("amount")).toDouble() == 1250000;
                    }).isEmpty();
        },
        60000));

    // "Take payment"
    ASSERT_TRUE(reception.click(QStringLiteral("ledger:takePayment")));
    ASSERT_TRUE(reception.waitFor(QStringLiteral("paymentDialog")));
    ASSERT_TRUE(reception.fill(QStringLiteral("amountField"), QStringLiteral("500000")));
    ASSERT_TRUE(reception.click(QStringLiteral("saveButton")));
    ASSERT_TRUE(reception.waitUntilGone(QStringLiteral("paymentDialog")));
    QJsonObject payment;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            payment = ledgerRow(reception, [&](const QJsonObject &r) {
                return r.value(QStringLiteral("patient_id")).toString() == patientId
                    && r.value(QStringLiteral("type")).toString() == QStringLiteral("Payment")
                    && r.value(QStringLiteral("amount")).toDouble() == 500000;
            });
            return !payment.isEmpty();
        },
        60000));
    reception.screenshot(QStringLiteral("ledger_after_payment"));

    // the newest line is the payment: opened by keyboard and reversed
    const QString paymentId = payment.value(QStringLiteral("id")).toString();
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (reception.find(QStringLiteral("ledger:sheet")).visible)
                return true;
            for (int step = 0; step < 30 && !reception.find(QStringLiteral("ledger:list")).focused; ++step)
                reception.press(QStringLiteral("Tab"));
            reception.press(QStringLiteral("Home"));
            reception.press(QStringLiteral("Return"));
            return reception.waitFor(QStringLiteral("ledger:sheet"), 5000);
        },
        30000));
    ASSERT_TRUE(orvik::test::waitUntil([&] {
        return reception.find(QStringLiteral("ledger:sheet:kind")).text == QStringLiteral("Payment");
    }, 5000)) << reception.find(QStringLiteral("ledger:sheet:kind")).text.toStdString();
    ASSERT_TRUE(reception.click(QStringLiteral("ledger:sheet:correct")));
    ASSERT_TRUE(reception.waitFor(QStringLiteral("ledger:confirm")));
    reception.screenshot(QStringLiteral("ledger_confirm_reverse"));
    ASSERT_TRUE(reception.click(QStringLiteral("ledger:confirm:ok")));
    EXPECT_TRUE(orvik::test::waitUntil(
        [&] {
            const QJsonObject rev = ledgerRow(reception, [&](const QJsonObject &r) {
                return r.value(QStringLiteral("id")).toString() == QStringLiteral("rev-") + paymentId;
            });
            return !rev.isEmpty() && rev.value(QStringLiteral("amount")).toDouble() == -500000;
        },
        60000));
    EXPECT_TRUE(orvik::test::waitUntil(
        [&] { return reception.find(QStringLiteral("ledger:balance")).text.contains(QStringLiteral("1,250,000")); },
        30000))
        << reception.find(QStringLiteral("ledger:balance")).text.toStdString();
    reception.screenshot(QStringLiteral("ledger_after_reversal"));
}
