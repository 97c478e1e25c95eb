#include "core/errors/refusals.h"
#include "core/logging/app_logger.h"
#include "data/repositories/patient_store_fixture.h"

#include <gtest/gtest.h>

#include <qcorotimer.h>

using namespace orvik;

namespace {

const QDateTime kCreated = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 250), Qt::UTC);

Patient fullPatient(const QString &id, const std::optional<QString> &family)
{
    Patient p;
    p.id = id;
    p.firstName = QStringLiteral("Sara");
    p.lastName = QStringLiteral("Rahimi");
    p.dateOfBirth = QDateTime(QDate(1990, 5, 4), QTime(10, 30, 0, 900), Qt::UTC);
    p.sex = QStringLiteral("female");
    p.phoneNumber = QStringLiteral("09121234567");
    p.email = QStringLiteral("sara@example.com");
    p.telegramHandle = QStringLiteral("@sara");
    p.familyId = family;
    p.medicalHistoryNotes = QStringLiteral("penicillin");
    p.status = QStringLiteral("Non-Patient");
    p.photoKey = QStringLiteral("k1");
    p.photoUrl = QStringLiteral("https://files.example/k1.png");
    p.nationalId = QStringLiteral("0012345678");
    p.preferredName = QStringLiteral("Sari");
    p.referralSource = QStringLiteral("friend");
    p.emergencyContactName = QStringLiteral("Omid");
    p.emergencyContactRelation = QStringLiteral("brother");
    p.emergencyContactPhone = QStringLiteral("09351112222");
    p.createdAt = kCreated;
    return p;
}

// The 22 keys every full payload of this patient carries, without family_id and updated_at.
QString fullKeys(const QString &familyPart)
{
    return QStringLiteral(
               R"({"id":"p1","first_name":"Sara","last_name":"Rahimi","date_of_birth":"1990-05-04T10:30:00.900Z",)"
               R"("sex":"female","phone_number":"09121234567","email":"sara@example.com","telegram_handle":"@sara",)")
        + familyPart
        + QStringLiteral(
               R"("medical_history_notes":"penicillin","status":"non_patient","photo_key":"k1",)"
               R"("photo_url":"https://files.example/k1.png","national_id":"0012345678","preferred_name":"Sari",)"
               R"("referral_source":"friend","emergency_contact_name":"Omid","emergency_contact_relation":"brother",)"
               R"("emergency_contact_phone":"09351112222","clinic_id":"c1","created_at":"2026-03-01T08:00:00.250Z",)"
               R"("deleted":false})");
}

// Lists compared as one text, so a failure shows them.
std::string lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

QStringList idsOf(const QList<Patient> &patients)
{
    QStringList out;
    for (const auto &p : patients)
        out << p.id;
    return out;
}

} // namespace

