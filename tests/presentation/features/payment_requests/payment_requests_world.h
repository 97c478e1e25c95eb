#pragma once

#include "data/local/config/clinic_config.h"
#include "data/repositories/billing_store_fixture.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/request_ledger_lines.h"
#include "presentation/features/payment_requests/bloc/payment_requests_cubit.h"
#include "support/test_env.h"

#include <QUuid>

#include <chrono>

namespace orvik::test {

// The request store with a switch that makes its next saves fail, as a write cut between two stores.
class CuttableRequests final : public PaymentRequestRepository {
public:
    explicit CuttableRequests(std::shared_ptr<PaymentRequestRepository> inner) : inner_(std::move(inner)) { }
    bool failSaves = false;
    int clashingDraws = 0; // referencesInUse answers with the references of the next ids drawn
    QStringList drawn;

    QCoro::Task<std::optional<PaymentRequest>> getById(QString id) override { return inner_->getById(id); }
    QCoro::Task<QList<PaymentRequest>> getForPatient(QString id) override { return inner_->getForPatient(id); }
    Stream<QList<PaymentRequest>> watchForPatient(QString id) override { return inner_->watchForPatient(id); }
    QCoro::Task<QSet<QString>> referencesInUse() override
    {
        auto reading = inner_->referencesInUse();
        QSet<QString> used = co_await std::move(reading);
        for (const QString &id : std::as_const(drawn))
            used.insert(paymentReference(id));
        co_return used;
    }
    QCoro::Task<> save(PaymentRequest request) override
    {
        if (failSaves)
            throw AppException(QStringLiteral("request write cut"));
        auto saving = inner_->save(std::move(request));
        co_await std::move(saving);
    }
    QCoro::Task<> markEmailed(QString id, QDateTime at) override { return inner_->markEmailed(id, at); }
    QCoro::Task<> deleteRequest(QString id) override { return inner_->deleteRequest(id); }

private:
    std::shared_ptr<PaymentRequestRepository> inner_;
};

// One patient, "Sara Karimi" (p1, with an e-mail address), over the real billing and patient stores of
// one fresh database; currency "ریال" after the amount; the holder's clock is the world's fake clock.
struct PaymentRequestsWorld : BillingStoreWorld {
    std::shared_ptr<OfflinePatientRepository> patients = OfflinePatientRepository::create(db, *engine, session);
    std::shared_ptr<CuttableRequests> cutRequests = std::make_shared<CuttableRequests>(requests);
    ClinicConfig config{session};
    QStringList uuids; // drawn first, before random ones
    // The e-mail service: answers with `emailAnswer`, or never while `emailSilent`.
    bool emailAnswer = true;
    bool emailSilent = false;
    QList<QPair<QString, json::Object>> emails; // subject, values
    QStringList emailedTo;

    PaymentRequestsWorld()
    {
        config.currencySymbol = QStringLiteral("ریال");
        seedPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Karimi"),
                    QStringLiteral("sara@example.com"));
    }

    void seedPatient(const QString &id, const QString &first, const QString &last, const QString &email,
                     const QString &status = QStringLiteral("active"))
    {
        seed(QStringLiteral("INSERT INTO patients (id, first_name, last_name, phone_number, email, status, clinic_id, "
                            "created_at, updated_at, deleted) VALUES (?, ?, ?, '09120000000', ?, ?, 'c1', "
                            "1767225600, 1767225600, 0)"),
             {id, first, last, email.isEmpty() ? QVariant() : QVariant(email), status}, QStringLiteral("patients"));
    }

    PaymentRequestsActions actions()
    {
        PaymentRequestsActions a;
        a.requests = cutRequests;
        auto p = patients;
        a.patient = [p](QString id) { return p->getPatientById(std::move(id)); };
        auto c = claims;
        a.claims = [c](QString id) { return c->getClaimsForPatient(std::move(id)); };
        auto database = db;
        a.requestLines = [database](QString id) { return request_ledger::linesOf(*database, std::move(id)); };
        a.watchRequestLines = [database](QString id) {
            return request_ledger::watchLinesOf(*database, std::move(id));
        };
        auto l = ledger;
        a.balance = [l](QString id) { return l->getPatientBalance(std::move(id)); };
        a.wholeLedger = [l](QString id) { return l->getLedgerForPatient(std::move(id)); };
        a.addLedgerEntry = [l](LedgerEntry e) { return l->addLedgerEntry(std::move(e)); };
        a.voidLedgerEntry = [l](QString id) { return l->deleteLedgerEntry(std::move(id)); };
        a.sendEmail = [this](QString subject, json::Object values, QString to) -> QCoro::Task<bool> {
            emails.append({subject, values});
            emailedTo << to;
            if (emailSilent)
                co_await clock.sleep(std::chrono::hours(1));
            co_return emailAnswer;
        };
        a.newUuid = [this] {
            if (!uuids.isEmpty())
                return uuids.takeFirst();
            return QUuid::createUuid().toString(QUuid::WithoutBraces);
        };
        a.clock = &clock;
        a.isAdmin = [this] { return session.isAdmin(); };
        a.defaultLocale = [this] { return config.defaultLocale; };
        a.isolatedMoney = [this](bool fa, double amount) { return config.isolatedMoney(fa, amount); };
        return a;
    }

    void as(UserRole role) { session.role = role; }
    QString faMoney(double amount) { return config.money(true, amount); }

    // Every live line of the patient, by id, as "id amount".
    QStringList ledgerLines(const QString &patientId = QStringLiteral("p1"))
    {
        QStringList out;
        for (const LedgerEntry &e : run(ledger->getLedgerForPatient(patientId)))
            out << QStringLiteral("%1 %2").arg(e.id).arg(e.amount, 0, 'f', 0);
        out.sort();
        return out;
    }
    QStringList voidedIds()
    {
        QStringList out;
        for (const auto &row : run(db->query(QStringLiteral("SELECT id FROM ledger_entries WHERE deleted = 1"))).rows)
            out << row[0].toString();
        out.sort();
        return out;
    }
    void charge(const QString &id, double amount, const QDateTime &at)
    {
        LedgerEntry e;
        e.id = id;
        e.patientId = QStringLiteral("p1");
        e.type = QStringLiteral("Charge");
        e.amount = amount;
        e.date = at;
        e.description = QStringLiteral("Crown");
        run(ledger->addLedgerEntry(e));
    }
    PaymentRequest pendingRequest(const QString &id, double amount, const QString &note = {},
                                  const QString &patientId = QStringLiteral("p1"))
    {
        PaymentRequest r;
        r.id = id;
        r.patientId = patientId;
        r.amount = amount;
        r.reference = paymentReference(id);
        r.note = note;
        r.status = PaymentRequestStatus::pending;
        r.createdAt = clock.now().toLocalTime();
        run(requests->save(r));
        return r;
    }
};

} // namespace orvik::test
