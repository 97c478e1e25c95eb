#include "data/repositories/offline_perio_exam_repository.h"

#include "data/local/tables/perio_exams_table.h"
#include "data/local/tables/perio_measurements_table.h"
#include "data/repositories/chart_store_support.h"
#include "data/repositories/store_frame.h"
#include "data/sync/sync_table_handler.h"
#include "domain/chart/perio_refusal.h"

#include <QSet>

#include <cmath>

namespace orvik {

namespace {
const QString kExams = QStringLiteral("perio_exams");
const QString kMeasurements = QStringLiteral("perio_measurements");
const QString kByTooth = QStringLiteral("tooth_number ASC, updated_at DESC, id DESC");
const QStringList kLocalOnly{QStringLiteral("created_by")};

PerioExam toExam(const db::TableRow &row)
{
    return PerioExam{row.text(QStringLiteral("id")), row.text(QStringLiteral("patient_id")),
                     row.dateTime(QStringLiteral("date_recorded")), row.textOrNull(QStringLiteral("examiner_id")),
                     row.textOrNull(QStringLiteral("created_by"))};
}

std::optional<int> intOrNone(const db::TableRow &row, const QString &column)
{
    const auto v = row.integerOrNull(column);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

PerioMeasurement toMeasurement(const db::TableRow &row)
{
    PerioMeasurement m;
    m.id = row.text(QStringLiteral("id"));
    m.examId = row.text(QStringLiteral("exam_id"));
    m.toothNumber = static_cast<int>(row.integer(QStringLiteral("tooth_number")));
    m.probingDepths = OfflinePerioExamRepository::intList(row.text(QStringLiteral("probing_depths_json")));
    m.bleedingSites = OfflinePerioExamRepository::boolList(row.text(QStringLiteral("bleeding_sites_json")));
    m.suppurationSites = OfflinePerioExamRepository::boolList(row.text(QStringLiteral("suppuration_sites_json")));
    m.recessionSites = OfflinePerioExamRepository::intList(row.text(QStringLiteral("recession_sites_json")));
    m.mobility = intOrNone(row, QStringLiteral("mobility"));
    m.furcation = intOrNone(row, QStringLiteral("furcation"));
    return m;
}

// Rows come tooth by tooth, the row to keep first.
QList<PerioMeasurement> onePerTooth(const std::vector<db::TableRow> &rows)
{
    QList<PerioMeasurement> out;
    QSet<qint64> seen;
    for (const auto &row : rows) {
        const qint64 tooth = row.integer(QStringLiteral("tooth_number"));
        if (seen.contains(tooth))
            continue;
        seen.insert(tooth);
        out << toMeasurement(row);
    }
    return out;
}

// Compact, in the form of the column default "[0,0,0,0,0,0]".
QString compactInts(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString compactBools(const QList<bool> &values)
{
    QStringList parts;
    for (bool v : values)
        parts << (v ? QStringLiteral("true") : QStringLiteral("false"));
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QCoro::Task<> enqueueExam(WriteScope &write, QString id)
{
    auto queueing = chart::enqueueStored(write, db::perioExamsTable(), std::move(id), kLocalOnly);
    co_await std::move(queueing);
}

QCoro::Task<> enqueueMeasurement(WriteScope &write, QString id)
{
    auto queueing = chart::enqueueStored(write, db::perioMeasurementsTable(), std::move(id));
    co_await std::move(queueing);
}

// Stamps and marks the measurement rows that `where` picks; how many changed.
QCoro::Task<qint64> markMeasurement(WriteScope &write, bool deleted, const QString &where, QVariantList args)
{
    db::Companion changes(db::perioMeasurementsTable());
    changes.set(QStringLiteral("updated_at"), write.now()).set(QStringLiteral("deleted"), deleted);
    auto marking = write.db().update(changes, where, std::move(args));
    co_return co_await std::move(marking);
}
} // namespace

std::shared_ptr<OfflinePerioExamRepository> OfflinePerioExamRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                               SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePerioExamRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(std::make_shared<FunctionSyncHandler>(
        kExams, [store](QJsonObject row) { return store->applyRemoteExam(std::move(row)); }));
    engine.registerHandler(std::make_shared<FunctionSyncHandler>(
        kMeasurements, [store](QJsonObject row) { return store->applyRemoteMeasurement(std::move(row)); }));
    return store;
}

OfflinePerioExamRepository::OfflinePerioExamRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                       ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QList<int> OfflinePerioExamRepository::intList(const QString &text)
{
    const QList<int> fallback{0, 0, 0, 0, 0, 0};
    const auto parsed = json::parse(text);
    if (!parsed || !parsed->isArray())
        return fallback;
    QList<int> out;
    for (const auto &v : parsed->toArray()) {
        if (!v.isNumber())
            return fallback;
        out << (v.isInteger() ? static_cast<int>(v.toInteger()) : static_cast<int>(std::trunc(v.toDouble())));
    }
    return out;
}

QList<bool> OfflinePerioExamRepository::boolList(const QString &text)
{
    const auto parsed = json::parse(text);
    if (!parsed || !parsed->isArray())
        return QList<bool>(6, false);
    QList<bool> out;
    for (const auto &v : parsed->toArray())
        out << (v.isBool() && v.toBool());
    return out;
}

QCoro::Task<QList<PerioExam>> OfflinePerioExamRepository::getExamsForPatient(QString patientId)
{
    auto read = db_->select(db::perioExamsTable(), QStringLiteral("patient_id = ? AND deleted = 0"),
                            QVariantList{patientId}, QStringLiteral("date_recorded DESC"));
    const auto rows = co_await std::move(read);
    QList<PerioExam> out;
    for (const auto &row : rows)
        out << toExam(row);
    co_return out;
}

Stream<QList<PerioExam>> OfflinePerioExamRepository::watchExamsForPatient(QString patientId)
{
    return store::watchMany<PerioExam>(*db_, db::perioExamsTable(), QStringLiteral("patient_id = ? AND deleted = 0"),
                                       {patientId}, QStringLiteral("date_recorded DESC"), &toExam);
}

QCoro::Task<QList<PerioMeasurement>> OfflinePerioExamRepository::getMeasurementsForExam(QString examId)
{
    auto read = db_->select(db::perioMeasurementsTable(), QStringLiteral("exam_id = ? AND deleted = 0"),
                            QVariantList{examId}, kByTooth);
    const auto rows = co_await std::move(read);
    co_return onePerTooth(rows);
}

Stream<QList<PerioMeasurement>> OfflinePerioExamRepository::watchMeasurementsForExam(QString examId)
{
    return db_
        ->watchRows(db::perioMeasurementsTable(), QStringLiteral("exam_id = ? AND deleted = 0"), {examId}, kByTooth)
        .map([](const std::vector<db::TableRow> &rows) { return onePerTooth(rows); });
}

QCoro::Task<std::optional<PerioExam>> OfflinePerioExamRepository::getLatestChartedExam(QString patientId)
{
    auto listing = getExamsForPatient(patientId);
    const auto exams = co_await std::move(listing);
    for (const auto &exam : exams) {
        auto reading = getMeasurementsForExam(exam.id);
        const auto measurements = co_await std::move(reading);
        for (const auto &m : measurements)
            if (m.hasEntry())
                co_return exam;
    }
    co_return std::nullopt;
}

QCoro::Task<QStringList> OfflinePerioExamRepository::patientOfExam(QString examId)
{
    auto reading = chart::storedPatientOf(db_, db::perioExamsTable(), std::move(examId));
    co_return co_await std::move(reading);
}

QCoro::Task<QStringList> OfflinePerioExamRepository::patientOfMeasurement(QString measurementId)
{
    auto reading = db_->selectOne(db::perioMeasurementsTable(), QStringLiteral("id = ?"), QVariantList{measurementId});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return QStringList{};
    auto asking = patientOfExam(row->text(QStringLiteral("exam_id")));
    co_return co_await std::move(asking);
}

QCoro::Task<> OfflinePerioExamRepository::saveExam(PerioExam exam)
{
    const auto &table = db::perioExamsTable();
    const QString clinicId = session_.clinicId;
    const QString sessionUser = session_.userId.value_or(QString());
    SyncEngine::WriteBody body = [exam, clinicId, sessionUser, &table](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{exam.id});
        const auto stored = co_await std::move(reading);
        std::optional<QString> creator = exam.createdBy;
        if (!creator && stored)
            creator = stored->textOrNull(QStringLiteral("created_by"));
        if (!creator && !sessionUser.isEmpty())
            creator = sessionUser;
        db::Companion values(table);
        values.set(QStringLiteral("id"), exam.id)
            .set(QStringLiteral("patient_id"), exam.patientId)
            .set(QStringLiteral("date_recorded"), exam.dateRecorded)
            .set(QStringLiteral("examiner_id"), exam.examinerId ? QVariant(*exam.examinerId) : QVariant())
            .set(QStringLiteral("created_by"), creator ? QVariant(*creator) : QVariant())
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("updated_at"), write.now())
            .set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        auto queueing = enqueueExam(write, exam.id);
        co_await std::move(queueing);
    };
    auto writing = chart::chartWrite(db_, engine_, session_, kExams,
                                     chart::writtenAndStored(db_, table, exam.id, exam.patientId), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePerioExamRepository::saveMeasurement(PerioMeasurement m)
{
    const WriteStamp stamp = store::beginWrite(engine_, kMeasurements);
    // Unlike the other writes, the exam is read before the gate: its patient is the chart touched.
    auto readingExam = db_->selectOne(db::perioExamsTable(), QStringLiteral("id = ?"), QVariantList{m.examId});
    const auto exam = co_await std::move(readingExam);
    auto self = shared_from_this();
    const QString examPatient = exam ? exam->text(QStringLiteral("patient_id")) : QString();
    const bool hasExam = exam.has_value();
    chart::PatientsOf patientsOf = [self, m, examPatient, hasExam]() -> QCoro::Task<QStringList> {
        QStringList out;
        if (hasExam)
            out << examPatient;
        // A stored measurement under another exam's patient is that chart too.
        auto asking = self->patientOfMeasurement(m.id);
        for (const auto &p : co_await std::move(asking))
            if (!out.contains(p))
                out << p;
        co_return out;
    };
    auto gating = chart::assertMayChart(db_, session_.clinicId, std::move(patientsOf));
    co_await std::move(gating);
    if (!exam || exam->boolean(QStringLiteral("deleted")))
        throw PerioWriteRefused(PerioWriteRefusal::examGone);

    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [m, clinicId](WriteScope &write) -> QCoro::Task<> {
        // The exam may have gone while the gate was asked.
        auto recheck = write.db().selectOne(db::perioExamsTable(), QStringLiteral("id = ? AND deleted = 0"),
                                            QVariantList{m.examId});
        if (!co_await std::move(recheck))
            throw PerioWriteRefused(PerioWriteRefusal::examGone);
        db::Companion values(db::perioMeasurementsTable());
        values.set(QStringLiteral("id"), m.id)
            .set(QStringLiteral("exam_id"), m.examId)
            .set(QStringLiteral("tooth_number"), qint64(m.toothNumber))
            .set(QStringLiteral("probing_depths_json"), compactInts(m.probingDepths))
            .set(QStringLiteral("bleeding_sites_json"), compactBools(m.bleedingSites))
            .set(QStringLiteral("suppuration_sites_json"), compactBools(m.suppurationSites))
            .set(QStringLiteral("recession_sites_json"), compactInts(m.recessionSites))
            .set(QStringLiteral("mobility"), m.mobility ? QVariant(qint64(*m.mobility)) : QVariant())
            .set(QStringLiteral("furcation"), m.furcation ? QVariant(qint64(*m.furcation)) : QVariant())
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("updated_at"), write.now())
            .set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        auto queueing = enqueueMeasurement(write, m.id);
        co_await std::move(queueing);
        // One live row per tooth: the saved one retires the others.
        auto readingOthers =
            write.db().select(db::perioMeasurementsTable(),
                              QStringLiteral("exam_id = ? AND tooth_number = ? AND id <> ? AND deleted = 0"),
                              QVariantList{m.examId, qint64(m.toothNumber), m.id});
        const auto others = co_await std::move(readingOthers);
        for (const auto &other : others) {
            const QString otherId = other.text(QStringLiteral("id"));
            auto marking = markMeasurement(write, true, QStringLiteral("id = ?"), QVariantList{otherId});
            co_await std::move(marking);
            auto queueingOther = enqueueMeasurement(write, otherId);
            co_await std::move(queueingOther);
        }
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePerioExamRepository::deleteExam(QString examId)
{
    SyncEngine::WriteBody body = [examId](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::perioExamsTable());
        changes.set(QStringLiteral("updated_at"), write.now()).set(QStringLiteral("deleted"), true);
        auto marking = write.db().update(changes, QStringLiteral("id = ? AND deleted = 0"), QVariantList{examId});
        if (co_await std::move(marking) == 0)
            co_return;
        auto queueing = enqueueExam(write, examId);
        co_await std::move(queueing);
        auto readingLive = write.db().select(db::perioMeasurementsTable(), QStringLiteral("exam_id = ? AND deleted = 0"),
                                             QVariantList{examId}, QStringLiteral("rowid"));
        const auto live = co_await std::move(readingLive);
        for (const auto &row : live) {
            const QString id = row.text(QStringLiteral("id"));
            auto markingOne = markMeasurement(write, true, QStringLiteral("id = ?"), QVariantList{id});
            co_await std::move(markingOne);
            auto queueingOne = enqueueMeasurement(write, id);
            co_await std::move(queueingOne);
        }
    };
    auto self = shared_from_this();
    chart::PatientsOf patientsOf = [self, examId]() { return self->patientOfExam(examId); };
    auto writing = chart::chartWrite(db_, engine_, session_, kExams, std::move(patientsOf), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePerioExamRepository::restoreExam(QString examId, QStringList measurementIds)
{
    measurementIds.removeDuplicates(); // keeps each id's first place
    SyncEngine::WriteBody body = [examId, measurementIds](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::perioExamsTable());
        changes.set(QStringLiteral("updated_at"), write.now()).set(QStringLiteral("deleted"), false);
        auto marking = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{examId});
        if (co_await std::move(marking) == 0)
            co_return;
        auto queueing = enqueueExam(write, examId);
        co_await std::move(queueing);
        for (const auto &id : measurementIds) {
            auto markingOne =
                markMeasurement(write, false, QStringLiteral("id = ? AND exam_id = ?"), QVariantList{id, examId});
            if (co_await std::move(markingOne) == 0)
                continue;
            auto queueingOne = enqueueMeasurement(write, id);
            co_await std::move(queueingOne);
        }
    };
    auto self = shared_from_this();
    chart::PatientsOf patientsOf = [self, examId]() { return self->patientOfExam(examId); };
    auto writing = chart::chartWrite(db_, engine_, session_, kExams, std::move(patientsOf), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePerioExamRepository::deleteMeasurement(QString measurementId)
{
    SyncEngine::WriteBody body = [measurementId](WriteScope &write) -> QCoro::Task<> {
        auto marking =
            markMeasurement(write, true, QStringLiteral("id = ? AND deleted = 0"), QVariantList{measurementId});
        if (co_await std::move(marking) == 0)
            co_return;
        auto queueing = enqueueMeasurement(write, measurementId);
        co_await std::move(queueing);
    };
    auto self = shared_from_this();
    chart::PatientsOf patientsOf = [self, measurementId]() { return self->patientOfMeasurement(measurementId); };
    auto writing = chart::chartWrite(db_, engine_, session_, kMeasurements, std::move(patientsOf), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePerioExamRepository::applyRemoteExam(QJsonObject row)
{
    const auto &table = db::perioExamsTable();
    if (store::isDeletionMark(row) && !store::dropsOtherClinic(table, row, session_.clinicId)) {
        const QString id = store::remoteRowId(table, row);
        auto askingPending = engine_.hasPending(kExams, id);
        if (co_await std::move(askingPending))
            co_return;
        // The exam goes with every one of its measurements, unsent ones included.
        std::function<QCoro::Task<>(db::SqlExecutor &)> removing = [id](db::SqlExecutor &tx) -> QCoro::Task<> {
            auto exam = tx.deleteWhere(db::perioExamsTable(), QStringLiteral("id = ?"), QVariantList{id});
            co_await std::move(exam);
            auto measurements =
                tx.deleteWhere(db::perioMeasurementsTable(), QStringLiteral("exam_id = ?"), QVariantList{id});
            co_await std::move(measurements);
        };
        auto running = db_->transaction(std::move(removing));
        co_await std::move(running);
        co_return;
    }
    chart::PullAdjust adjust = [](db::Companion &values, const json::Object &pulled, const std::optional<db::TableRow> &) {
        // The payloads never carry the creator, so an echo must not erase it.
        if (pulled.value(QStringLiteral("created_by")).isNull())
            values.unset(QStringLiteral("created_by"));
    };
    auto applying = chart::applyRemoteAdjusted(*db_, engine_, table, std::move(row), session_.clinicId,
                                               store::RemoteRowForm{}, std::move(adjust));
    co_await std::move(applying);
}

QCoro::Task<> OfflinePerioExamRepository::applyRemoteMeasurement(QJsonObject row)
{
    chart::PullAdjust adjust = [](db::Companion &values, const json::Object &pulled, const std::optional<db::TableRow> &) {
        for (const char *column : {"probing_depths_json", "bleeding_sites_json", "suppuration_sites_json"})
            if (pulled.value(QLatin1String(column)).isNull())
                values.set(QLatin1String(column), QStringLiteral("[]"));
    };
    auto applying = chart::applyRemoteAdjusted(*db_, engine_, db::perioMeasurementsTable(), std::move(row),
                                               session_.clinicId, store::RemoteRowForm{}, std::move(adjust));
    co_await std::move(applying);
}

} // namespace orvik