TEST(OfflinePatientRepository, Payloads)
{
    struct Case {
        const char *name;
        std::function<void(test::PatientStoreWorld &)> act;
        QStringList payloads; // without updated_at
    };
    const std::vector<Case> cases{
        {"a new patient without a family sends family_id null",
         [](auto &w) { test::run(w.patients->savePatient(fullPatient(QStringLiteral("p1"), std::nullopt))); },
         {fullKeys(QStringLiteral(R"("family_id":null,)"))}},
        {"a save that keeps the family sends no family_id",
         [](auto &w) {
             test::run(w.patients->savePatient(fullPatient(QStringLiteral("p1"), QStringLiteral("f1"))));
             test::run(w.patients->savePatient(fullPatient(QStringLiteral("p1"), QStringLiteral("f1"))));
         },
         {fullKeys(QStringLiteral(R"("family_id":"f1",)")), fullKeys(QString())}},
        {"a stored empty family equals none",
         [](auto &w) {
             test::run(w.patients->savePatient(fullPatient(QStringLiteral("p1"), QString())));
             test::run(w.patients->savePatient(fullPatient(QStringLiteral("p1"), std::nullopt)));
         },
         {fullKeys(QStringLiteral(R"("family_id":"",)")), fullKeys(QString())}},
        {"another family sends the new one",
         [](auto &w) {
             test::run(w.patients->savePatient(fullPatient(QStringLiteral("p1"), QStringLiteral("f1"))));
             test::run(w.patients->savePatient(fullPatient(QStringLiteral("p1"), QStringLiteral("f2"))));
         },
         {fullKeys(QStringLiteral(R"("family_id":"f1",)")), fullKeys(QStringLiteral(R"("family_id":"f2",)"))}},
        {"setStatus sends the stored row in whole seconds, without family_id, deleted as stored",
         [](auto &w) {
             w.seedPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Rahimi"), QStringLiteral("f1"),
                           true);
             test::run(w.patients->setStatus(QStringLiteral("p1"), QStringLiteral("nonpatient")));
             test::run(w.patients->setStatus(QStringLiteral("p1"), QStringLiteral("non-patient")));
             test::run(w.patients->setStatus(QStringLiteral("p1"), QStringLiteral("sleeping")));
             test::run(w.patients->setStatus(QStringLiteral("nobody"), QStringLiteral("active")));
         },
         {QStringLiteral(R"({"id":"p1","first_name":"Sara","last_name":"Rahimi","date_of_birth":null,"sex":null,)"
                         R"("phone_number":"09120000000","email":"x@example.com","telegram_handle":null,)"
                         R"("medical_history_notes":null,"status":"non_patient","photo_key":null,"photo_url":null,)"
                         R"("national_id":null,"preferred_name":null,"referral_source":null,"emergency_contact_name":null,)"
                         R"("emergency_contact_relation":null,"emergency_contact_phone":null,"clinic_id":"c1",)"
                         R"("created_at":"2026-01-01T00:00:00.000Z","deleted":true})"),
          QStringLiteral(R"({"id":"p1","first_name":"Sara","last_name":"Rahimi","date_of_birth":null,"sex":null,)"
                         R"("phone_number":"09120000000","email":"x@example.com","telegram_handle":null,)"
                         R"("medical_history_notes":null,"status":"non_patient","photo_key":null,"photo_url":null,)"
                         R"("national_id":null,"preferred_name":null,"referral_source":null,"emergency_contact_name":null,)"
                         R"("emergency_contact_relation":null,"emergency_contact_phone":null,"clinic_id":"c1",)"
                         R"("created_at":"2026-01-01T00:00:00.000Z","deleted":true})"),
          QStringLiteral(R"({"id":"p1","first_name":"Sara","last_name":"Rahimi","date_of_birth":null,"sex":null,)"
                         R"("phone_number":"09120000000","email":"x@example.com","telegram_handle":null,)"
                         R"("medical_history_notes":null,"status":"active","photo_key":null,"photo_url":null,)"
                         R"("national_id":null,"preferred_name":null,"referral_source":null,"emergency_contact_name":null,)"
                         R"("emergency_contact_relation":null,"emergency_contact_phone":null,"clinic_id":"c1",)"
                         R"("created_at":"2026-01-01T00:00:00.000Z","deleted":true})")}},
        {"deletePatient of a stored row and of an unknown id",
         [](auto &w) {
             w.seedPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Rahimi"), QStringLiteral("f1"));
             w.seedFamily(QStringLiteral("f1"), QStringLiteral("p1"));
             test::run(w.patients->deletePatient(QStringLiteral("p1")));
             test::run(w.patients->deletePatient(QStringLiteral("ghost")));
             EXPECT_EQ(w.headOf(QStringLiteral("f1")), QStringLiteral("p1")); // the family keeps its head
         },
         {QStringLiteral(R"({"id":"p1","first_name":"Sara","last_name":"Rahimi","clinic_id":"c1",)"
                         R"("created_at":"2026-01-01T00:00:00.000Z","deleted":true})"),
          QStringLiteral(R"({"id":"ghost","clinic_id":"c1","deleted":true})")}},
    };
    for (const auto &c : cases) {
        test::PatientStoreWorld w;
        c.act(w);
        EXPECT_EQ(lines(w.payloads(QStringLiteral("patients"))), lines(c.payloads)) << c.name;
    }
}

