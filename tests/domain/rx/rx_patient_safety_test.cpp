#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "domain/repositories/intake_form_repository.h"
#include "domain/repositories/patient_alert_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/rx/intake_for_safety.h"
#include "domain/rx/rx_patient_safety.h"
#include "support/patient_alert_repository_base.h"
#include "support/patient_repository_base.h"
#include "support/test_env.h"

#include <QTimeZone>

#include "domain/rx/rx_test_texts.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::rxtest;

namespace {

QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(10, 0), Qt::UTC);
}

IntakeForm intake(const char *id, const char *status, QDateTime createdAt, const char *allergies = "",
                  const char *medications = "", QStringList conditions = {}, bool pregnant = false)
{
    IntakeForm f;
    f.id = u(id);
    f.patientId = u("p1");
    f.status = u(status);
    f.createdAt = createdAt;
    f.allergies = u(allergies);
    f.medications = u(medications);
    f.conditions = conditions;
    f.isPregnant = pregnant;
    return f;
}

Patient patient(const char *notes, std::optional<QDate> born = std::nullopt)
{
    Patient p;
    p.id = u("p1");
    p.firstName = u("Sara");
    p.lastName = u("Karimi");
    if (notes)
        p.medicalHistoryNotes = u(notes);
    if (born)
        p.dateOfBirth = QDateTime(*born, QTime(0, 0), Qt::UTC);
    return p;
}

PatientAlert alert(const char *label, const char *severity = "warning")
{
    return PatientAlert{u("a-") + u(label), u("p1"), u(label), u(severity), at(2026, 1, 1)};
}

// Stores that answer from memory, record the order of the reads and fail on demand.
struct Reads {
    QStringList order;
};

class FakePatients : public test::PatientRepositoryBase {
public:
    FakePatients(Reads &reads, std::optional<Patient> p, bool fail) : reads_(reads), patient_(std::move(p)), fail_(fail)
    {
    }
    QCoro::Task<std::optional<Patient>> getPatientById(QString id) override
    {
        reads_.order.append(QStringLiteral("patient:") + id);
        if (fail_)
            throw StateError(QStringLiteral("patients table unreadable"));
        co_return patient_;
    }

private:
    Reads &reads_;
    std::optional<Patient> patient_;
    bool fail_;
};

class FakeIntakes : public IntakeFormRepository {
public:
    FakeIntakes(Reads &reads, QList<IntakeForm> forms, bool fail) : reads_(reads), forms_(std::move(forms)), fail_(fail)
    {
    }
    QCoro::Task<std::optional<IntakeForm>> getLatestForPatient(QString id) override
    {
        reads_.order.append(QStringLiteral("intake:") + id);
        if (fail_)
            throw StateError(QStringLiteral("intake table unreadable"));
        co_return intakeForSafety(forms_);
    }
    // the loader reads only getLatestForPatient
    QCoro::Task<QList<IntakeForm>> getFormsForPatient(QString) override { throw StateError(QStringLiteral("unused")); }
    Stream<QList<IntakeForm>> watchFormsForPatient(QString) override { throw StateError(QStringLiteral("unused")); }
    QCoro::Task<std::optional<IntakeForm>> getFormById(QString) override { throw StateError(QStringLiteral("unused")); }
    QCoro::Task<> saveForm(IntakeForm) override { throw StateError(QStringLiteral("unused")); }
    QCoro::Task<bool> saveSignatureUrl(QString, QString, QString) override
    {
        throw StateError(QStringLiteral("unused"));
    }
    QCoro::Task<> deleteForm(QString) override { throw StateError(QStringLiteral("unused")); }
    QCoro::Task<> restoreForm(QString) override { throw StateError(QStringLiteral("unused")); }

private:
    Reads &reads_;
    QList<IntakeForm> forms_;
    bool fail_;
};

class FakeAlerts : public test::PatientAlertRepositoryBase {
public:
    FakeAlerts(Reads &reads, QList<PatientAlert> alerts, bool fail)
        : reads_(reads), alerts_(std::move(alerts)), fail_(fail)
    {
    }
    QCoro::Task<QList<PatientAlert>> getAlertsForPatient(QString id) override
    {
        reads_.order.append(QStringLiteral("alerts:") + id);
        if (fail_)
            throw StateError(QStringLiteral("alert table unreadable"));
        co_return QList<PatientAlert>(alerts_);
    }

private:
    Reads &reads_;
    QList<PatientAlert> alerts_;
    bool fail_;
};

