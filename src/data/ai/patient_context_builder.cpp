#include "data/ai/patient_context_builder.h"

#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/utils/app_date.h"
#include "data/local/config/clinic_config.h"
#include "domain/ai/ai_consult.h"
#include "domain/ai/consult_texts.h"
#include "domain/entities/tooth_status.h"
#include "domain/forms/intake_constants.h"
#include "l10n/app_localizations.h"
#include "l10n/dental_labels.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace orvik {

struct PatientContextBuilder::Gathered {
    std::optional<Patient> patient;
    std::optional<IntakeForm> intake;
    QList<PatientAlert> alerts;
    QList<ClinicalRecord> records;
    QList<TreatmentPlanItem> planItems;
    QList<Appointment> appointments;
    QDateTime now;
};

namespace {

// A read that throws, or whose store is not there (not registered yet), gives the empty value.
template <class T, class Store, class Read>
QCoro::Task<T> orEmpty(PatientContextBuilder::StoreLookup<Store> lookup, Read read)
{
    try {
        const std::shared_ptr<Store> store = lookup ? lookup() : nullptr;
        if (!store)
            throw StateError(QStringLiteral("store not available"));
        auto task = read(*store);
        co_return co_await std::move(task);
    } catch (...) {
        co_return T{};
    }
}

std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// An old filling or crown charted as existing is dental work, not something to treat.
bool isTreatmentCondition(const QString &code)
{
    static const QStringList treatments{QStringLiteral("COMPOSITE"), QStringLiteral("AMALGAM"),
                                        QStringLiteral("SEALANT"),   QStringLiteral("CROWN"),
                                        QStringLiteral("VENEER"),    QStringLiteral("RCT"),
                                        QStringLiteral("IMPLANT"),   QStringLiteral("BRIDGE")};
    return treatments.contains(code);
}

bool isDentalWork(const ClinicalRecord &record)
{
    const QString status = ToothStatus::normalize(record.status);
    return status == ToothStatus::completed || (status == ToothStatus::existing && isTreatmentCondition(record.conditionCode));
}

QString findingLine(const ClinicalRecord &record, const AppLocalizations &l10n,
                    const std::function<QString(int)> &toothLabel)
{
    QString line = QLatin1Char('#') + toothLabel(record.toothNumber) + QLatin1Char(' ')
        + conditionLabel(l10n, record.conditionCode);
    if (!record.surfaceId.isEmpty() && record.surfaceId != QLatin1String("WHOLE"))
        line += QStringLiteral(" (") + record.surfaceId + QLatin1Char(')');
    return line;
}

QStringList plannedLines(const QList<TreatmentPlanItem> &items, const std::function<QString(int)> &toothLabel)
{
    QStringList lines;
    for (const TreatmentPlanItem &item : items) {
        if (item.status != QLatin1String("Planned") || item.acceptance == PlanItemAcceptance::declined)
            continue;
        QString line;
        if (!item.procedureCode.isEmpty())
            line = item.procedureCode + QLatin1Char(' ');
        line += item.description;
        if (item.toothNumber)
            line += QStringLiteral(" #") + toothLabel(*item.toothNumber);
        lines.append(line.trimmed());
    }
    return lines;
}

// The alerts' labels, then the intake's allergy parts; a repeat of an entry already listed is skipped.
// Returns the parts that came from the intake.
QStringList gatherAllergies(const QList<PatientAlert> &alerts, const std::optional<IntakeForm> &intake,
                            QStringList &list)
{
    QStringList fromIntake;
    const auto add = [&list](const QString &candidate) {
        const QString t = candidate.trimmed();
        if (t.isEmpty())
            return false;
        if (std::any_of(list.begin(), list.end(), [&t](const QString &e) { return sameClinicalEntity(e, t); }))
            return false;
        list.append(t);
        return true;
    };
    for (const PatientAlert &alert : alerts)
        add(alert.label);
    if (intake && !intake->allergies.trimmed().isEmpty()) {
        static const QRegularExpression separators(QStringLiteral("[;,\\x{060C}\\x{061B}\\r\\n]"));
        for (const QString &part : intake->allergies.split(separators)) {
            if (add(part))
                fromIntake.append(list.last());
        }
    }
    return fromIntake;
}

QString stripTrailingStops(QString text)
{
    while (!text.isEmpty()
           && (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(';')) || text.endsWith(QChar(0x061B))))
        text.chop(1);
    return text;
}