TEST(OfflinePatientRepository, WritesStampAndReviveRows)
{
    test::PatientStoreWorld w;
    test::run(w.patients->savePatient(fullPatient(QStringLiteral("p1"), std::nullopt)));
    // The local row keeps whole seconds; the status is stored normalised.
    auto row = w.patientRow(QStringLiteral("p1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dateTime(QStringLiteral("date_of_birth")).toUTC(),
              QDateTime(QDate(1990, 5, 4), QTime(10, 30), Qt::UTC));
    EXPECT_EQ(row->text(QStringLiteral("status")), QStringLiteral("non_patient"));

    test::run(w.patients->deletePatient(QStringLiteral("p1")));
    EXPECT_FALSE(test::run(w.patients->getPatientById(QStringLiteral("p1"))));
    test::run(w.patients->savePatient(fullPatient(QStringLiteral("p1"), std::nullopt)));
    EXPECT_TRUE(test::run(w.patients->getPatientById(QStringLiteral("p1"))));
    EXPECT_FALSE(w.patientRow(QStringLiteral("p1"))->boolean(QStringLiteral("deleted")));

    // An unknown id: setStatus writes and queues nothing.
    const int queued = w.outboxCount();
    test::run(w.patients->setStatus(QStringLiteral("nobody"), QStringLiteral("archived")));
    EXPECT_EQ(w.outboxCount(), queued);
    EXPECT_FALSE(w.patientRow(QStringLiteral("nobody")));

    // A refused device writes nothing.
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(test::run(w.patients->savePatient(fullPatient(QStringLiteral("p2"), std::nullopt))),
                 WriteBlockedException);
    EXPECT_THROW(test::run(w.patients->setStatus(QStringLiteral("p1"), QStringLiteral("archived"))),
                 WriteBlockedException);
    EXPECT_THROW(test::run(w.patients->deletePatient(QStringLiteral("p1"))), WriteBlockedException);
    EXPECT_EQ(w.outboxCount(), queued);
    EXPECT_FALSE(w.patientRow(QStringLiteral("p2")));
    EXPECT_EQ(w.patientRow(QStringLiteral("p1"))->text(QStringLiteral("status")), QStringLiteral("non_patient"));
}

TEST(OfflinePatientRepository, FamilyMovesAndHeads)
{
    // f1: head p1, members p1 p2 p3(deleted); f2: no head; fdel: deleted family with p5 as head.
    auto seeded = [](test::PatientStoreWorld &w) {
        w.seedFamily(QStringLiteral("f1"), QStringLiteral("p1"));
        w.seedFamily(QStringLiteral("f2"), std::nullopt);
        w.seedFamily(QStringLiteral("fdel"), QStringLiteral("p5"), true);
        w.seedPatient(QStringLiteral("p1"), QStringLiteral("A"), QStringLiteral("Head"), QStringLiteral("f1"));
        w.seedPatient(QStringLiteral("p2"), QStringLiteral("B"), QStringLiteral("Member"), QStringLiteral("f1"));
        w.seedPatient(QStringLiteral("p3"), QStringLiteral("C"), QStringLiteral("Gone"), QStringLiteral("f1"), true);
        w.seedPatient(QStringLiteral("p4"), QStringLiteral("D"), QStringLiteral("Lost"), QStringLiteral("fnone"));
        w.seedPatient(QStringLiteral("p5"), QStringLiteral("E"), QStringLiteral("Deleted family"),
                      QStringLiteral("fdel"));
        w.seedPatient(QStringLiteral("p6"), QStringLiteral("F"), QStringLiteral("Other"), QStringLiteral("f2"));
        w.seedPatient(QStringLiteral("p7"), QStringLiteral("G"), QStringLiteral("Gone"), std::nullopt, true);
    };
    const QString moveOfP1 = QStringLiteral(R"({"id":"p1","first_name":"A","last_name":"Head","clinic_id":"c1",)"
                                            R"("created_at":"2026-01-01T00:00:00.000Z","family_id":"f2"})");
    struct Case {
        const char *name;
        QString patient;
        std::optional<QString> target;
        std::optional<QString> proposal;
        std::optional<FamilyMove> expected; // none: refused
        std::optional<QString> headOfF1; // afterwards
        QStringList patientPayloads;
        QStringList familyPayloads;
    };
    const QString clearHead = QStringLiteral(R"({"id":"f1","head_of_household_patient_id":null,"clinic_id":"c1",)"
                                             R"("created_at":"2026-01-01T00:00:00.000Z"})");
    const std::vector<Case> cases{
        {"already in the target",
         QStringLiteral("p2"),
         QStringLiteral("f1"),
         std::nullopt,
         FamilyMove{QStringLiteral("p2"), QStringLiteral("f1"), QStringLiteral("f1"), false, std::nullopt},
         QStringLiteral("p1"),
         {},
         {}},
        {"patient deleted",
         QStringLiteral("p7"),
         QStringLiteral("f1"),
         std::nullopt,
         std::nullopt,
         QStringLiteral("p1"),
         {},
         {}},
        {"unknown patient",
         QStringLiteral("nobody"),
         QStringLiteral("f1"),
         std::nullopt,
         std::nullopt,
         QStringLiteral("p1"),
         {},
         {}},
        {"left family has no local row",
         QStringLiteral("p4"),
         QStringLiteral("f2"),
         std::nullopt,
         std::nullopt,
         QStringLiteral("p1"),
         {},
         {}},
        {"a deleted family does not stop the move",
         QStringLiteral("p5"),
         QString(),
         std::nullopt,
         FamilyMove{QStringLiteral("p5"), QStringLiteral("fdel"), std::nullopt, false, std::nullopt},
         QStringLiteral("p1"),
         {QStringLiteral(R"({"id":"p5","first_name":"E","last_name":"Deleted family","clinic_id":"c1",)"
                         R"("created_at":"2026-01-01T00:00:00.000Z","family_id":null})")},
         {}},
        {"a member moves, the head stays",
         QStringLiteral("p2"),
         QStringLiteral("f2"),
         QStringLiteral("p2"),
         FamilyMove{QStringLiteral("p2"), QStringLiteral("f1"), QStringLiteral("f2"), false, std::nullopt},
         QStringLiteral("p1"),
         {QStringLiteral(R"({"id":"p2","first_name":"B","last_name":"Member","clinic_id":"c1",)"
                         R"("created_at":"2026-01-01T00:00:00.000Z","family_id":"f2"})")},
         {}},
        {"the head moves, a live member takes over",
         QStringLiteral("p1"),
         QStringLiteral("f2"),
         QStringLiteral("p2"),
         FamilyMove{QStringLiteral("p1"), QStringLiteral("f1"), QStringLiteral("f2"), true, QStringLiteral("p2")},
         QStringLiteral("p2"),
         {moveOfP1},
         {QStringLiteral(R"({"id":"f1","head_of_household_patient_id":"p2","created_at":"2026-01-01T00:00:00.000Z",)"
                         R"("clinic_id":"c1"})")}},
        {"the head moves, proposal not a member",
         QStringLiteral("p1"),
         QStringLiteral("f2"),
         QStringLiteral("p6"),
         FamilyMove{QStringLiteral("p1"), QStringLiteral("f1"), QStringLiteral("f2"), true, std::nullopt},
         std::nullopt,
         {moveOfP1},
         {QStringLiteral(R"({"id":"f1","head_of_household_patient_id":null,"created_at":"2026-01-01T00:00:00.000Z",)"
                         R"("clinic_id":"c1"})")}},
        {"the head moves, proposal deleted",
         QStringLiteral("p1"),
         QStringLiteral("f2"),
         QStringLiteral("p3"),
         FamilyMove{QStringLiteral("p1"), QStringLiteral("f1"), QStringLiteral("f2"), true, std::nullopt},
         std::nullopt,
         {moveOfP1},
         {QStringLiteral(R"({"id":"f1","head_of_household_patient_id":null,"created_at":"2026-01-01T00:00:00.000Z",)"
                         R"("clinic_id":"c1"})")}},
        {"the head moves, proposal itself",
         QStringLiteral("p1"),
         QStringLiteral("f2"),
         QStringLiteral("p1"),
         FamilyMove{QStringLiteral("p1"), QStringLiteral("f1"), QStringLiteral("f2"), true, std::nullopt},
         std::nullopt,
         {moveOfP1},
         {QStringLiteral(R"({"id":"f1","head_of_household_patient_id":null,"created_at":"2026-01-01T00:00:00.000Z",)"
                         R"("clinic_id":"c1"})")}},
        {"the head moves, no proposal",
         QStringLiteral("p1"),
         QStringLiteral("f2"),
         std::nullopt,
         FamilyMove{QStringLiteral("p1"), QStringLiteral("f1"), QStringLiteral("f2"), true, std::nullopt},
         std::nullopt,
         {moveOfP1},
         {QStringLiteral(R"({"id":"f1","head_of_household_patient_id":null,"created_at":"2026-01-01T00:00:00.000Z",)"
                         R"("clinic_id":"c1"})")}},
    };
    Q_UNUSED(clearHead);
    for (const auto &c : cases) {
        test::PatientStoreWorld w;
        seeded(w);
        const auto move = test::run(w.patients->setFamily(c.patient, c.target, c.proposal));
        ASSERT_EQ(move.has_value(), c.expected.has_value()) << c.name;
        if (move) {
            EXPECT_EQ(move->patientId, c.expected->patientId) << c.name;
            EXPECT_EQ(move->fromFamilyId, c.expected->fromFamilyId) << c.name;
            EXPECT_EQ(move->toFamilyId, c.expected->toFamilyId) << c.name;
            EXPECT_EQ(move->wasHead, c.expected->wasHead) << c.name;
            EXPECT_EQ(move->newHead, c.expected->newHead) << c.name;
            EXPECT_EQ(move->changed(), c.expected->changed()) << c.name;
        }
        EXPECT_EQ(w.headOf(QStringLiteral("f1")), c.headOfF1) << c.name;
        EXPECT_EQ(lines(w.payloads(QStringLiteral("patients"))), lines(c.patientPayloads)) << c.name;
        EXPECT_EQ(lines(w.payloads(QStringLiteral("families"))), lines(c.familyPayloads)) << c.name;
    }

    // The head branch's refusal comes before any write: the patient stays where it was.
    {
        test::PatientStoreWorld w;
        seeded(w);
        SyncEngine::deviceGateDeniesWrites = [] { return true; };
        EXPECT_THROW(test::run(w.patients->setFamily(QStringLiteral("p1"), QStringLiteral("f2"), std::nullopt)),
                     WriteBlockedException);
        EXPECT_EQ(w.patientRow(QStringLiteral("p1"))->text(QStringLiteral("family_id")), QStringLiteral("f1"));
        EXPECT_EQ(w.outboxCount(), 0);
    }
}

TEST(OfflinePatientRepository, UndoFamilyMove)
{
    auto seeded = [](test::PatientStoreWorld &w) {
        w.seedFamily(QStringLiteral("f1"), QStringLiteral("p1"));
        w.seedFamily(QStringLiteral("f2"), std::nullopt);
        w.seedFamily(QStringLiteral("f3"), std::nullopt);
        w.seedPatient(QStringLiteral("p1"), QStringLiteral("A"), QStringLiteral("Head"), QStringLiteral("f1"));
        w.seedPatient(QStringLiteral("p2"), QStringLiteral("B"), QStringLiteral("Member"), QStringLiteral("f1"));
        w.seedPatient(QStringLiteral("p3"), QStringLiteral("C"), QStringLiteral("Member"), QStringLiteral("f1"));
    };
    {
        // Undone while nothing else changed: back in f1 and its head again.
        test::PatientStoreWorld w;
        seeded(w);
        const auto move =
            test::run(w.patients->setFamily(QStringLiteral("p1"), QStringLiteral("f2"), QStringLiteral("p2")));
        ASSERT_TRUE(move);
        EXPECT_TRUE(test::run(w.patients->undoFamilyMove(*move)));
        EXPECT_EQ(w.patientRow(QStringLiteral("p1"))->text(QStringLiteral("family_id")), QStringLiteral("f1"));
        EXPECT_EQ(w.headOf(QStringLiteral("f1")), QStringLiteral("p1"));
    }
    {
        // Someone else became head meanwhile: the patient comes back, the head stays.
        test::PatientStoreWorld w;
        seeded(w);
        const auto move =
            test::run(w.patients->setFamily(QStringLiteral("p1"), QStringLiteral("f2"), QStringLiteral("p2")));
        test::run(w.families->setHead(QStringLiteral("f1"), QStringLiteral("p3")));
        EXPECT_TRUE(test::run(w.patients->undoFamilyMove(*move)));
        EXPECT_EQ(w.patientRow(QStringLiteral("p1"))->text(QStringLiteral("family_id")), QStringLiteral("f1"));
        EXPECT_EQ(w.headOf(QStringLiteral("f1")), QStringLiteral("p3"));
    }
    {
        // Moved again since: false, and nothing written.
        test::PatientStoreWorld w;
        seeded(w);
        const auto move = test::run(w.patients->setFamily(QStringLiteral("p2"), QStringLiteral("f2"), std::nullopt));
        test::run(w.patients->setFamily(QStringLiteral("p2"), QStringLiteral("f3"), std::nullopt));
        const int queued = w.outboxCount();
        EXPECT_FALSE(test::run(w.patients->undoFamilyMove(*move)));
        EXPECT_EQ(w.outboxCount(), queued);
        EXPECT_EQ(w.patientRow(QStringLiteral("p2"))->text(QStringLiteral("family_id")), QStringLiteral("f3"));
        // A move that changed nothing is undone by doing nothing.
        EXPECT_TRUE(test::run(w.patients->undoFamilyMove(
            FamilyMove{QStringLiteral("p2"), QStringLiteral("f3"), QStringLiteral("f3"), false, std::nullopt})));
    }
}

TEST(OfflinePatientRepository, OrderSearchAndRoster)
{
    test::PatientStoreWorld w;
    w.seedPatient(QStringLiteral("b"), QStringLiteral("علی"), QStringLiteral("کاظمی"));
    w.seedPatient(QStringLiteral("a"), QStringLiteral("علی"), QStringLiteral("کاظمی"));
    w.seedPatient(QStringLiteral("c"), QStringLiteral("مهدی"), QStringLiteral("چمران"), std::nullopt, false,
                  QStringLiteral("+989121234567"));
    w.seedPatient(QStringLiteral("d"), QStringLiteral("سارا"), QStringLiteral("پارسا"));
    w.seedPatient(QStringLiteral("x"), QStringLiteral("حذف"), QStringLiteral("شده"), std::nullopt, true);
    EXPECT_EQ(lines(idsOf(test::run(w.patients->getAllPatients()))), lines((QStringList{"d", "c", "a", "b"})));
    EXPECT_EQ(lines(idsOf(test::run(firstValue(w.patients->watchAllPatients())))),
              lines((QStringList{"d", "c", "a", "b"})));

    EXPECT_EQ(lines(idsOf(test::run(w.patients->searchPatients(QStringLiteral("مهدي"))))), lines(QStringList{"c"}));
    EXPECT_EQ(lines(idsOf(test::run(w.patients->searchPatients(QStringLiteral("0912 123"))))), lines(QStringList{"c"}));

    // A search reads the stored keys: a row written without a change notification is found as well.
    test::run(w.db->execute(QStringLiteral("UPDATE patients SET first_name = 'Hidden' WHERE id = 'd'"), {}, {}));
    EXPECT_EQ(lines(idsOf(test::run(w.patients->searchPatients(QStringLiteral("hidden"))))), lines(QStringList{"d"}));
    // The next keystroke narrowing it looks among the last hits only, until the table announces a change.
    test::run(w.db->execute(QStringLiteral("UPDATE patients SET first_name = 'Hiddenly' WHERE id = 'c'"), {}, {}));
    EXPECT_EQ(lines(idsOf(test::run(w.patients->searchPatients(QStringLiteral("hiddenl"))))), lines(QStringList{}));
    test::run(w.db->execute(QStringLiteral("UPDATE patients SET last_name = 'Seen' WHERE id = 'a'"), {},
                            {QStringLiteral("patients")}));
    EXPECT_EQ(lines(idsOf(test::run(w.patients->searchPatients(QStringLiteral("hiddenly"))))), lines(QStringList{"c"}));
}

TEST(OfflinePatientRepository, AChangeDuringTheRosterReadKeepsItFromBeingCached)
{
    test::PatientStoreWorld w;
    w.seedPatient(QStringLiteral("a"), QStringLiteral("Ali"), QStringLiteral("Karimi"));
    test::run(w.patients->searchPatients(QStringLiteral("ali"))); // subscribed

    // A transaction holds the database while the search starts: its change lands after the search
    // noted the generation and before its read runs.
    bool release = false;
    std::function<QCoro::Task<>(db::SqlExecutor &)> body = [&release](db::SqlExecutor &tx) -> QCoro::Task<> {
        auto writing = tx.execute(QStringLiteral("UPDATE patients SET first_name = 'Alia' WHERE id = 'a'"), {},
                                  {QStringLiteral("patients")});
        co_await std::move(writing);
        while (!release) {
            auto pausing = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(pausing);
        }
    };
    test::run(w.db->execute(QStringLiteral("UPDATE patients SET first_name = 'Ali' WHERE id = 'a'"), {},
                            {QStringLiteral("patients")})); // drops the cache
    auto holding = w.db->transaction(body);
    auto searching = w.patients->searchPatients(QStringLiteral("alia"));
    release = true;
    EXPECT_EQ(lines(idsOf(test::run(std::move(searching)))), lines(QStringList{"a"}));
    test::run(std::move(holding));
    // Not cached: a silent change is seen by the next search.
    test::run(w.db->execute(QStringLiteral("UPDATE patients SET first_name = 'Quiet' WHERE id = 'a'"), {}, {}));
    EXPECT_EQ(lines(idsOf(test::run(w.patients->searchPatients(QStringLiteral("quiet"))))), lines(QStringList{"a"}));
}

TEST(OfflinePatientRepository, DuplicatesReadFreshRows)
{
    test::PatientStoreWorld w;
    w.seedPatient(QStringLiteral("a"), QStringLiteral("Ali"), QStringLiteral("Karimi"), std::nullopt, false,
                  QStringLiteral("09121234567"));
    test::run(w.patients->searchPatients(QStringLiteral("x"))); // a roster is cached
    test::run(w.db->execute(QStringLiteral("UPDATE patients SET phone_number = '09359998877' WHERE id = 'a'"), {}, {}));
    DedupCandidate c;
    c.firstName = QStringLiteral("Someone");
    c.lastName = QStringLiteral("Else");
    c.phone = QStringLiteral("+98 935 999 8877");
    EXPECT_EQ(lines(idsOf(test::run(w.patients->findPossibleDuplicates(c)))), lines(QStringList{"a"}));
}

TEST(OfflinePatientRepository, LabSeat)
{
    test::PatientStoreWorld w;
    w.seedPatient(QStringLiteral("case"), QStringLiteral("Case"), QStringLiteral("Patient"), QStringLiteral("f1"));
    w.seedPatient(QStringLiteral("other"), QStringLiteral("Other"), QStringLiteral("Patient"));
    w.seedPatient(QStringLiteral("gone-case"), QStringLiteral("Deleted"), QStringLiteral("Case"));
    w.seedPatient(QStringLiteral("queued"), QStringLiteral("Queued"), QStringLiteral("Patient"));
    test::run(w.db->execute(QStringLiteral("INSERT INTO lab_cases (id, patient_id, lab_name, sent_date, "
                                           "expected_return_date, created_at, clinic_id, updated_at, deleted) VALUES "
                                           "('l1', 'case', 'Lab', 1, 1, 1, 'c1', 1, 0), "
                                           "('l2', 'gone-case', 'Lab', 1, 1, 1, 'c1', 1, 1)"),
                            {}, {QStringLiteral("lab_cases")}));
    test::run(w.patients->setStatus(QStringLiteral("queued"), QStringLiteral("archived")));
    const auto rowText = [&w](const QString &id) {
        const auto r = w.patientRow(id);
        if (!r)
            return QStringLiteral("<none>");
        return QStringList{r->text(QStringLiteral("first_name")),
                           r->textOrNull(QStringLiteral("phone_number")).value_or("-"),
                           r->textOrNull(QStringLiteral("email")).value_or("-"),
                           r->textOrNull(QStringLiteral("family_id")).value_or("-"),
                           r->text(QStringLiteral("status")),
                           QString::number(r->value(QStringLiteral("updated_at")).toDateTime().toSecsSinceEpoch())}
            .join(u'|');
    };
    const auto checkpoints = [&w] {
        QStringList out;
        for (const auto &r :
             test::run(w.db->query(QStringLiteral("SELECT remote_table FROM sync_checkpoints ORDER BY 1"))).rows)
            out << r[0].toString();
        return out;
    };
    const QString queuedFull = rowText(QStringLiteral("queued"));

    // An injected failure rolls the whole settle back, the mark included.
    test::run(w.db->execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON patients BEGIN "
                                           "SELECT RAISE(ABORT, 'injected'); END"),
                            {}, {}));
    EXPECT_ANY_THROW(test::run(w.patients->settleForSeat(true)));
    EXPECT_EQ(lines(checkpoints()), "");
    EXPECT_EQ(rowText(QStringLiteral("other")), QStringLiteral("Other|09120000000|x@example.com|-|inactive|1767225600"));
    test::run(w.db->execute(QStringLiteral("DROP TRIGGER refuse"), {}, {}));

    test::run(w.patients->settleForSeat(true));
    EXPECT_EQ(lines(checkpoints()), "lab:patients");
    EXPECT_EQ(rowText(QStringLiteral("case")), QStringLiteral("Case|-|-|-|active|1767225600"));
    EXPECT_EQ(rowText(QStringLiteral("other")), QStringLiteral("<none>"));
    EXPECT_EQ(rowText(QStringLiteral("gone-case")), QStringLiteral("<none>"));
    EXPECT_EQ(rowText(QStringLiteral("queued")), queuedFull);

    // The second time changes nothing: a row written since keeps its columns.
    w.seedPatient(QStringLiteral("late"), QStringLiteral("Late"), QStringLiteral("Patient"));
    test::run(w.patients->settleForSeat(true));
    EXPECT_EQ(rowText(QStringLiteral("late")), QStringLiteral("Late|09120000000|x@example.com|-|inactive|1767225600"));

    // A pulled row on a lab seat keeps only the names.
    w.session.role = UserRole::lab;
    test::run(w.patients->applyRemote(QJsonObject{{"id", "pulled"},
                                                  {"first_name", "Pulled"},
                                                  {"last_name", "Row"},
                                                  {"phone_number", "0912"},
                                                  {"email", "p@example.com"},
                                                  {"status", "archived"},
                                                  {"family_id", "f9"},
                                                  {"updated_at", "2026-02-01T00:00:00Z"}}));
    EXPECT_EQ(rowText(QStringLiteral("pulled")), QStringLiteral("Pulled|-|-|-|active|1769904000"));
    w.session.role = UserRole::receptionist;

    // Back to a clinic seat: unqueued rows go and the pull starts over.
    test::run(w.db->execute(
        QStringLiteral("INSERT INTO sync_checkpoints (remote_table, last_pulled_at) VALUES ('patients', 5)"), {},
        {QStringLiteral("sync_checkpoints")}));
    test::run(w.patients->settleForSeat(false));
    EXPECT_EQ(lines(checkpoints()), "");
    EXPECT_EQ(lines(idsOf(test::run(w.patients->getAllPatients()))), lines(QStringList{"queued"}));
    EXPECT_EQ(rowText(QStringLiteral("queued")), queuedFull);
    w.seedPatient(QStringLiteral("again"), QStringLiteral("Again"), QStringLiteral("Patient"));
    test::run(w.patients->settleForSeat(false));
    EXPECT_TRUE(w.patientRow(QStringLiteral("again")));
}