struct World {
    std::optional<Patient> patient = ::patient("Allergies: penicillin", QDate(2010, 6, 15));
    QList<IntakeForm> intakes{intake("i1", "completed", at(2026, 1, 1), "latex", "warfarin 5 mg daily")};
    QList<PatientAlert> alerts{alert("Sulfa")};
    bool failPatient = false, failIntake = false, failAlerts = false;
};

struct Loaded {
    RxPatientSafety facts;
    QStringList reads;
    QStringList failures;
};

Loaded load(const World &w, const RxReadFailure &extra = {})
{
    Reads reads;
    FakePatients patients(reads, w.patient, w.failPatient);
    FakeIntakes intakes(reads, w.intakes, w.failIntake);
    FakeAlerts alerts(reads, w.alerts, w.failAlerts);
    QStringList failures;
    const RxReadFailure onFailure = [&](const QString &what, std::exception_ptr e, const std::optional<QString> &trace) {
        failures.append(what + QStringLiteral(": ") + errorText(e));
        if (extra)
            extra(what, e, trace);
    };
    const RxPatientSafety facts =
        test::run(loadRxPatientSafety(u("p1"), false, at(2026, 6, 14), patients, intakes, alerts, onFailure));
    return {facts, reads.order, failures};
}

} // namespace

TEST(RxIntakeChoice, NewestCompletedIntakeWithNewerAnswers)
{
    EXPECT_EQ(intakeForSafety({}), std::nullopt);

    const IntakeForm draft = intake("d", "draft", at(2026, 3, 1), "Penicillin");
    EXPECT_EQ(intakeForSafety({draft})->allergies, u("Penicillin"));

    const IntakeForm completed = intake("c", "completed", at(2026, 1, 1), "Penicillin", "", list({"asthma"}));
    const IntakeForm newer =
        intake("n", "draft", at(2026, 2, 1), "Penicillin, latex", "", list({"kidney", "asthma"}), true);
    const auto merged = intakeForSafety({newer, completed});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->id, u("c"));
    EXPECT_EQ(merged->allergies, u("Penicillin, latex"));
    EXPECT_EQ(merged->conditions, list({"asthma", "kidney"}));
    EXPECT_TRUE(merged->isPregnant);

    // The newest completed intake left the answer blank: the older completed one speaks.
    const IntakeForm blank = intake("b", "completed", at(2026, 5, 1), "  ");
    const IntakeForm older = intake("o", "completed", at(2025, 5, 1), "Latex");
    const auto fromOlder = intakeForSafety({older, blank});
    EXPECT_EQ(fromOlder->id, u("b"));
    EXPECT_EQ(fromOlder->allergies, u("Latex"));

    // A no-allergy answer gives way to a real one; Persian answers join with the Arabic semicolon.
    const auto united = intakeForSafety(
        {intake("x", "draft", at(2026, 2, 1), "Penicillin"), intake("y", "completed", at(2026, 1, 1), "None")});
    EXPECT_EQ(united->allergies, u("Penicillin"));
    const auto persian = intakeForSafety(
        {intake("x", "draft", at(2026, 2, 1), "لاتکس"), intake("y", "completed", at(2026, 1, 1), "پنی\u200Cسیلین")});
    EXPECT_EQ(persian->allergies, u("پنی\u200Cسیلین؛ لاتکس"));
    const auto english = intakeForSafety(
        {intake("x", "draft", at(2026, 2, 1), "latex"), intake("y", "completed", at(2026, 1, 1), "penicillin")});
    EXPECT_EQ(english->allergies, u("penicillin; latex"));
}

