// In the real window: the receptionist opens a patient's payment requests from the record's tile, creates a
// request with the keyboard, e-mails it and marks 3,000,000 of its 5,000,000 received; the request and its ledger
// payment reach the stand-in, and the owner's device shows the card partly paid. The owner's undo there voids the
// payment, and the receptionist's page shows the request pending again.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include "data/datasources/remote/supabase_client.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

const QString kFirst = QStringLiteral("Parisa");
const QString kLast = QStringLiteral("Rahimi");

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A patient with an e-mail address and a charge of 5,000,000, written by the owner's other device.
QString seedPatient(Journey &journey)
{
    const auto client = journey.client(Journey::demoEmail(QStringLiteral("owner")), journey.password(QStringLiteral("owner")));
    const QJsonArray members = orvik::test::run(client->from(QStringLiteral("clinic_members")).select().get());
    if (members.isEmpty())
        return {};
    const QString clinicId = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    const auto insert = [&](const QString &table, QJsonObject row) {
        row.insert(QStringLiteral("clinic_id"), clinicId);
        row.insert(QStringLiteral("updated_at"), nowText());
        orvik::test::run(client->from(table).insert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    };
    const QString id = uuid();
    insert(QStringLiteral("patients"), {{QStringLiteral("id"), id},
                                        {QStringLiteral("first_name"), kFirst},
                                        {QStringLiteral("last_name"), kLast},
                                        {QStringLiteral("phone_number"), QStringLiteral("09125556677")},
                                        {QStringLiteral("email"), QStringLiteral("parisa@example.com")},
                                        {QStringLiteral("status"), QStringLiteral("active")},
                                        {QStringLiteral("created_at"), nowText()}});
    insert(QStringLiteral("ledger_entries"), {{QStringLiteral("id"), uuid()},
                                              {QStringLiteral("patient_id"), id},
                                              {QStringLiteral("type"), QStringLiteral("Charge")},
                                              {QStringLiteral("amount"), 5000000},
                                              {QStringLiteral("date"), nowText()},
                                              {QStringLiteral("description"), QStringLiteral("Crown")},
                                              {QStringLiteral("deleted"), false}});
    return id;
}

bool openPatient(Journey &journey)
{
    for (int attempt = 0; attempt < 3 && !journey.waitForLocation(QStringLiteral("/patients"), 5000); ++attempt)
        journey.click(QStringLiteral("railItem:/patients"));
    if (!journey.waitFor(QStringLiteral("patients:search")))
        return false;
    if (!orvik::test::waitUntil([&] { return journey.find(QStringLiteral("patients:list")).text.contains(kFirst); },
                                60000))
        return false;
    return orvik::test::waitUntil(
        [&] {
            if (journey.find(QStringLiteral("profileHeader:name")).visible)
                return true;
            if (journey.find(QStringLiteral("patientSearchField")).text != kLast)
                journey.fill(QStringLiteral("patientSearchField"), kLast);
            for (int step = 0; step < 30 && !journey.find(QStringLiteral("patients:list")).focused; ++step)
                journey.press(QStringLiteral("Tab"));
            journey.press(QStringLiteral("Return"));
            return journey.waitFor(QStringLiteral("profileHeader:name"), 5000);
        },
        30000);
}

bool openRequests(Journey &journey)
{
    if (!openPatient(journey)) {
        ADD_FAILURE() << "the patient did not open";
        journey.screenshot(QStringLiteral("payment_requests_no_patient"));
        return false;
    }
    if (!journey.waitFor(QStringLiteral("profileTile:patients.paymentRequests"), 20000)) {
        ADD_FAILURE() << "no payment requests tile";
        journey.screenshot(QStringLiteral("payment_requests_no_tile"));
        return false;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        // the administrative tiles lie below the fold of the record: the wheel over the record brings them up
        for (int step = 0; step < 10 && journey.find(QStringLiteral("profileTile:patients.paymentRequests")).rect.bottom() > 700;
             ++step)
            journey.scroll(QStringLiteral("patientProfile:single"), 5);
        journey.click(QStringLiteral("profileTile:patients.paymentRequests"));
        if (journey.waitFor(QStringLiteral("requests:new"), 10000))
            return true;
    }
    ADD_FAILURE() << "the page did not open from the tile at " << journey.location().toStdString();
    journey.screenshot(QStringLiteral("payment_requests_no_page"));
    return false;
}

QJsonObject rowWith(const QJsonArray &rows, const QString &key, const QString &value)
{
    for (const auto &row : rows)
        if (row.toObject().value(key).toString() == value)
            return row.toObject();
    return {};
}

// An item of a card's menu: 0 e-mail, 1 mark received, 2 receipt, 3 undo received, 4 cancel, 5 delete.
bool chooseFromMenu(Journey &journey, const QString &reference, int item)
{
    const QString action = QStringLiteral("requests:action:%1").arg(item);
    return journey.click(QStringLiteral("requests:menu:") + reference) && journey.waitFor(action, 5000)
        && journey.click(action);
}

} // namespace

