// A patient's pre-visit intake attached on two devices of one clinic becomes one intake form everywhere.
#include "data/repositories/offline_intake_form_repository.h"
#include "data/repositories/offline_pending_intake_repository.h"
#include "domain/forms/form_filling.h"
#include "standin_device_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct Client : test::StandinDevice {
    std::shared_ptr<OfflineIntakeFormRepository> intakes;
    std::shared_ptr<OfflinePendingIntakeRepository> pending;

    Client(test::SyncWorld &w, const QString &file) : StandinDevice(w, QStringLiteral("owner"), file)
    {
        intakes = OfflineIntakeFormRepository::create(db, *engine, session);
        pending = OfflinePendingIntakeRepository::create(db, *engine, session);
    }

    // The intake page's steps: still waiting, no intake under the derived id yet, save it completed, mark it.
    void attach(const QString &patientId, const QString &pendingId)
    {
        const QList<PendingIntake> waiting = test::run(pending->getPendingForPatient(patientId));
        const auto it = std::find_if(waiting.begin(), waiting.end(), [&](const PendingIntake &p) { return p.id == pendingId; });
        ASSERT_NE(it, waiting.end());
        const QString id = IntakeForm::idForPending(pendingId);
        if (!test::run(intakes->getFormById(id)))
            test::run(intakes->saveForm(intakeFormFromPending(*it, id, QDateTime::currentDateTime())));
        test::run(pending->markAttached(pendingId));
    }
};

} // namespace

TEST(PendingIntakeAttach, AttachingOnTwoDevicesLeavesOneIntakeEverywhere)
{
    test::SyncWorld w;
    Client a(w, QStringLiteral("a.db"));
    Client b(w, QStringLiteral("b.db"));
    test::run(w.client->from(QStringLiteral("pending_intakes"))
                  .upsert(QJsonDocument(QJsonObject{{"id", "pi-7"},
                                                    {"patient_id", "p1"},
                                                    {"chief_complaint", "Swelling"},
                                                    {"conditions_json", "[\"asthma\"]"},
                                                    {"allergies", "latex"},
                                                    {"submitted_at", "2026-03-01T07:00:00.000Z"},
                                                    {"attached", false},
                                                    {"clinic_id", w.clinicId},
                                                    {"deleted", false}})
                              .toJson(QJsonDocument::Compact)));
    a.sync();
    b.sync();

    // Both devices attach before either hears of the other.
    a.attach(QStringLiteral("p1"), QStringLiteral("pi-7"));
    b.attach(QStringLiteral("p1"), QStringLiteral("pi-7"));
    ASSERT_TRUE(a.settle());
    ASSERT_TRUE(b.settle());
    a.sync();
    b.sync();

    QStringList serverIds;
    for (const auto &v : w.serverRows(QStringLiteral("intake_forms")))
        serverIds.append(v.toObject().value(QStringLiteral("id")).toString());
    EXPECT_EQ(serverIds, QStringList{QStringLiteral("intake-pi-7")});
    for (Client *c : {&a, &b}) {
        const QList<IntakeForm> forms = test::run(c->intakes->getFormsForPatient(QStringLiteral("p1")));
        ASSERT_EQ(forms.size(), 1);
        EXPECT_EQ(forms[0].id, QStringLiteral("intake-pi-7"));
        EXPECT_EQ(forms[0].status, QStringLiteral("completed"));
        EXPECT_EQ(forms[0].allergies, QStringLiteral("latex"));
        EXPECT_EQ(forms[0].conditions, QStringList{QStringLiteral("asthma")});
        EXPECT_TRUE(test::run(c->pending->getPendingForPatient(QStringLiteral("p1"))).isEmpty());
    }
}