TEST(RxPatientFacts, SortingRecordTextsIntoAllergiesAndMedications)
{
    struct Case {
        const char *name;
        const char *intakeAllergies;
        const char *intakeMedications;
        const char *notes;
        QList<PatientAlert> alerts;
        QStringList allergies;
        QStringList medications;
    };
    const Case cases[] = {
        {"a none answer adds nothing", "None", "", "", {}, {}, {}},
        {"an allergy list", "Penicillin (rash), latex", "", "", {}, list({"Penicillin (rash)", "latex"}), {}},
        {"an allergies header in the notes", "", "", "Allergies: penicillin", {}, list({"penicillin"}), {}},
        {"a meds header carries over", "", "", "Meds: warfarin, aspirin", {}, {}, list({"warfarin", "aspirin"})},
        {"a drug said to be no allergy", "", "", "Penicillin: none", {}, {}, {}},
        {"a drug with a reaction", "", "", "Penicillin: rash", {}, list({"Penicillin: rash"}), {}},
        {"a bare drug in the notes counts both ways", "", "", "amoxicillin", {}, list({"amoxicillin"}), list({"amoxicillin"})},
        {"a bare drug in an alert is an allergy", "", "", "", {alert("Amoxicillin")}, list({"Amoxicillin"}), {}},
        {"an anticoagulant is a medication from the notes", "", "", "warfarin", {}, {}, list({"warfarin"})},
        {"an anticoagulant is a medication from an alert", "", "", "", {alert("Warfarin")}, {}, list({"Warfarin"})},
        {"a medication moved out of an allergy answer",
         "Penicillin allergy - takes warfarin daily",
         "",
         "",
         {},
         list({"Penicillin allergy"}),
         list({"takes warfarin daily"})},
        {"the same statement twice is listed once",
         "Penicillin",
         "",
         "penicillin allergy. PENICILLIN",
         {},
         list({"Penicillin", "penicillin allergy"}),
         list({"PENICILLIN"})},
        {"an instruction is left out", "", "", "Premed: amoxicillin 2 g before treatment", {}, {}, {}},
        {"Persian notes",
         "",
         "",
         "حساسیت: پنی\u200Cسیلین\nداروها: وارفارین، آسپرین",
         {},
         list({"پنی\u200Cسیلین"}),
         list({"وارفارین", "آسپرین"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IntakeForm form = intake("i", "completed", at(2026, 1, 1), c.intakeAllergies, c.intakeMedications);
        const RxPatientSafety facts = gatherRxPatientSafety(false, form, at(2026, 6, 1), patient(c.notes), c.alerts);
        EXPECT_EQ(facts.allergies, c.allergies);
        EXPECT_EQ(facts.medications, c.medications);
    }
}

TEST(RxPatientFacts, IntakeCodesAgeAndPregnancy)
{
    const IntakeForm form = intake("i", "completed", at(2026, 1, 1), "", "",
                                   list({"latex_allergy", "anticoagulants", "anesthetic_reaction", "asthma"}));
    const RxPatientSafety en = gatherRxPatientSafety(false, form, at(2026, 6, 14), patient(nullptr, QDate(2010, 6, 15)));
    EXPECT_EQ(en.allergies, list({"Latex allergy", "Reaction to anesthetic"}));
    EXPECT_EQ(en.medications, list({"Blood thinners"}));
    EXPECT_EQ(en.conditions, list({"latex_allergy", "anticoagulants", "anesthetic_reaction", "asthma"}));
    EXPECT_EQ(en.ageYears, 15);
    EXPECT_FALSE(en.pregnant);
    const RxPatientSafety fa = gatherRxPatientSafety(true, form, at(2026, 6, 15), patient(nullptr, QDate(2010, 6, 15)));
    EXPECT_EQ(fa.allergies, list({"حساسیت به لاتکس", "واکنش به بی\u200Cحسی"}));
    EXPECT_EQ(fa.medications, list({"داروهای رقیق\u200Cکننده خون"}));
    EXPECT_EQ(fa.ageYears, 16);

    EXPECT_EQ(rxAgeInYears(QDate(2010, 6, 15), at(2026, 6, 14)), 15);
    EXPECT_EQ(rxAgeInYears(QDate(2010, 6, 15), at(2026, 6, 15)), 16);
    EXPECT_EQ(rxAgeInYears(QDate(2030, 1, 1), at(2026, 6, 15)), 0);

    EXPECT_TRUE(gatherRxPatientSafety(false, std::nullopt, at(2026, 1, 1), patient("pregnancy 12 weeks")).pregnant);
    EXPECT_FALSE(gatherRxPatientSafety(false, std::nullopt, at(2026, 1, 1), patient("not pregnant")).pregnant);
    EXPECT_TRUE(gatherRxPatientSafety(false, std::nullopt, at(2026, 1, 1), std::nullopt, {alert("باردار است")}).pregnant);
    const RxPatientSafety nothing = gatherRxPatientSafety(false, std::nullopt, at(2026, 1, 1), std::nullopt);
    EXPECT_EQ(nothing, (RxPatientSafety{{}, {}, {}, std::nullopt, false, true}));
}

TEST(RxPatientFacts, LoaderReadsThreeStoresInTurn)
{
    const Loaded ok = load(World{});
    EXPECT_EQ(ok.reads, list({"patient:p1", "intake:p1", "alerts:p1"}));
    EXPECT_TRUE(ok.failures.isEmpty());
    EXPECT_TRUE(ok.facts.recordsRead);
    EXPECT_EQ(ok.facts.allergies, list({"latex", "Sulfa", "penicillin"}));
    EXPECT_EQ(ok.facts.medications, list({"warfarin 5 mg daily"}));
    EXPECT_EQ(ok.facts.ageYears, 15);

    struct Case {
        const char *name;
        bool failPatient, failIntake, failAlerts;
        QStringList failures;
        QStringList allergies;
    };
    const Case cases[] = {
        {"patient", true, false, false, list({"patient: Bad state: patients table unreadable"}), list({"latex", "Sulfa"})},
        {"intake", false, true, false, list({"intake: Bad state: intake table unreadable"}),
         list({"Sulfa", "penicillin"})},
        {"alerts", false, false, true, list({"alerts: Bad state: alert table unreadable"}), list({"latex", "penicillin"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.failPatient = c.failPatient;
        w.failIntake = c.failIntake;
        w.failAlerts = c.failAlerts;
        const Loaded l = load(w);
        EXPECT_EQ(l.reads, list({"patient:p1", "intake:p1", "alerts:p1"}));
        EXPECT_EQ(l.failures, c.failures);
        EXPECT_FALSE(l.facts.recordsRead);
        EXPECT_EQ(l.facts.allergies, c.allergies);
    }

    // No live patient: neither the age nor the notes could be read.
    World missing;
    missing.patient.reset();
    const Loaded none = load(missing);
    EXPECT_FALSE(none.facts.recordsRead);
    EXPECT_EQ(none.facts.ageYears, std::nullopt);
    EXPECT_EQ(none.failures, list({"patient: Bad state: no live patient with id p1"}));
    EXPECT_EQ(none.facts.allergies, list({"latex", "Sulfa"}));
}

TEST(RxPatientFacts, ScreensLogAFailedRead)
{
    AppLogger::init();
    World w;
    w.failAlerts = true;
    load(w, rxReadFailureLogger());
    const QStringList lines = AppLogger::recentLines();
    const auto logged = std::find_if(lines.cbegin(), lines.cend(), [](const QString &l) {
        return l.contains(QStringLiteral("[ORVIK/prescription]"))
            && l.contains(QStringLiteral("reading the alerts for the Rx check failed"));
    });
    ASSERT_NE(logged, lines.cend()) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("alert table unreadable")));
}

TEST(RxPatientFacts, DuplicatesThatOnlyRepeatAnAllergyAreDropped)
{
    // "amoxicillin" in the notes is both a possible allergy and a possible current medication; the
    // allergy warning says it already.
    RxPatientSafety facts = gatherRxPatientSafety(false, std::nullopt, at(2026, 1, 1), patient("amoxicillin"));
    const RxSafetyReport report =
        evaluateRxSafety(facts, {Medication{u("Amoxicillin 500 mg"), {}, u("tds"), u("7 days"), u("1"), {}, {}, {}}});
    EXPECT_EQ(report.allergies.size(), 1);
    EXPECT_TRUE(report.duplicates.isEmpty());
    EXPECT_FALSE(report.isEmpty());
    EXPECT_TRUE(evaluateRxSafety(facts, {Medication{u("  "), {}, {}, {}, {}, {}, {}, {}}}).isEmpty());
}
