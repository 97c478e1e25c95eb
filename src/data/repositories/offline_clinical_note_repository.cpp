#include "data/repositories/offline_clinical_note_repository.h"

#include "data/local/tables/clinical_notes_table.h"
#include "data/repositories/chart_store_support.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
const QString kClinicalNotesTable = QStringLiteral("clinical_notes");
const QString kNewestFirst = QStringLiteral("date DESC");
const QStringList kLocalOnly{QStringLiteral("created_by")};

ClinicalNote toEntity(const db::TableRow &row)
{
    ClinicalNote n;
    n.id = row.text(QStringLiteral("id"));
    n.patientId = row.text(QStringLiteral("patient_id"));
    n.date = row.dateTime(QStringLiteral("date"));
    n.subjective = row.text(QStringLiteral("subjective"));
    n.objective = row.text(QStringLiteral("objective"));
    n.assessment = row.text(QStringLiteral("assessment"));
    n.plan = row.text(QStringLiteral("plan"));
    n.createdBy = row.textOrNull(QStringLiteral("created_by"));
    return n;
}
} // namespace

std::shared_ptr<OfflineClinicalNoteRepository>
OfflineClinicalNoteRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineClinicalNoteRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineClinicalNoteRepository::OfflineClinicalNoteRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                             SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<ClinicalNote>> OfflineClinicalNoteRepository::getNotesForPatient(QString patientId)
{
    auto read = db_->select(db::clinicalNotesTable(), QStringLiteral("patient_id = ? AND deleted = 0"),
                            QVariantList{patientId}, kNewestFirst);
    const auto rows = co_await std::move(read);
    QList<ClinicalNote> out;
    for (const auto &row : rows)
        out << toEntity(row);
    co_return out;
}

Stream<QList<ClinicalNote>> OfflineClinicalNoteRepository::watchNotesForPatient(QString patientId)
{
    return store::watchMany<ClinicalNote>(*db_, db::clinicalNotesTable(),
                                          QStringLiteral("patient_id = ? AND deleted = 0"), {patientId}, kNewestFirst,
                                          &toEntity);
}

QCoro::Task<> OfflineClinicalNoteRepository::saveNote(ClinicalNote note)
{
    const auto &table = db::clinicalNotesTable();
    const QString clinicId = session_.clinicId;
    const QString sessionUser = session_.userId.value_or(QString());
    SyncEngine::WriteBody body = [note, clinicId, sessionUser, &table](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{note.id});
        const auto stored = co_await std::move(reading);
        std::optional<QString> author = note.createdBy;
        if (!author && stored)
            author = stored->textOrNull(QStringLiteral("created_by"));
        if (!author && !sessionUser.isEmpty())
            author = sessionUser;
        db::Companion values(table);
        values.set(QStringLiteral("id"), note.id)
            .set(QStringLiteral("patient_id"), note.patientId)
            .set(QStringLiteral("date"), note.date)
            .set(QStringLiteral("subjective"), note.subjective)
            .set(QStringLiteral("objective"), note.objective)
            .set(QStringLiteral("assessment"), note.assessment)
            .set(QStringLiteral("plan"), note.plan)
            .set(QStringLiteral("created_by"), author ? QVariant(*author) : QVariant())
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("updated_at"), write.now())
            .set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        auto queueing = chart::enqueueStored(write, table, note.id, kLocalOnly);
        co_await std::move(queueing);
    };
    auto writing = chart::chartWrite(db_, engine_, session_, kClinicalNotesTable,
                                     chart::writtenAndStored(db_, table, note.id, note.patientId), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineClinicalNoteRepository::deleteNote(QString id)
{
    const auto &table = db::clinicalNotesTable();
    SyncEngine::WriteBody body = [id, &table](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(table);
        changes.set(QStringLiteral("updated_at"), write.now()).set(QStringLiteral("deleted"), true);
        auto marking = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{id});
        if (co_await std::move(marking) == 0)
            co_return;
        auto queueing = chart::enqueueStored(write, table, id, kLocalOnly);
        co_await std::move(queueing);
    };
    auto db = db_;
    chart::PatientsOf patientsOf = [db, id, &table]() { return chart::storedPatientOf(db, table, id); };
    auto writing = chart::chartWrite(db_, engine_, session_, kClinicalNotesTable, std::move(patientsOf), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineClinicalNoteRepository::applyRemote(QJsonObject row)
{
    chart::PullAdjust adjust = [](db::Companion &values, const json::Object &pulled, const std::optional<db::TableRow> &) {
        // The payloads never carry the author, so an echo must not erase it.
        if (pulled.value(QStringLiteral("created_by")).isNull())
            values.unset(QStringLiteral("created_by"));
    };
    auto applying = chart::applyRemoteAdjusted(*db_, engine_, db::clinicalNotesTable(), std::move(row),
                                               session_.clinicId, store::RemoteRowForm{}, std::move(adjust));
    co_await std::move(applying);
}

} // namespace orvik