TEST(OfflinePatientRepository, PullRule)
{
    test::PatientStoreWorld w;
    const QString t1 = QStringLiteral("2026-01-01T00:00:00Z"); // the seeded rows' updated_at
    struct Case {
        const char *name;
        std::function<void(test::PatientStoreWorld &)> prepare;
        QJsonObject row;
        QString expected; // first_name|phone|status of "p1", or <none>
    };
    const auto seed = [](test::PatientStoreWorld &x) {
        x.seedPatient(QStringLiteral("p1"), QStringLiteral("Local"), QStringLiteral("Row"));
    };
    const auto pending = [](test::PatientStoreWorld &x) {
        x.seedPatient(QStringLiteral("p1"), QStringLiteral("Local"), QStringLiteral("Row"));
        test::run(x.patients->setStatus(QStringLiteral("p1"), QStringLiteral("inactive")));
    };
    const auto parkedOnly = [](test::PatientStoreWorld &x) {
        x.seedPatient(QStringLiteral("p1"), QStringLiteral("Local"), QStringLiteral("Row"));
        test::run(x.patients->setStatus(QStringLiteral("p1"), QStringLiteral("inactive")));
        test::run(x.db->execute(QStringLiteral("UPDATE outbox_entries SET attempts = -25"), {},
                                {QStringLiteral("outbox_entries")}));
    };
    const std::vector<Case> cases{
        {"pending wins",
         pending,
         {{"id", "p1"}, {"first_name", "Remote"}, {"updated_at", "2030-01-01T00:00:00Z"}},
         QStringLiteral("Local|09120000000|inactive")},
        {"a parked-only entry does not count",
         parkedOnly,
         {{"id", "p1"}, {"first_name", "Remote"}, {"updated_at", "2030-01-01T00:00:00Z"}},
         QStringLiteral("Remote|-|active")},
        {"a deletion while pending is ignored",
         pending,
         {{"id", "p1"}, {"__deleted", true}},
         QStringLiteral("Local|09120000000|inactive")},
        {"a deletion removes", seed, {{"id", "p1"}, {"__deleted", true}}, QStringLiteral("<none>")},
        {"local newer stays",
         seed,
         {{"id", "p1"}, {"first_name", "Remote"}, {"updated_at", "2025-12-31T23:59:59Z"}},
         QStringLiteral("Local|09120000000|inactive")},
        {"equal times: the pulled row wins",
         seed,
         {{"id", "p1"}, {"first_name", "Remote"}, {"updated_at", t1}},
         QStringLiteral("Remote|-|active")},
        {"older local: pulled wins, status normalised",
         seed,
         {{"id", "p1"},
          {"first_name", "Remote"},
          {"status", " Non-Patient "},
          {"phone_number", "0935"},
          {"updated_at", "2026-06-01T00:00:00Z"}},
         QStringLiteral("Remote|0935|non_patient")},
        {"no remote time wins", seed, {{"id", "p1"}, {"first_name", "Untimed"}}, QStringLiteral("Untimed|-|active")},
        {"an unparsable remote time wins",
         seed,
         {{"id", "p1"}, {"first_name", "Garbled"}, {"updated_at", "soon"}},
         QStringLiteral("Garbled|-|active")},
        {"an absent nullable key clears",
         seed,
         {{"id", "p1"}, {"first_name", "Local"}, {"updated_at", t1}},
         QStringLiteral("Local|-|active")},
    };
    for (const auto &c : cases) {
        test::PatientStoreWorld x;
        c.prepare(x);
        test::run(x.patients->applyRemote(c.row));
        const auto r = x.patientRow(QStringLiteral("p1"));
        const QString got = r ? QStringList{r->text(QStringLiteral("first_name")),
                                            r->textOrNull(QStringLiteral("phone_number")).value_or(QStringLiteral("-")),
                                            r->text(QStringLiteral("status"))}
                                    .join(u'|')
                              : QStringLiteral("<none>");
        EXPECT_EQ(got, c.expected) << c.name;
    }

    // A value of the wrong type is refused and the row stays as it was.
    w.seedPatient(QStringLiteral("p1"), QStringLiteral("Local"), QStringLiteral("Row"));
    EXPECT_ANY_THROW(test::run(w.patients->applyRemote(QJsonObject{{"id", "p1"}, {"first_name", 7}})));
    EXPECT_EQ(w.patientRow(QStringLiteral("p1"))->text(QStringLiteral("first_name")), QStringLiteral("Local"));

    // An unparsable birth date is no date; defaults fill a new row.
    test::run(w.patients->applyRemote(QJsonObject{{"id", "p2"}, {"date_of_birth", "someday"}}));
    const auto p2 = w.patientRow(QStringLiteral("p2"));
    ASSERT_TRUE(p2);
    EXPECT_TRUE(p2->isNull(QStringLiteral("date_of_birth")));
    EXPECT_EQ(p2->text(QStringLiteral("first_name")), QString());
    EXPECT_EQ(p2->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_FALSE(p2->boolean(QStringLiteral("deleted")));
}