std::optional<QString> conditionsText(const std::optional<IntakeForm> &intake, bool fa)
{
    if (!intake || intake->conditions.isEmpty())
        return std::nullopt;
    QStringList labels;
    for (const QString &code : intake->conditions)
        labels.append(IntakeConstants::label(code, fa));
    return labels.join(fa ? QStringLiteral("، ") : QStringLiteral(", "));
}

std::optional<QString> medicalHistory(const std::optional<QString> &notes, const std::optional<QString> &conditions,
                                      bool fa)
{
    QStringList parts;
    if (notes)
        parts.append(*notes);
    if (conditions)
        parts.append(*conditions);
    if (parts.isEmpty())
        return std::nullopt;
    if (parts.size() == 2) {
        for (QString &part : parts)
            part = stripTrailingStops(part);
    }
    return parts.join(fa ? QStringLiteral("؛ ") : QStringLiteral("; "));
}

// The intake's complaint, else the notes of the appointment nearest to now, before or after.
QPair<QString, bool> chiefComplaint(const std::optional<IntakeForm> &intake, const QList<Appointment> &appointments,
                                    const QDateTime &now)
{
    if (intake && !intake->chiefComplaint.trimmed().isEmpty())
        return {intake->chiefComplaint.trimmed(), false};
    const Appointment *nearest = nullptr;
    qint64 nearestDistance = 0;
    for (const Appointment &a : appointments) {
        if (!a.notes || a.notes->trimmed().isEmpty())
            continue;
        const qint64 distance = std::llabs(a.startTime.msecsTo(now));
        if (!nearest || distance < nearestDistance) {
            nearest = &a;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return {QString(), false};
    return {nearest->notes->trimmed(), true};
}

std::shared_ptr<const AppLocalizations> catalogue(bool fa)
{
    return lookupAppLocalizations(QLocale(fa ? QStringLiteral("fa") : QStringLiteral("en")));
}

template <class T>
PatientContextBuilder::StoreLookup<T> registered()
{
    return [] { return sl().get<T>(); };
}

} // namespace

PatientContextBuilder::PatientContextBuilder(Stores stores, std::function<ToothNumberingSystem()> numbering,
                                             Clock &clock)
    : stores_(std::move(stores)), numbering_(std::move(numbering)), clock_(clock)
{
}

std::shared_ptr<PatientContextBuilder> PatientContextBuilder::fromRegistry()
{
    Stores stores{registered<PatientRepository>(),        registered<IntakeFormRepository>(),
                  registered<PatientAlertRepository>(),   registered<ClinicalRecordRepository>(),
                  registered<TreatmentPlanRepository>(),  registered<AppointmentRepository>()};
    return std::make_shared<PatientContextBuilder>(std::move(stores), &PatientContextBuilder::clinicNumbering);
}

ToothNumberingSystem PatientContextBuilder::clinicNumbering()
{
    return ClinicConfig::instance().toothNumbering;
}

QCoro::Task<PatientContextBuilder::Gathered> PatientContextBuilder::gather(QString patientId)
{
    // Each task is named before it is awaited (g++ 12 and by-value arguments of an awaited call).
    Gathered g;
    g.now = clock_.now().toLocalTime();
    auto patient = orEmpty<std::optional<Patient>>(
        stores_.patients, [&](PatientRepository &store) { return store.getPatientById(patientId); });
    g.patient = co_await std::move(patient);
    auto intake = orEmpty<std::optional<IntakeForm>>(
        stores_.intakes, [&](IntakeFormRepository &store) { return store.getLatestForPatient(patientId); });
    g.intake = co_await std::move(intake);
    auto alerts = orEmpty<QList<PatientAlert>>(
        stores_.alerts, [&](PatientAlertRepository &store) { return store.getAlertsForPatient(patientId); });
    g.alerts = co_await std::move(alerts);
    auto records = orEmpty<QList<ClinicalRecord>>(
        stores_.records, [&](ClinicalRecordRepository &store) { return store.getRecordsForPatient(patientId); });
    g.records = co_await std::move(records);
    auto plansRead = orEmpty<QList<TreatmentPlan>>(
        stores_.plans, [&](TreatmentPlanRepository &store) { return store.getPlansForPatient(patientId); });
    const QList<TreatmentPlan> plans = co_await std::move(plansRead);
    for (const TreatmentPlan &plan : plans) {
        const QString planId = plan.id;
        auto items = orEmpty<QList<TreatmentPlanItem>>(
            stores_.plans, [&](TreatmentPlanRepository &store) { return store.getItemsForPlan(planId); });
        g.planItems += co_await std::move(items);
    }
    if (!g.intake || g.intake->chiefComplaint.trimmed().isEmpty()) {
        auto appointments = orEmpty<QList<Appointment>>(stores_.appointments, [&](AppointmentRepository &store) {
            return store.getAppointmentsForPatient(patientId);
        });
        g.appointments = co_await std::move(appointments);
    }
    co_return g;
}

QCoro::Task<PatientAiContext> PatientContextBuilder::build(QString patientId, bool fa)
{
    const ToothNumberingSystem numbering = numbering_();
    auto gathering = gather(std::move(patientId));
    const Gathered g = co_await std::move(gathering);
    const auto l10n = catalogue(fa);
    const std::function<QString(int)> toothLabelOf = [numbering](int fdi) { return toothLabel(fdi, numbering); };

    PatientAiContext c;
    c.toothSystem = numbering;
    if (g.patient) {
        if (g.patient->dateOfBirth && g.patient->dateOfBirth->isValid())
            c.ageYears = ageInYears(g.patient->dateOfBirth->date(), g.now.date());
        c.sex = g.patient->sex;
        c.historyNotes = trimmedOrNone(g.patient->medicalHistoryNotes);
    }
    c.intake.allergies = gatherAllergies(g.alerts, g.intake, c.allergies);
    if (g.intake)
        c.medications = trimmedOrNone(g.intake->medications);
    const std::optional<QString> conditions = conditionsText(g.intake, fa);
    c.medicalHistory = medicalHistory(c.historyNotes, conditions, fa);
    for (const ClinicalRecord &record : g.records)
        (isDentalWork(record) ? c.existingWork : c.activeFindings).append(findingLine(record, *l10n, toothLabelOf));
    const auto [complaint, fromAppointment] = chiefComplaint(g.intake, g.appointments, g.now);
    c.chiefComplaint = complaint;
    c.complaintFromAppointmentNotes = fromAppointment;
    c.plannedTreatment = plannedLines(g.planItems, toothLabelOf);
    c.intake.medications = c.medications;
    c.intake.conditions = conditions;
    if (g.intake)
        c.intake.chiefComplaint = trimmedOrNone(g.intake->chiefComplaint);
    co_return c;
}

QCoro::Task<SoapPrefillContext> PatientContextBuilder::buildSoapPrefill(QString patientId, bool fa,
                                                                        std::function<QString(int)> toothLabel)
{
    auto gathering = gather(std::move(patientId));
    const Gathered g = co_await std::move(gathering);
    const auto l10n = catalogue(fa);
    SoapPrefillContext c;
    gatherAllergies(g.alerts, g.intake, c.alerts);
    for (const ClinicalRecord &record : g.records) {
        if (!isDentalWork(record))
            c.findings.append(findingLine(record, *l10n, toothLabel));
    }
    c.complaint = chiefComplaint(g.intake, g.appointments, g.now).first;
    c.plannedItems = plannedLines(g.planItems, toothLabel);
    co_return c;
}

QString toothSystemPromptLine()
{
    return toothSystemPromptLine(PatientContextBuilder::clinicNumbering());
}

} // namespace orvik
