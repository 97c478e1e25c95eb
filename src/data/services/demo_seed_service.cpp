#include "data/services/demo_seed_service.h"

#include "core/di/service_locator.h"
#include "core/locale/locale_cubit.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "data/local/config/clinic_config.h"
#include "domain/access/permissions.h"
#include "domain/entities/medication.h"
#include "domain/insurance/insurance_estimator.h"
#include "domain/repositories/appointment_request_repository.h"
#include "domain/repositories/appointment_series_repository.h"
#include "domain/repositories/form_submission_repository.h"
#include "domain/repositories/lab_case_repository.h"
#include "domain/repositories/patient_coverage_repository.h"
#include "domain/repositories/payer_contract_repository.h"
#include "domain/repositories/payment_request_repository.h"
#include "domain/repositories/radiograph_mount_repository.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

static void initDemoImages()
{
    Q_INIT_RESOURCE(demo_images);
}

namespace orvik {

namespace {

const QString kDemoSeedTag = QStringLiteral("DemoSeed");
const QString kName = QStringLiteral("Pelusan Quorin");
const QString kNationalId = QStringLiteral("0071234568");
const QString kMemberId = QStringLiteral("IR-") + kNationalId;
const QString kInsurerEn = QStringLiteral("Sample Insurance (demo)");
const QString kInsurerFa = QStringLiteral("بیمهٔ نمونه (آزمایشی)");
const QString kPlanId = QStringLiteral("demo-pelusan-plan");
const QString kNextVisitId = QStringLiteral("demo-pelusan-appt-next");
const QString kPaidClaimId = QStringLiteral("demo-pelusan-claim-paid");

QString text(bool fa, const QString &en, const QString &persian)
{
    return fa ? persian : en;
}

// The registered store of a type not every build has, or none.
template <class T>
std::shared_ptr<T> registered()
{
    try {
        return sl().isRegistered<T>() ? sl().get<T>() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

QDateTime atLocal(const QDate &day, int hour)
{
    return QDateTime(day, QTime(hour, 0), Qt::LocalTime);
}

ClaimProcedure procedure(const char *code, const char *description, double fee, std::optional<int> tooth = std::nullopt)
{
    return ClaimProcedure{QString::fromLatin1(code), QString::fromLatin1(description), fee, tooth};
}

// The six sites of one tooth of the demo's perio exam.
PerioMeasurement perioTooth(int tooth)
{
    static const QHash<int, QList<int>> deep{
        {16, {3, 3, 4, 5, 4, 3}}, {17, {4, 3, 4, 4, 3, 4}}, {26, {3, 3, 5, 4, 3, 3}},
        {27, {4, 3, 4, 4, 4, 3}}, {46, {4, 3, 4, 5, 4, 4}}, {47, {4, 4, 5, 4, 3, 4}},
    };
    PerioMeasurement m;
    m.id = QStringLiteral("demo-pelusan-perio-1-t") + QString::number(tooth);
    m.examId = QStringLiteral("demo-pelusan-perio-1");
    m.toothNumber = tooth;
    const int position = tooth % 10;
    m.probingDepths =
        deep.value(tooth, position >= 1 && position <= 5 ? QList<int>{2, 2, 2, 2, 2, 2} : QList<int>{3, 2, 3, 3, 2, 3});
    for (int depth : m.probingDepths)
        m.bleedingSites << (depth > 3);
    m.suppurationSites = QList<bool>(6, false);
    if (tooth == 47)
        m.suppurationSites[2] = true;
    m.recessionSites = deep.contains(tooth) ? QList<int>{1, 0, 1, 1, 0, 1} : QList<int>(6, 0);
    if (tooth == 47)
        m.mobility = 1;
    if (tooth == 46 || tooth == 47)
        m.furcation = 1;
    return m;
}

// 18 to 11, 21 to 28, 31 to 38 without the missing 36, 41 to 48.
QList<int> perioTeeth()
{
    QList<int> teeth;
    for (int t = 18; t >= 11; --t)
        teeth << t;
    for (int quadrant : {2, 3, 4})
        for (int p = 1; p <= 8; ++p)
            if (quadrant * 10 + p != 36)
                teeth << quadrant * 10 + p;
    return teeth;
}

Patient demoPatient(const QDate &today, const QDateTime &longAgo)
{
    Patient p;
    p.id = DemoSeedService::kPatientId;
    p.firstName = QStringLiteral("Pelusan");
    p.lastName = QStringLiteral("Quorin");
    p.preferredName = QStringLiteral("Pelu");
    p.dateOfBirth = atLocal(QDate(today.year() - 41, 3, 12), 0);
    p.sex = QStringLiteral("female");
    p.phoneNumber = QStringLiteral("09121234567");
    p.email = QStringLiteral("pelusan.quorin@example.com");
    p.familyId = DemoSeedService::kFamilyId;
    p.status = QStringLiteral("active");
    p.nationalId = kNationalId;
    p.referralSource = QStringLiteral("Instagram");
    p.medicalHistoryNotes = QStringLiteral("Controlled hypertension; generalized anxiety; former smoker (quit ~3 years "
                                           "ago). Anxious dental patient — needs reassurance.");
    p.createdAt = longAgo;
    p.updatedAt = longAgo;
    return p;
}

Patient demoChild(const QDate &today, const QDateTime &now)
{
    Patient p;
    p.id = DemoSeedService::kChildId;
    p.firstName = QStringLiteral("Bexo");
    p.lastName = QStringLiteral("Quorin");
    p.dateOfBirth = atLocal(QDate(today.year() - 9, 6, 20), 0);
    p.sex = QStringLiteral("male");
    p.familyId = DemoSeedService::kFamilyId;
    p.status = QStringLiteral("active");
    p.createdAt = now.addDays(-200);
    p.updatedAt = p.createdAt;
    return p;
}

IntakeForm demoIntake(bool fa, const QDateTime &longAgo)
{
    IntakeForm f;
    f.id = QStringLiteral("demo-pelusan-intake");
    f.patientId = DemoSeedService::kPatientId;
    f.status = QStringLiteral("completed");
    f.signedAt = longAgo;
    f.signerName = kName;
    f.createdAt = longAgo;
    f.chiefComplaint =
        QStringLiteral("Dull ache in the upper-right on chewing for ~2 weeks, with occasional cold sensitivity.");
    f.conditions = QStringList{QStringLiteral("hypertension")};
    f.medications = QStringLiteral("Amlodipine 5mg daily; Sertraline 50mg daily");
    f.allergies = text(fa, QStringLiteral("Penicillin (hives); Latex"),
                       QStringLiteral("پنیسیلین (Penicillin) با کهیر، لاتکس (Latex)"));
    f.isSmoker = false;
    f.isPregnant = false;
    f.notes = QStringLiteral("Former smoker, quit ~3 years ago. Anxious; prefers morning visits.");
    return f;
}

QList<PatientAlert> demoAlerts(bool fa, const QDateTime &longAgo)
{
    const auto alert = [&](const char *id, const QString &en, const QString &persian, const char *severity) {
        return PatientAlert{QString::fromLatin1(id), DemoSeedService::kPatientId, text(fa, en, persian),
                            QString::fromLatin1(severity), longAgo};
    };
    return {
        alert("demo-pelusan-alert-penicillin", QStringLiteral("Penicillin allergy (hives)"),
              QStringLiteral("حساسیت به پنیسیلین (Penicillin) با کهیر"), "critical"),
        alert("demo-pelusan-alert-latex", QStringLiteral("Latex allergy"), QStringLiteral("حساسیت به لاتکس (Latex)"),
              "critical"),
        alert("demo-pelusan-alert-htn", QStringLiteral("Hypertension — monitor BP"),
              QStringLiteral("فشار خون بالا؛ فشار را پایش کنید"), "warning"),
        alert("demo-pelusan-alert-anxiety", QStringLiteral("Dental anxiety"),
              QStringLiteral("اضطراب دندان‌پزشکی"), "info"),
    };
}

QList<ClinicalRecord> demoRecords(const QDateTime &then)
{
    const auto record = [&](int tooth, const char *surface, const char *condition, const char *status, const char *note) {
        ClinicalRecord r;
        r.id = QStringLiteral("demo-pelusan-rec-") + QString::number(tooth);
        r.patientId = DemoSeedService::kPatientId;
        r.toothNumber = tooth;
        r.surfaceId = QString::fromLatin1(surface);
        r.conditionCode = QString::fromLatin1(condition);
        r.status = QString::fromLatin1(status);
        r.dateRecorded = then;
        r.notes = QString::fromLatin1(note);
        return r;
    };
    return {
        record(16, "O", "CARIES", "PLANNED", "Deep occlusal caries, tender to percussion."),
        record(26, "O", "COMPOSITE", "COMPLETED", "Existing occlusal composite."),
        record(36, "WHOLE", "MISSING", "COMPLETED", "Missing (previously extracted)."),
        record(46, "WHOLE", "RCT", "COMPLETED", "Root canal treated; crown recommended."),
    };
}

TreatmentPlan demoPlan(const QDateTime &then)
{
    TreatmentPlan plan;
    plan.id = kPlanId;
    plan.patientId = DemoSeedService::kPatientId;
    plan.planDate = then;
    plan.createdAt = then;
    plan.status = QStringLiteral("Accepted");
    plan.totalEstimate = 1350;
    plan.notes = QStringLiteral("Phase 1 restore #16, Phase 2 perio (SRP), Phase 3 crown #46.");
    return plan;
}

QList<TreatmentPlanItem> demoPlanItems()
{
    QList<TreatmentPlanItem> items;
    const auto item = [&](const char *id, std::optional<int> tooth, const char *code, const QString &description,
                          double fee, int visit) {
        TreatmentPlanItem i;
        i.id = QString::fromLatin1(id);
        i.planId = kPlanId;
        i.toothNumber = tooth;
        i.procedureCode = QString::fromLatin1(code);
        i.description = description;
        i.fee = fee;
        i.status = QStringLiteral("Planned");
        i.acceptance = PlanItemAcceptance::accepted;
        i.sequenceOrder = static_cast<int>(items.size());
        i.visitNumber = visit;
        items << i;
    };
    item("demo-pelusan-item-16", 16, "D2392", QStringLiteral("Resin composite — two surfaces, posterior"), 180, 1);
    item("demo-pelusan-item-srp", std::nullopt, "D4341", QStringLiteral("Scaling and root planing, per quadrant"), 220,
         2);
    item("demo-pelusan-item-46", 46, "D2740", QStringLiteral("Crown — porcelain/ceramic"), 950, 3);
    return items;
}

QList<Appointment> demoAppointments(const DemoPlannedVisit &visit, const QDateTime &then, const QDateTime &now)
{
    Appointment past;
    past.id = QStringLiteral("demo-pelusan-appt-past");
    past.patientId = DemoSeedService::kPatientId;
    past.startTime = then;
    past.endTime = then.addSecs(30 * 60);
    past.operatoryId = visit.chair;
    past.status = QStringLiteral("Completed");
    past.visitStatus = QStringLiteral("completed");
    past.confirmationStatus = QStringLiteral("unconfirmed");
    past.createdAt = then;
    past.notes = QStringLiteral("Recall exam + prophylaxis; treatment plan presented and accepted.");
    Appointment next = past;
    next.id = kNextVisitId;
    next.startTime = visit.start;
    next.endTime = visit.end;
    next.status = QStringLiteral("Scheduled");
    next.visitStatus = QStringLiteral("scheduled");
    next.createdAt = now;
    next.notes = QStringLiteral("Composite #16; anxious patient — allow extra chair time.");
    return {past, next};
}

Radiograph demoFilm(const std::optional<QString> &path, const QDateTime &then)
{
    Radiograph film;
    film.id = QStringLiteral("demo-pelusan-rad-46");
    film.patientId = DemoSeedService::kPatientId;
    film.type = RadiographType::periapical;
    film.toothNumbers = QStringLiteral("46");
    film.localPath = path;
    film.source = QStringLiteral("import");
    film.captureDate = then;
    film.note = QStringLiteral("Periapical #46 — post-RCT review; assess apical status.");
    return film;
}

QList<ClaimProcedure> paidVisitProcedures()
{
    return {procedure("D0150", "Comprehensive oral evaluation", 75), procedure("D1110", "Adult prophylaxis", 95),
            procedure("D0220", "Periapical radiograph", 35, 46)};
}

QList<ClaimProcedure> pendingProcedures()
{
    return {procedure("D3330", "Endodontic therapy, molar", 850, 46)};
}

QList<LedgerEntry> demoCharges(const QDateTime &then)
{
    const auto charge = [&](const char *id, double amount, const char *description) {
        return LedgerEntry{QString::fromLatin1(id),
                           DemoSeedService::kPatientId,
                           QStringLiteral("Charge"),
                           amount,
                           then,
                           QString::fromLatin1(description),
                           std::nullopt};
    };
    return {charge("demo-pelusan-led-exam", 75, "Comprehensive oral evaluation (D0150)"),
            charge("demo-pelusan-led-prophy", 95, "Adult prophylaxis (D1110)"),
            charge("demo-pelusan-led-pa", 35, "Periapical radiograph (D0220)"),
            charge("demo-pelusan-led-rct", 850, "Endodontic therapy, molar (D3330), #46")};
}

Prescription demoPrescription(const QDateTime &then)
{
    Prescription rx;
    rx.id = QStringLiteral("demo-pelusan-rx-1");
    rx.patientId = DemoSeedService::kPatientId;
    rx.date = then;
    rx.status = QStringLiteral("draft");
    rx.doctorName = QStringLiteral("Dr. Malverin");
    rx.imagesJson = QStringLiteral("[]");
    rx.notes = QStringLiteral("Penicillin allergy on file — clindamycin selected. Take with food.");
    const auto medication = [](const char *name, const char *dosage, const char *frequency, const char *duration) {
        Medication m;
        m.name = QString::fromLatin1(name);
        m.dosage = QString::fromLatin1(dosage);
        m.frequency = QString::fromLatin1(frequency);
        m.duration = QString::fromLatin1(duration);
        return m;
    };
    rx.medicationsJson =
        encodeMedications({medication("Clindamycin 300 mg", "1 capsule", "every 6 hours", "7 days"),
                           medication("Ibuprofen 400 mg", "1 tablet", "every 8 hours as needed", "5 days")});
    return rx;
}

ClinicalNote demoNote(const QDateTime &then)
{
    ClinicalNote note;
    note.id = QStringLiteral("demo-pelusan-note-1");
    note.patientId = DemoSeedService::kPatientId;
    note.date = then;
    note.subjective = QStringLiteral(
        "Recall. Dull ache upper-right on chewing for ~2 weeks; occasional cold sensitivity. Anxious patient.");
    note.objective = QStringLiteral("#16 deep occlusal caries, tender to percussion. #46 previous RCT, asymptomatic. "
                                    "Generalized mild plaque; BOP and 4–5 mm pockets in the posterior sextants.");
    note.assessment = QStringLiteral(
        "Deep caries #16; localized moderate periodontitis (posterior); #46 post-RCT requiring cuspal coverage.");
    note.plan = QStringLiteral("Prophylaxis today. Plan accepted: composite #16, SRP UR/LR, crown #46. Post-op care "
                               "reviewed; review in 2 weeks.");
    return note;
}

QList<Reminder> demoReminders(bool fa, const QDate &today, const QDateTime &then)
{
    const auto reminder = [&](const char *id, ReminderType type, const QString &title, const QDateTime &due,
                              const char *status, const std::optional<QString> &note,
                              const std::optional<QString> &related) {
        Reminder r;
        r.id = QString::fromLatin1(id);
        r.patientId = DemoSeedService::kPatientId;
        r.type = type;
        r.title = title;
        r.dueDate = due;
        r.channel = QStringLiteral("notification");
        r.status = QString::fromLatin1(status);
        r.note = note;
        r.relatedId = related;
        return r;
    };
    return {
        reminder("demo-pelusan-rem-recall", ReminderType::recall,
                 text(fa, QStringLiteral("6-month recall due"),
                      QStringLiteral("موعد معاینهٔ دوره‌ای ۶ ماهه")),
                 atLocal(today.addDays(-10), 10), "pending",
                 text(fa, QStringLiteral("Overdue — call to schedule hygiene recall."),
                      QStringLiteral("عقب افتاده — برای نوبت جرم‌گیری و معاینه تماس "
                                     "بگیرید.")),
                 std::nullopt),
        reminder("demo-pelusan-rem-appt", ReminderType::appointment,
                 text(fa, QStringLiteral("Upcoming: composite #16"), QStringLiteral("نوبت آینده: کامپوزیت دندان ۱۶")),
                 atLocal(today.addDays(2), 10), "pending",
                 text(fa, QStringLiteral("Confirm 24 h before; anxious patient."),
                      QStringLiteral("یک روز قبل تأیید بگیرید؛ بیمار مضطرب است.")),
                 kNextVisitId),
        reminder("demo-pelusan-rem-done", ReminderType::custom,
                 text(fa, QStringLiteral("Sent post-op care instructions"),
                      QStringLiteral("دستورهای مراقبت پس از درمان فرستاده شد")),
                 atLocal(then.date(), 18), "done", std::nullopt, std::nullopt),
    };
}

QList<Consent> demoConsents(const QDateTime &then)
{
    const auto consent = [&](const char *id, ConsentType type, const char *title, const char *body) {
        Consent c;
        c.id = QString::fromLatin1(id);
        c.patientId = DemoSeedService::kPatientId;
        c.type = type;
        c.title = QString::fromLatin1(title);
        c.body = QString::fromLatin1(body);
        c.status = QStringLiteral("signed");
        c.signedAt = then;
        c.signerName = kName;
        c.createdAt = then;
        return c;
    };
    return {
        consent(
            "demo-pelusan-consent-tx", ConsentType::treatment, "Consent for Endodontic & Restorative Treatment",
            "I consent to root canal therapy on #46, a composite restoration on #16, and the associated procedures. "
            "The risks, benefits and alternatives were explained to me."),
        consent(
            "demo-pelusan-consent-fin", ConsentType::financial, "Financial Agreement",
            "I agree to the estimated treatment fees and the clinic payment policy for my accepted treatment plan."),
        consent("demo-pelusan-consent-priv", ConsentType::privacy, "Privacy & Records Consent",
                "I consent to the collection and processing of my dental and medical records for the purpose of my "
                "care."),
    };
}

QList<PatientDocument> demoDocuments(const QDateTime &then)
{
    const auto document = [&](const char *id, const char *title, DocumentCategory category, const char *file) {
        PatientDocument d;
        d.id = QString::fromLatin1(id);
        d.patientId = DemoSeedService::kPatientId;
        d.title = QString::fromLatin1(title);
        d.category = category;
        d.fileName = QString::fromLatin1(file);
        d.createdAt = then;
        return d;
    };
    return {document("demo-pelusan-doc-ins", "Insurance card", DocumentCategory::insurance, "insurance_card.jpg"),
            document("demo-pelusan-doc-ref", "Endodontist referral letter", DocumentCategory::referral,
                     "referral_endo.pdf"),
            document("demo-pelusan-doc-id", "National ID scan", DocumentCategory::identification, "national_id.jpg"),
            document("demo-pelusan-doc-form", "Signed intake form", DocumentCategory::scannedForm, "intake_form.pdf")};
}

QList<PatientTag> demoTags(const QDateTime &longAgo)
{
    const auto tag = [&](const char *id, const char *label, const char *color) {
        return PatientTag{QString::fromLatin1(id), DemoSeedService::kPatientId, QString::fromLatin1(label),
                          QString::fromLatin1(color), longAgo};
    };
    return {tag("demo-pelusan-tag-anxious", "Anxious", "#EF5350"), tag("demo-pelusan-tag-htn", "Hypertension", "#FFA726"),
            tag("demo-pelusan-tag-recall", "Recall due", "#42A5F5")};
}

PayerContract demoContract(bool fa)
{
    PayerContract c;
    c.id = DemoSeedService::kContractId;
    c.payerId = DemoSeedService::kPayerId;
    c.payerNameEn = kInsurerEn;
    c.payerNameFa = kInsurerFa;
    c.kind = PayerKind::supplementary;
    c.patientSharePercent = 20;
    c.requiresReferral = false;
    c.coverageRules = QStringLiteral("[]");
    c.active = true;
    c.notes = text(fa,
                   QStringLiteral("The demo patient's sample insurer and contract, not a real insurer. Remove it when "
                                  "you no longer need the demo."),
                   QStringLiteral("بیمه‌گر و قرارداد نمونهٔ بیمار آزمایشی؛ بیمهٔ واقعی نیست. وقتی به نمونه نیازی "
                                  "ندارید "
                                  "آن را حذف کنید."));
    return c;
}

PatientCoverage demoCoverage()
{
    PatientCoverage c;
    c.id = QStringLiteral("demo-pelusan-coverage");
    c.patientId = DemoSeedService::kPatientId;
    c.payerId = DemoSeedService::kPayerId;
    c.payerNameEn = kInsurerEn;
    c.payerNameFa = kInsurerFa;
    c.kind = PayerKind::supplementary;
    c.memberId = kMemberId;
    c.active = true;
    c.coversFamily = false;
    return c;
}

// Deletes each row the rule lets go, one removed each, and counts the others as kept.
template <class Row, class Rule, class Remove>
QCoro::Task<> sweepRows(QList<Row> rows, Rule may, Remove remove, int &removed, int &kept)
{
    for (const Row &row : rows) {
        if (!may(row)) {
            ++kept;
            continue;
        }
        auto removing = remove(row.id);
        co_await std::move(removing);
        ++removed;
    }
}

template <class Row, class Rule, class Remove>
QCoro::Task<> sweep(QCoro::Task<QList<Row>> reading, Rule may, Remove remove, int &removed, int &kept)
{
    const QList<Row> rows = co_await std::move(reading);
    auto sweeping = sweepRows(rows, std::move(may), std::move(remove), removed, kept);
    co_await std::move(sweeping);
}

// A store's delete by id.
template <class Store, class Delete>
auto remover(std::shared_ptr<Store> store, Delete del)
{
    return [store = std::move(store), del](const QString &id) { return (store.get()->*del)(id); };
}

} // namespace

struct DemoSeedService::Insurance {
    QString name; // the insurer's display name
    std::optional<QString> payerId; // none when no coverage was written
    std::optional<PayerContract> contract;

    // The insurer's and the patient's shares of the procedures under the contract; none without one.
    std::optional<InsuranceEstimate> split(const QList<ClaimProcedure> &procedures) const
    {
        if (!contract || !payerId)
            return std::nullopt;
        QList<EstimateLine> lines;
        for (const ClaimProcedure &p : procedures)
            lines << EstimateLine{p.code, p.fee, std::nullopt};
        return estimateClaim(lines, ContractTerms::fromContract(*contract));
    }

    InsuranceClaim claim(const QString &id, const QDateTime &date, const QString &status,
                         const QList<ClaimProcedure> &procedures, const std::optional<InsuranceEstimate> &shares,
                         const QDateTime &serviceDate) const
    {
        InsuranceClaim c;
        c.id = id;
        c.patientId = DemoSeedService::kPatientId;
        c.claimDate = date;
        c.status = status;
        c.totalAmount = InsuranceClaim::totalOf(procedures);
        c.proceduresList = InsuranceClaim::encodeProcedures(procedures);
        c.payerName = name;
        c.memberId = kMemberId;
        c.dateOfService = serviceDate;
        c.payerId = payerId;
        if (shares) {
            c.insurerShare = shares->insurerTotal;
            c.patientShare = shares->patientTotal;
        }
        return c;
    }
};

struct DemoSeedService::Rights {
    bool chart = false;
    bool rxSign = false;
    bool imagingDelete = false;
    bool imagingWrite = false;
    bool settings = false;
};

DemoSeedService::DemoSeedService(Stores stores, Hooks hooks, ClinicSession &session, Clock &clock)
    : stores_(std::move(stores)), hooks_(std::move(hooks)), session_(session), clock_(clock)
{
    if (!hooks_.materialize)
        hooks_.materialize = &DemoSeedService::materializeAsset;
    if (!hooks_.chairs)
        hooks_.chairs = [] { return ClinicConfig::instance().operatories; };
    if (!hooks_.persian)
        hooks_.persian = [] { return textsArePersian(registered<PreferencesStore>().get()); };
}

std::shared_ptr<DemoSeedService> DemoSeedService::fromRegistry()
{
    Stores s;
    s.patients = sl().get<PatientRepository>();
    s.intakes = sl().get<IntakeFormRepository>();
    s.alerts = sl().get<PatientAlertRepository>();
    s.records = sl().get<ClinicalRecordRepository>();
    s.plans = sl().get<TreatmentPlanRepository>();
    s.appointments = sl().get<AppointmentRepository>();
    s.radiographs = sl().get<RadiographRepository>();
    s.ledger = sl().get<LedgerRepository>();
    s.prescriptions = sl().get<PrescriptionRepository>();
    s.notes = sl().get<ClinicalNoteRepository>();
    s.perio = sl().get<PerioExamRepository>();
    s.claims = sl().get<ClaimRepository>();
    s.reminders = sl().get<ReminderRepository>();
    s.consents = sl().get<ConsentRepository>();
    s.families = sl().get<FamilyRepository>();
    s.documents = sl().get<PatientDocumentRepository>();
    s.tags = sl().get<PatientTagRepository>();
    return std::make_shared<DemoSeedService>(std::move(s));
}

bool DemoSeedService::textsArePersian(const PreferencesStore *preferences)
{
    try {
        std::optional<QString> code;
        if (preferences) {
            code = preferences->getString(LocaleCubit::kAppLocale);
            if (!code)
                code = preferences->getString(LocaleCubit::kClinicDefaultLocale);
        }
        return code.value_or(QStringLiteral("fa")) == QLatin1String("fa");
    } catch (...) {
        return false;
    }
}

QCoro::Task<std::optional<QString>> DemoSeedService::materializeAsset(QString assetPath, QString fileName)
{
    try {
        initDemoImages();
        QFile asset(QStringLiteral(":/") + assetPath);
        if (!asset.open(QIODevice::ReadOnly))
            throw StateError(asset.errorString());
        const QByteArray bytes = asset.readAll();
        auto locating = AppSupportDir::get();
        const QString folder = QDir(co_await std::move(locating)).filePath(QStringLiteral("demo_images"));
        if (!QDir().mkpath(folder))
            throw StateError(QStringLiteral("cannot create ") + folder);
        const QString path = QDir(folder).filePath(fileName);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush())
            throw StateError(out.errorString());
        co_return path;
    } catch (...) {
        AppLogger::warning(kDemoSeedTag,
                           QStringLiteral("Could not materialize ") + assetPath + QStringLiteral(": ")
                               + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

DemoPlannedVisit DemoSeedService::plannedVisit() const
{
    const QStringList chairs = hooks_.chairs();
    const QDateTime start = atLocal(clock_.now().toLocalTime().date().addDays(3), 10);
    return DemoPlannedVisit{chairs.isEmpty() ? QStringLiteral("Op 1") : chairs.first(), start, start.addSecs(45 * 60)};
}

QCoro::Task<bool> DemoSeedService::demoPatientPresent()
{
    auto reading = stores_.patients->getPatientById(kPatientId);
    if (co_await std::move(reading))
        co_return true;
    auto readingChild = stores_.patients->getPatientById(kChildId);
    co_return (co_await std::move(readingChild)).has_value();
}

QCoro::Task<DemoSeedService::Insurance> DemoSeedService::seedInsurance(bool fa)
{
    Insurance insurance{text(fa, kInsurerEn, kInsurerFa), std::nullopt, std::nullopt};
    const auto coverages = registered<PatientCoverageRepository>();
    if (!coverages)
        co_return insurance;
    const auto contractStore = registered<PayerContractRepository>();
    QList<PayerContract> contracts;
    if (contractStore) {
        auto reading = contractStore->getAll();
        contracts = co_await std::move(reading);
    }
    const bool haveDemoPayer =
        std::any_of(contracts.cbegin(), contracts.cend(), [](const PayerContract &c) { return c.payerId == kPayerId; });
    if (contractStore && session_.isAdmin() && Permissions::can(Capability::clinicSettingsWrite) && !haveDemoPayer) {
        const PayerContract contract = demoContract(fa);
        auto upserting = contractStore->upsert(contract);
        co_await std::move(upserting);
        contracts << contract;
    }
    const PatientCoverage coverage = demoCoverage();
    auto covering = coverages->upsert(coverage);
    co_await std::move(covering);
    insurance.payerId = coverage.payerId;
    insurance.contract = resolveContract(coverage, contracts);
    co_return insurance;
}

QCoro::Task<> DemoSeedService::seedPerioExam(QDateTime then)
{
    auto saving = stores_.perio->saveExam(
        PerioExam{QStringLiteral("demo-pelusan-perio-1"), kPatientId, then, std::nullopt, std::nullopt});
    co_await std::move(saving);
    for (int tooth : perioTeeth()) {
        auto measuring = stores_.perio->saveMeasurement(perioTooth(tooth));
        co_await std::move(measuring);
    }
}

QCoro::Task<DemoSeedResult> DemoSeedService::seedPelusan()
{
    const QDateTime now = clock_.now().toLocalTime();
    const QDateTime then = now.addDays(-280);
    const QDateTime longAgo = now.addDays(-400);
    const QDate today = now.date();
    const bool fa = hooks_.persian();
    const bool chart = Permissions::can(Capability::clinicalChartWrite);

    auto savingPatient = stores_.patients->savePatient(demoPatient(today, longAgo));
    co_await std::move(savingPatient);
    auto savingIntake = stores_.intakes->saveForm(demoIntake(fa, longAgo));
    co_await std::move(savingIntake);
    for (const PatientAlert &alert : demoAlerts(fa, longAgo)) {
        auto saving = stores_.alerts->saveAlert(alert);
        co_await std::move(saving);
    }
    if (chart) {
        for (const ClinicalRecord &record : demoRecords(then)) {
            auto saving = stores_.records->saveRecord(record);
            co_await std::move(saving);
        }
        auto savingPlan = stores_.plans->savePlan(demoPlan(then));
        co_await std::move(savingPlan);
        for (const TreatmentPlanItem &item : demoPlanItems()) {
            auto saving = stores_.plans->savePlanItem(item);
            co_await std::move(saving);
        }
    }
    for (const Appointment &appointment : demoAppointments(plannedVisit(), then, now)) {
        auto booking = stores_.appointments->saveAppointment(appointment);
        co_await std::move(booking);
    }
    if (Permissions::can(Capability::imagingWrite)) {
        auto copying = hooks_.materialize(QStringLiteral("assets/demo/pelusan_radiograph_46.jpg"),
                                          QStringLiteral("pelusan_radiograph_46.jpg"));
        const std::optional<QString> path = co_await std::move(copying);
        auto saving = stores_.radiographs->saveRadiograph(demoFilm(path, then));
        co_await std::move(saving);
    }
    // the intraoral photo only lies in the folder; no row points at it
    auto copyingPhoto = hooks_.materialize(QStringLiteral("assets/demo/pelusan_lesion_tongue.jpg"),
                                           QStringLiteral("pelusan_lesion_intraoral.jpg"));
    co_await std::move(copyingPhoto);

    auto insuring = seedInsurance(fa);
    const Insurance insurance = co_await std::move(insuring);
    const QList<ClaimProcedure> paidList = paidVisitProcedures();
    const QList<ClaimProcedure> pendingList = pendingProcedures();
    const std::optional<InsuranceEstimate> paidSplit = insurance.split(paidList);
    const std::optional<InsuranceEstimate> pendingSplit = insurance.split(pendingList);

    for (const LedgerEntry &charge : demoCharges(then)) {
        auto adding = stores_.ledger->addLedgerEntry(charge);
        co_await std::move(adding);
    }
    double payment = paidSplit ? paidSplit->patientTotal : InsuranceClaim::totalOf(paidList);
    if (payment > 11)
        payment -= 11; // so the ledger shows a small balance still owed
    if (payment > 0) {
        auto paying = stores_.ledger->addLedgerEntry(LedgerEntry{QStringLiteral("demo-pelusan-led-pay"), kPatientId,
                                                                 QStringLiteral("Payment"), payment, then,
                                                                 QStringLiteral("Payment — Visa card"), std::nullopt});
        co_await std::move(paying);
    }
    if (Permissions::can(Capability::rxSign)) {
        auto saving = stores_.prescriptions->savePrescription(demoPrescription(then));
        co_await std::move(saving);
    }
    if (chart) {
        auto saving = stores_.notes->saveNote(demoNote(then));
        co_await std::move(saving);
        auto examining = seedPerioExam(then);
        co_await std::move(examining);
    }

    auto claimingPaid = stores_.claims->saveClaim(
        insurance.claim(kPaidClaimId, then.addDays(1), ClaimStatus::paid, paidList, paidSplit, then));
    co_await std::move(claimingPaid);
    if (paidSplit && paidSplit->insurerTotal > 0) {
        const QString description =
            text(fa, QStringLiteral("Insurance payment — "), QStringLiteral("پرداخت بیمه — ")) + insurance.name;
        auto paying = stores_.ledger->addLedgerEntry(LedgerEntry{kClaimPaymentPrefix + kPaidClaimId, kPatientId,
                                                                 QStringLiteral("Payment"), paidSplit->insurerTotal,
                                                                 then.addDays(21), description, std::nullopt});
        co_await std::move(paying);
    }
    auto claimingPending =
        stores_.claims->saveClaim(insurance.claim(QStringLiteral("demo-pelusan-claim-pending"), then.addDays(2),
                                                  ClaimStatus::submitted, pendingList, pendingSplit, then));
    co_await std::move(claimingPending);

    for (const Reminder &reminder : demoReminders(fa, today, then)) {
        auto saving = stores_.reminders->saveReminder(reminder);
        co_await std::move(saving);
    }
    for (const Consent &consent : demoConsents(then)) {
        auto saving = stores_.consents->saveConsent(consent);
        co_await std::move(saving);
    }
    auto founding = stores_.families->saveFamily(Family{kFamilyId, kPatientId, longAgo});
    co_await std::move(founding);
    auto savingChild = stores_.patients->savePatient(demoChild(today, now));
    co_await std::move(savingChild);
    for (const PatientDocument &document : demoDocuments(then)) {
        auto saving = stores_.documents->saveDocument(document);
        co_await std::move(saving);
    }
    for (const PatientTag &tag : demoTags(longAgo)) {
        auto saving = stores_.tags->saveTag(tag);
        co_await std::move(saving);
    }

    AppLogger::info(kDemoSeedTag, QStringLiteral("Seeded Pelusan Quorin (demo-pelusan-quorin)"));
    co_return DemoSeedResult{kPatientId};
}

QCoro::Task<> DemoSeedService::removeRowsOf(QString patientId, const Rights &rights, int &removed, int &kept)
{
    const auto always = [](const auto &) { return true; };
    const auto given = [](bool right) { return [right](const auto &) { return right; }; };

    auto sweepingReminders = sweep(stores_.reminders->getRemindersForPatient(patientId), always,
                                   remover(stores_.reminders, &ReminderRepository::deleteReminder), removed, kept);
    co_await std::move(sweepingReminders);
    auto readingAppointments = stores_.appointments->getAppointmentsForPatient(patientId);
    const QList<Appointment> appointments = co_await std::move(readingAppointments);
    QStringList seriesIds;
    for (const Appointment &a : appointments)
        if (a.seriesId && !seriesIds.contains(*a.seriesId))
            seriesIds << *a.seriesId;
    auto sweepingAppointments = sweepRows(
        appointments, always, remover(stores_.appointments, &AppointmentRepository::deleteAppointment), removed, kept);
    co_await std::move(sweepingAppointments);
    if (const auto series = registered<AppointmentSeriesRepository>()) {
        for (const QString &id : seriesIds) {
            auto reading = series->getSeries(id);
            const std::optional<AppointmentSeries> s = co_await std::move(reading);
            if (!s || s->patientId != patientId)
                continue; // another patient's series is neither removed nor counted
            auto deleting = series->deleteSeries(id);
            co_await std::move(deleting);
            ++removed;
        }
    }
    if (const auto requests = registered<AppointmentRequestRepository>()) {
        auto reading = requests->getRequests(false);
        QList<AppointmentRequest> own = co_await std::move(reading);
        own.removeIf([&patientId](const AppointmentRequest &r) { return r.patientId != patientId; });
        auto sweeping =
            sweepRows(own, always, remover(requests, &AppointmentRequestRepository::deleteRequest), removed, kept);
        co_await std::move(sweeping);
    }
    auto sweepingLedger = sweep(stores_.ledger->getLedgerForPatient(patientId), always,
                                remover(stores_.ledger, &LedgerRepository::deleteLedgerEntry), removed, kept);
    co_await std::move(sweepingLedger);
    if (const auto payments = registered<PaymentRequestRepository>()) {
        auto sweeping = sweep(payments->getForPatient(patientId), always,
                              remover(payments, &PaymentRequestRepository::deleteRequest), removed, kept);
        co_await std::move(sweeping);
    }
    auto sweepingClaims = sweep(stores_.claims->getClaimsForPatient(patientId), always,
                                remover(stores_.claims, &ClaimRepository::deleteClaim), removed, kept);
    co_await std::move(sweepingClaims);
    if (const auto coverages = registered<PatientCoverageRepository>()) {
        auto sweeping = sweep(coverages->getForPatient(patientId), always,
                              remover(coverages, &PatientCoverageRepository::softDelete), removed, kept);
        co_await std::move(sweeping);
    }
    const bool settings = rights.settings;
    auto sweepingConsents = sweep(
        stores_.consents->getConsentsForPatient(patientId),
        [settings](const Consent &c) { return !c.isSigned() || settings; },
        remover(stores_.consents, &ConsentRepository::deleteConsent), removed, kept);
    co_await std::move(sweepingConsents);
    auto sweepingIntakes = sweep(
        stores_.intakes->getFormsForPatient(patientId),
        [settings](const IntakeForm &f) { return !f.isCompleted() || settings; },
        remover(stores_.intakes, &IntakeFormRepository::deleteForm), removed, kept);
    co_await std::move(sweepingIntakes);
    if (const auto submissions = registered<FormSubmissionRepository>()) {
        auto sweeping = sweep(
            submissions->getSubmissionsForPatient(patientId),
            [settings](const FormSubmission &s) { return !s.isCompleted() || settings; },
            remover(submissions, &FormSubmissionRepository::deleteSubmission), removed, kept);
        co_await std::move(sweeping);
    }
    auto sweepingDocuments = sweep(stores_.documents->getDocumentsForPatient(patientId), given(settings),
                                   remover(stores_.documents, &PatientDocumentRepository::deleteDocument), removed, kept);
    co_await std::move(sweepingDocuments);
    auto sweepingTags = sweep(stores_.tags->getTagsForPatient(patientId), always,
                              remover(stores_.tags, &PatientTagRepository::deleteTag), removed, kept);
    co_await std::move(sweepingTags);
    auto sweepingAlerts = sweep(stores_.alerts->getAlertsForPatient(patientId), always,
                                remover(stores_.alerts, &PatientAlertRepository::deleteAlert), removed, kept);
    co_await std::move(sweepingAlerts);
    if (const auto labCases = registered<LabCaseRepository>()) {
        auto sweeping = sweep(labCases->getLabCasesForPatient(patientId), always,
                              remover(labCases, &LabCaseRepository::deleteLabCase), removed, kept);
        co_await std::move(sweeping);
    }
    // without the prescribing right a signed prescription stays; an unsigned one follows the chart right
    const bool rxSign = rights.rxSign;
    const bool chart = rights.chart;
    auto sweepingRx = sweep(
        stores_.prescriptions->getPrescriptionsForPatient(patientId),
        [rxSign, chart](const Prescription &rx) { return rxSign || (!rx.isSigned() && chart); },
        remover(stores_.prescriptions, &PrescriptionRepository::deletePrescription), removed, kept);
    co_await std::move(sweepingRx);
    if (const auto mounts = registered<RadiographMountRepository>()) {
        auto sweeping = sweep(mounts->getMountsForPatient(patientId), given(rights.imagingWrite),
                              remover(mounts, &RadiographMountRepository::deleteMount), removed, kept);
        co_await std::move(sweeping);
    }
    auto sweepingFilms = sweep(stores_.radiographs->getRadiographsForPatient(patientId), given(rights.imagingDelete),
                               remover(stores_.radiographs, &RadiographRepository::deleteRadiograph), removed, kept);
    co_await std::move(sweepingFilms);
    auto sweepingNotes = sweep(stores_.notes->getNotesForPatient(patientId), given(chart),
                               remover(stores_.notes, &ClinicalNoteRepository::deleteNote), removed, kept);
    co_await std::move(sweepingNotes);
    auto sweepingRecords = sweep(stores_.records->getRecordsForPatient(patientId), given(chart),
                                 remover(stores_.records, &ClinicalRecordRepository::deleteRecord), removed, kept);
    co_await std::move(sweepingRecords);

    // an exam takes its measurements with it, a plan its lines: each counts as 1 + those
    auto readingExams = stores_.perio->getExamsForPatient(patientId);
    for (const PerioExam &e : co_await std::move(readingExams)) {
        if (!chart) {
            ++kept;
            continue;
        }
        auto measuring = stores_.perio->getMeasurementsForExam(e.id);
        const auto measurements = co_await std::move(measuring);
        auto deleting = stores_.perio->deleteExam(e.id);
        co_await std::move(deleting);
        removed += 1 + static_cast<int>(measurements.size());
    }
    auto readingPlans = stores_.plans->getPlansForPatient(patientId);
    for (const TreatmentPlan &p : co_await std::move(readingPlans)) {
        if (!chart) {
            ++kept;
            continue;
        }
        auto listing = stores_.plans->getItemsForPlan(p.id);
        const auto items = co_await std::move(listing);
        auto deleting = stores_.plans->deletePlan(p.id);
        co_await std::move(deleting);
        removed += 1 + static_cast<int>(items.size());
    }
}

QCoro::Task<int> DemoSeedService::removeDemoPatient()
{
    if (!session_.isAdmin())
        throw DemoRemovalNeedsAdmin();
    Rights rights;
    rights.chart = Permissions::can(Capability::clinicalChartWrite, CanOptions{true, std::nullopt});
    rights.rxSign = Permissions::can(Capability::rxSign);
    rights.imagingDelete = Permissions::can(Capability::imagingDelete);
    rights.imagingWrite = Permissions::can(Capability::imagingWrite);
    rights.settings = Permissions::can(Capability::clinicSettingsWrite);
    int removed = 0;
    int kept = 0;
    const QStringList patients{kPatientId, kChildId};
    for (const QString &id : patients) {
        auto removing = removeRowsOf(id, rights, removed, kept);
        co_await std::move(removing);
    }

    const auto contracts = registered<PayerContractRepository>();
    if (contracts && rights.settings) {
        auto reading = contracts->getAll();
        const QList<PayerContract> all = co_await std::move(reading);
        // only a contract that is there counts as removed
        if (std::any_of(all.cbegin(), all.cend(), [](const PayerContract &c) { return c.id == kContractId; })) {
            auto deleting = contracts->softDelete(kContractId);
            co_await std::move(deleting);
            ++removed;
        }
    }

    if (kept > 0) {
        AppLogger::info(kDemoSeedTag,
                        QStringLiteral("Removed ") + QString::number(removed) + QStringLiteral(" demo rows; ")
                            + QString::number(kept) + QStringLiteral(" need a member who may remove them, so ") + kName
                            + QStringLiteral(" stays"));
        co_return removed;
    }
    auto readingFamily = stores_.families->getFamily(kFamilyId);
    if (co_await std::move(readingFamily)) {
        auto readingMembers = stores_.patients->getPatientsByFamily(kFamilyId);
        const QList<Patient> members = co_await std::move(readingMembers);
        const bool onlyDemo = std::all_of(members.cbegin(), members.cend(),
                                          [](const Patient &p) { return p.id == kPatientId || p.id == kChildId; });
        if (onlyDemo) {
            auto deleting = stores_.families->deleteFamily(kFamilyId);
            co_await std::move(deleting);
            ++removed;
        }
    }
    const QStringList childFirst{kChildId, kPatientId};
    for (const QString &id : childFirst) {
        auto reading = stores_.patients->getPatientById(id);
        if (!co_await std::move(reading))
            continue;
        auto deleting = stores_.patients->deletePatient(id);
        co_await std::move(deleting);
        ++removed;
    }
    AppLogger::info(kDemoSeedTag,
                    QStringLiteral("Removed ") + kName + QStringLiteral(" (") + QString::number(removed)
                        + QStringLiteral(" rows)"));
    co_return removed;
}

} // namespace orvik