TEST(PaymentRequestsJourney, AReceiptReachesTheOwnerAndTheOwnersUndoComesBack)
{
    Journey reception(JourneyOptions::shell());
    ASSERT_TRUE(reception.started()) << reception.failure().toStdString();
    const QString patientId = seedPatient(reception);
    ASSERT_FALSE(patientId.isEmpty());
    ASSERT_TRUE(reception.signIn(QStringLiteral("reception"))) << reception.location().toStdString();
    ASSERT_TRUE(reception.waitForLocation(QStringLiteral("/home"), 30000)) << reception.location().toStdString();
    ASSERT_TRUE(openRequests(reception)) << reception.location().toStdString();
    ASSERT_TRUE(reception.waitForLocation(QStringLiteral("/patients/") + patientId + QStringLiteral("/payment-requests")));

    // a new request by keyboard: the proposed 5,000,000 stands, Tab to the purpose, Return creates it
    ASSERT_TRUE(reception.click(QStringLiteral("requests:new")));
    ASSERT_TRUE(reception.waitFor(QStringLiteral("requests:dialog:amount")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return reception.find(QStringLiteral("requests:dialog:amountField")).text == QStringLiteral("5000000"); },
        10000))
        << reception.find(QStringLiteral("requests:dialog:amountField")).text.toStdString();
    reception.press(QStringLiteral("Tab"));
    reception.type(QStringLiteral("Crown 16"));
    reception.press(QStringLiteral("Return"));
    ASSERT_TRUE(reception.waitUntilGone(QStringLiteral("requests:dialog:amount")));
    QJsonObject request;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            request = rowWith(reception.serverRows(QStringLiteral("payment_requests")), QStringLiteral("patient_id"),
                              patientId);
            return !request.isEmpty();
        },
        60000));
    const QString requestId = request.value(QStringLiteral("id")).toString();
    const QString reference = request.value(QStringLiteral("reference")).toString();
    EXPECT_EQ(reference, QStringLiteral("PR-") + requestId.left(6).toUpper());
    EXPECT_EQ(request.value(QStringLiteral("note")).toString(), QStringLiteral("Crown 16"));
    ASSERT_TRUE(reception.waitFor(QStringLiteral("requests:card:") + reference));

    // e-mail it
    ASSERT_TRUE(chooseFromMenu(reception, reference, 0));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            return !rowWith(reception.serverRows(QStringLiteral("payment_requests")), QStringLiteral("id"), requestId)
                        .value(QStringLiteral("emailed_at"))
                        .toString()
                        .isEmpty();
        },
        60000));

    // mark 3,000,000 received
    ASSERT_TRUE(orvik::test::waitUntil([&] { return reception.find(QStringLiteral("requests:menu:") + reference).visible; }, 20000));
    ASSERT_TRUE(chooseFromMenu(reception, reference, 1));
    ASSERT_TRUE(reception.waitFor(QStringLiteral("requests:dialog:mark")));
    ASSERT_TRUE(reception.fill(QStringLiteral("requests:dialog:amountField"), QStringLiteral("3000000")));
    ASSERT_TRUE(reception.click(QStringLiteral("requests:dialog:mark")));
    ASSERT_TRUE(reception.waitUntilGone(QStringLiteral("requests:dialog:mark")));
    const QString paymentId = QStringLiteral("pr-") + requestId;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return !rowWith(reception.serverRows(QStringLiteral("ledger_entries")), QStringLiteral("id"), paymentId).isEmpty(); },
        60000));
    const QJsonObject payment = rowWith(reception.serverRows(QStringLiteral("ledger_entries")), QStringLiteral("id"), paymentId);
    EXPECT_EQ(payment.value(QStringLiteral("amount")).toDouble(), 3000000);
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            return rowWith(reception.serverRows(QStringLiteral("payment_requests")), QStringLiteral("id"), requestId)
                       .value(QStringLiteral("status"))
                       .toString()
                == QStringLiteral("paid");
        },
        60000));
    reception.screenshot(QStringLiteral("payment_requests_reception"));

    // the owner's device shows it partly paid (the demo clinic writes dollars) and takes it back
    JourneyOptions ownerOptions = JourneyOptions::shell();
    ownerOptions.standinOf = &reception;
    ownerOptions.machineId = "4e2a9c7b1d3f5a6b8c0d2e4f6a8b0c1d";
    Journey owner(ownerOptions);
    ASSERT_TRUE(owner.started()) << owner.failure().toStdString();
    ASSERT_TRUE(owner.signIn(QStringLiteral("owner"))) << owner.location().toStdString();
    ASSERT_TRUE(owner.waitForLocation(QStringLiteral("/home"), 30000)) << owner.location().toStdString();
    ASSERT_TRUE(openRequests(owner)) << owner.location().toStdString();
    const QString card = QStringLiteral("requests:card:") + reference;
    ASSERT_TRUE(owner.waitFor(card, 60000));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            for (const auto &w : owner.findAll(QStringLiteral("requestPaid")))
                if (w.visible && w.text == QStringLiteral("Paid $3,000,000 of $5,000,000"))
                    return true;
            return false;
        },
        60000));
    owner.screenshot(QStringLiteral("payment_requests_owner"));
    // undo received, then the confirmation
    ASSERT_TRUE(chooseFromMenu(owner, reference, 3));
    ASSERT_TRUE(owner.waitFor(QStringLiteral("requests:dialog:undoConfirm")));
    ASSERT_TRUE(owner.click(QStringLiteral("requests:dialog:undoConfirm")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            return rowWith(reception.serverRows(QStringLiteral("ledger_entries")), QStringLiteral("id"), paymentId)
                .value(QStringLiteral("deleted"))
                .toBool();
        },
        60000));

    // back on the receptionist's page the request is pending and its payment gone
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            for (const auto &w : reception.findAll(QStringLiteral("requestStatus")))
                if (w.visible && w.accessibleName == QStringLiteral("Pending"))
                    return true;
            return false;
        },
        90000));
    reception.screenshot(QStringLiteral("payment_requests_reception_after_undo"));
}
