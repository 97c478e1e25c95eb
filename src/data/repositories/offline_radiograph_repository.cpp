#include "data/repositories/offline_radiograph_repository.h"

#include "core/logging/app_logger.h"
#include "core/utils/sync_date.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/local/tables/radiographs_table.h"
#include "data/repositories/chart_store_support.h"
#include "data/repositories/store_frame.h"
#include "data/sync/sync_clock.h"

namespace orvik {

namespace {
const QString kRadiographsTable = QStringLiteral("radiographs");
const QString kId = QStringLiteral("id");
const QString kPatientId = QStringLiteral("patient_id");
const QString kMovedAt = QStringLiteral("patient_moved_at");
const QString kUpdatedAt = QStringLiteral("updated_at");
const QString kDeleted = QStringLiteral("deleted");
const QString kLocalPath = QStringLiteral("local_path");
const QString kPatientLive = QStringLiteral("patient_id = ? AND deleted = 0");
const QString kNewestFirst = QStringLiteral("capture_date DESC");

QVariant orNull(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

Radiograph toEntity(const db::TableRow &row)
{
    Radiograph r;
    r.id = row.text(kId);
    r.patientId = row.text(kPatientId);
    r.type = RadiographTypeX::fromCode(row.text(QStringLiteral("type")));
    r.toothNumbers = row.textOrNull(QStringLiteral("tooth_numbers"));
    r.localPath = row.textOrNull(kLocalPath);
    r.remoteUrl = row.textOrNull(QStringLiteral("remote_url"));
    r.source = row.text(QStringLiteral("source"));
    r.captureDate = row.dateTime(QStringLiteral("capture_date"));
    r.note = row.textOrNull(QStringLiteral("note"));
    r.aiFindings = row.textOrNull(QStringLiteral("ai_findings"));
    r.imageEdits = row.textOrNull(QStringLiteral("image_edits"));
    r.annotations = row.textOrNull(QStringLiteral("annotations"));
    r.pixelSpacingMm = row.realOrNull(QStringLiteral("pixel_spacing_mm"));
    r.calibrationSource = row.textOrNull(QStringLiteral("calibration_source"));
    return r;
}

// A present key whose value is null counts as absent in the whole-row pull.
bool absent(const json::Object &row, const QString &key)
{
    return row.value(key).isNull();
}

// The pulled text of a column the merge takes; a non-text value is a type error like any pull.
QVariant textOf(const json::Value &v, const QString &column)
{
    if (v.isNull())
        return QVariant();
    if (!v.isString())
        throw db::InvalidDataException(kRadiographsTable, {column + QStringLiteral(": expected text")});
    return v.toString();
}
} // namespace

std::shared_ptr<OfflineRadiographRepository>
OfflineRadiographRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineRadiographRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineRadiographRepository::OfflineRadiographRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                         ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

json::Object OfflineRadiographRepository::payloadOf(const db::TableRow &row)
{
    json::Object out = store::payloadOfRow(row, {kLocalPath, kMovedAt});
    out.insert(kMovedAt, store::jsonOfColumn(*row.table().column(kMovedAt), row.value(kMovedAt)));
    return out;
}

json::Object OfflineRadiographRepository::columnPayload(const db::TableRow &row, const QStringList &columns)
{
    const json::Object whole = payloadOf(row);
    QStringList keys{kId, kPatientId, QStringLiteral("clinic_id"), QStringLiteral("source")};
    for (const auto &column : row.table().columns)
        if (columns.contains(column.sqlName) && !keys.contains(column.sqlName) && column.sqlName != kUpdatedAt)
            keys << column.sqlName;
    keys << kUpdatedAt;
    json::Object out;
    for (const auto &key : keys)
        if (whole.contains(key))
            out.insert(key, whole.value(key));
    return out;
}

QCoro::Task<std::optional<Radiograph>> OfflineRadiographRepository::getRadiograph(QString id)
{
    auto read = db_->selectOne(db::radiographsTable(), QStringLiteral("id = ? AND deleted = 0"), QVariantList{id});
    const auto row = co_await std::move(read);
    if (!row)
        co_return std::nullopt;
    co_return toEntity(*row);
}

QCoro::Task<QList<Radiograph>> OfflineRadiographRepository::getRadiographsForPatient(QString patientId)
{
    auto read = db_->select(db::radiographsTable(), kPatientLive, QVariantList{patientId}, kNewestFirst);
    const auto rows = co_await std::move(read);
    QList<Radiograph> out;
    for (const auto &row : rows)
        out << toEntity(row);
    co_return out;
}

Stream<QList<Radiograph>> OfflineRadiographRepository::watchRadiographsForPatient(QString patientId)
{
    return store::watchMany<Radiograph>(*db_, db::radiographsTable(), kPatientLive, {patientId}, kNewestFirst, &toEntity);
}

QCoro::Task<> OfflineRadiographRepository::saveRadiograph(Radiograph r)
{
    const WriteStamp stamp = store::beginWrite(engine_, kRadiographsTable);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [r, clinicId](WriteScope &write) -> QCoro::Task<> {
        db::Companion values(db::radiographsTable());
        values.set(kId, r.id)
            .set(kPatientId, r.patientId)
            .set(QStringLiteral("type"), RadiographTypeX::code(r.type))
            .set(QStringLiteral("tooth_numbers"), orNull(r.toothNumbers))
            .set(kLocalPath, orNull(r.localPath))
            .set(QStringLiteral("remote_url"), orNull(r.remoteUrl))
            .set(QStringLiteral("source"), r.source)
            .set(QStringLiteral("capture_date"), r.captureDate)
            .set(QStringLiteral("note"), orNull(r.note))
            .set(QStringLiteral("ai_findings"), orNull(r.aiFindings))
            .set(QStringLiteral("image_edits"), orNull(r.imageEdits))
            .set(QStringLiteral("annotations"), orNull(r.annotations))
            .set(QStringLiteral("pixel_spacing_mm"), r.pixelSpacingMm ? QVariant(*r.pixelSpacingMm) : QVariant())
            .set(QStringLiteral("calibration_source"), orNull(r.calibrationSource))
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(kUpdatedAt, write.now())
            .set(kDeleted, false); // patient_moved_at stays as stored
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        auto rereading = write.db().selectOne(db::radiographsTable(), QStringLiteral("id = ?"), QVariantList{r.id});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        auto queueing = write.enqueueUpsert(kRadiographsTable, r.id, chart::stamped(payloadOf(*stored), write.now()));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<bool> OfflineRadiographRepository::writeColumns(QString id, db::Companion changes, bool evenIfDeleted)
{
    const WriteStamp stamp = store::beginWrite(engine_, kRadiographsTable);
    QStringList columns;
    for (int index : changes.presentIndexes())
        columns << changes.table().columns[static_cast<size_t>(index)].sqlName;
    changes.set(kUpdatedAt, stamp.now);
    const QString where = evenIfDeleted ? QStringLiteral("id = ?") : QStringLiteral("id = ? AND deleted = 0");
    auto written = std::make_shared<bool>(false);
    SyncEngine::WriteBody body = [id, changes, columns, where, written](WriteScope &write) -> QCoro::Task<> {
        auto updating = write.db().update(changes, where, QVariantList{id});
        if (co_await std::move(updating) == 0)
            co_return;
        *written = true;
        auto rereading = write.db().selectOne(db::radiographsTable(), QStringLiteral("id = ?"), QVariantList{id});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        auto queueing =
            write.enqueueUpsert(kRadiographsTable, id, chart::stamped(columnPayload(*stored, columns), write.now()));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *written;
}

QCoro::Task<bool> OfflineRadiographRepository::saveNote(QString id, QString note)
{
    const QString trimmed = note.trimmed();
    db::Companion changes(db::radiographsTable());
    changes.set(QStringLiteral("note"), trimmed.isEmpty() ? QVariant() : QVariant(trimmed));
    auto writing = writeColumns(std::move(id), std::move(changes));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> OfflineRadiographRepository::saveCaptureDate(QString id, QDateTime captureDate)
{
    db::Companion changes(db::radiographsTable());
    changes.set(QStringLiteral("capture_date"), captureDate);
    auto writing = writeColumns(std::move(id), std::move(changes));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> OfflineRadiographRepository::saveCalibration(QString id, std::optional<double> mmPerPixel,
                                                               std::optional<QString> source)
{
    db::Companion changes(db::radiographsTable());
    changes.set(QStringLiteral("pixel_spacing_mm"), mmPerPixel ? QVariant(*mmPerPixel) : QVariant());
    // No spacing, no source of it.
    changes.set(QStringLiteral("calibration_source"), mmPerPixel ? orNull(source) : QVariant());
    auto writing = writeColumns(std::move(id), std::move(changes));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> OfflineRadiographRepository::saveImageEdits(QString id, std::optional<QString> json)
{
    db::Companion changes(db::radiographsTable());
    changes.set(QStringLiteral("image_edits"), orNull(json));
    auto writing = writeColumns(std::move(id), std::move(changes));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> OfflineRadiographRepository::saveAnnotations(QString id, std::optional<QString> json)
{
    db::Companion changes(db::radiographsTable());
    changes.set(QStringLiteral("annotations"), orNull(json));
    auto writing = writeColumns(std::move(id), std::move(changes));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> OfflineRadiographRepository::saveAiFindings(QString id, std::optional<QString> json)
{
    db::Companion changes(db::radiographsTable());
    changes.set(QStringLiteral("ai_findings"), orNull(json));
    auto writing = writeColumns(std::move(id), std::move(changes));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> OfflineRadiographRepository::saveRemoteUrl(QString id, std::optional<QString> url)
{
    db::Companion changes(db::radiographsTable());
    changes.set(QStringLiteral("remote_url"), orNull(url));
    auto writing = writeColumns(std::move(id), std::move(changes));
    co_return co_await std::move(writing);
}

QCoro::Task<> OfflineRadiographRepository::saveTags(QString id, std::optional<QString> toothNumbers,
                                                    std::optional<RadiographType> type)
{
    if (!toothNumbers && !type)
        co_return;
    db::Companion changes(db::radiographsTable());
    if (type)
        changes.set(QStringLiteral("type"), RadiographTypeX::code(*type));
    if (toothNumbers)
        changes.set(QStringLiteral("tooth_numbers"), toothNumbers->isEmpty() ? QVariant() : QVariant(*toothNumbers));
    auto writing = writeColumns(std::move(id), std::move(changes));
    co_await std::move(writing);
}

QCoro::Task<> OfflineRadiographRepository::movePatient(QString id, QString newPatientId)
{
    auto reading = db_->selectOne(db::radiographsTable(), QStringLiteral("id = ?"), QVariantList{id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return;
    // Every move at least 1 s after the last, so a stamp cut to whole seconds still orders them.
    QDateTime stamp = SyncClock::now();
    if (const auto last = row->dateTimeOrNull(kMovedAt); last && stamp < last->addSecs(1))
        stamp = last->addSecs(1);
    db::Companion changes(db::radiographsTable());
    changes.set(kPatientId, newPatientId).set(kMovedAt, stamp);
    auto writing = writeColumns(std::move(id), std::move(changes));
    co_await std::move(writing);
}

QCoro::Task<> OfflineRadiographRepository::deleteRadiograph(QString id)
{
    db::Companion changes(db::radiographsTable());
    changes.set(kDeleted, true);
    auto writing = writeColumns(std::move(id), std::move(changes), true);
    co_await std::move(writing);
}

QCoro::Task<bool> OfflineRadiographRepository::restoreRadiograph(QString id)
{
    db::Companion changes(db::radiographsTable());
    changes.set(kDeleted, false);
    auto writing = writeColumns(std::move(id), std::move(changes), true);
    co_return co_await std::move(writing);
}

QCoro::Task<std::optional<QSet<QString>>> OfflineRadiographRepository::pendingColumns(QString id)
{
    auto reading = db_->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ? AND row_id = ?"),
                               QVariantList{kRadiographsTable, id});
    const auto entries = co_await std::move(reading);
    QSet<QString> out;
    for (const auto &entry : entries) {
        if (entry.text(QStringLiteral("operation")) != QStringLiteral("upsert"))
            co_return std::nullopt;
        const auto payload = json::parse(entry.textOrNull(QStringLiteral("payload")).value_or(QStringLiteral("{}")));
        if (!payload || !payload->isObject())
            co_return std::nullopt;
        for (const auto &key : payload->toObject().keys())
            out.insert(key);
    }
    co_return out;
}

QCoro::Task<> OfflineRadiographRepository::applyRemote(QJsonObject row)
{
    const auto &table = db::radiographsTable();
    const QString id = store::remoteRowId(table, row);
    if (store::dropsOtherClinic(table, row, session_.clinicId))
        co_return;
    auto askingPending = engine_.hasPending(kRadiographsTable, id);
    if (co_await std::move(askingPending)) {
        auto merging = applyAroundPending(id, std::move(row));
        co_await std::move(merging);
        co_return;
    }
    auto keptMove = std::make_shared<std::optional<QString>>();
    chart::PullAdjust adjust = [keptMove](db::Companion &values, const json::Object &pulled,
                                          const std::optional<db::TableRow> &local) {
        values.unset(kLocalPath); // this device's file, whatever the row says
        if (absent(pulled, QStringLiteral("remote_url")))
            values.unset(QStringLiteral("remote_url"));
        const auto pulledMove =
            SyncDate::parse(pulled.value(kMovedAt).isString() ? pulled.value(kMovedAt).toString() : QString());
        if (!pulledMove)
            values.unset(kMovedAt);
        // Another patient without a later move is a column write of a device that had not seen this
        // device's move: it still carried the old patient. The move stays and is sent again.
        const auto localMove = local ? local->dateTimeOrNull(kMovedAt) : std::nullopt;
        const json::Value &patient = pulled.value(kPatientId);
        if (localMove && patient.isString() && patient.toString() != local->text(kPatientId)
            && (!pulledMove || *pulledMove <= *localMove)) {
            values.set(kPatientId, local->text(kPatientId)).set(kMovedAt, *localMove);
            *keptMove = local->text(kPatientId);
        }
    };
    auto applying = chart::applyRemoteAdjusted(*db_, engine_, table, std::move(row), session_.clinicId,
                                               store::RemoteRowForm{}, std::move(adjust));
    const store::PullDecision decision = co_await std::move(applying);
    if (decision != store::PullDecision::write || !*keptMove)
        co_return;
    try {
        auto moving = movePatient(id, **keptMove); // stamped later than the move the stale write overrode
        co_await std::move(moving);
    } catch (const std::exception &e) {
        // A device that may not write now sends the move with its next column write or save.
        AppLogger::info(QStringLiteral("RadiographRepository"),
                        QStringLiteral("move of radiograph %1 not sent again: %2").arg(id, errorText(e)));
    }
}

QCoro::Task<> OfflineRadiographRepository::applyAroundPending(QString id, QJsonObject row)
{
    if (store::isDeletionMark(row))
        co_return; // a remote deletion does not reach a film with unsent changes
    auto readingLocal = db_->selectOne(db::radiographsTable(), QStringLiteral("id = ?"), QVariantList{id});
    const auto local = co_await std::move(readingLocal);
    if (!local)
        co_return;
    auto askingColumns = pendingColumns(id);
    const auto pending = co_await std::move(askingColumns);
    if (!pending)
        co_return;
    const json::Object pulled = store::orderedOf(row);
    const auto present = [&pulled](const QString &key) { return pulled.contains(key); };
    const auto free = [&pending](const QString &key) { return !pending->contains(key); };

    db::Companion taken(db::radiographsTable());
    bool movedHere = false;
    const json::Value &movedAt = pulled.value(kMovedAt);
    const auto pulledMove = movedAt.isString() ? SyncDate::parse(movedAt.toString()) : std::nullopt;
    if (pulledMove && pulled.value(kPatientId).isString() && free(kMovedAt)) {
        const auto localMove = local->dateTimeOrNull(kMovedAt);
        if (!localMove || *localMove < *pulledMove) {
            taken.set(kPatientId, pulled.value(kPatientId).toString()).set(kMovedAt, *pulledMove);
            movedHere = true;
        }
    }
    const QString type = QStringLiteral("type");
    if (present(type) && free(type)) {
        const QVariant v = textOf(pulled.value(type), type);
        taken.set(type, v.isNull() ? QVariant(QStringLiteral("other")) : v);
    }
    for (const char *name : {"tooth_numbers", "note", "ai_findings", "image_edits", "annotations", "calibration_source"}) {
        const QString column = QLatin1String(name);
        if (present(column) && free(column))
            taken.set(column, textOf(pulled.value(column), column));
    }
    const QString url = QStringLiteral("remote_url");
    if (present(url) && free(url) && !pulled.value(url).isNull())
        taken.set(url, textOf(pulled.value(url), url));
    const QString capture = QStringLiteral("capture_date");
    if (present(capture) && free(capture) && pulled.value(capture).isString())
        if (const auto at = SyncDate::parse(pulled.value(capture).toString()))
            taken.set(capture, *at);
    const QString spacing = QStringLiteral("pixel_spacing_mm");
    if (present(spacing) && free(spacing)) {
        const json::Value &v = pulled.value(spacing);
        if (!v.isNull() && !v.isNumber())
            throw db::InvalidDataException(kRadiographsTable, {spacing + QStringLiteral(": expected a number")});
        taken.set(spacing, v.isNull() ? QVariant() : QVariant(v.toDouble()));
    }
    if (present(kDeleted) && free(kDeleted)) {
        const json::Value &v = pulled.value(kDeleted);
        if (!v.isNull() && !v.isBool())
            throw db::InvalidDataException(kRadiographsTable, {kDeleted + QStringLiteral(": expected a boolean")});
        taken.set(kDeleted, v.isBool() && v.toBool());
    }
    if (taken.presentIndexes().empty())
        co_return;
    if (!movedHere) {
        // The local updated_at stays; nothing is queued.
        auto writing = db_->update(taken, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(writing);
        co_return;
    }
    // The queued column writes still carry the old patient: the taken move is queued behind them, so
    // pushing them does not undo it on the backend.
    const WriteStamp stamp = store::beginWrite(engine_, kRadiographsTable);
    SyncEngine::WriteBody body = [id, taken](WriteScope &write) -> QCoro::Task<> {
        auto writing = write.db().update(taken, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(writing);
        auto rereading = write.db().selectOne(db::radiographsTable(), QStringLiteral("id = ?"), QVariantList{id});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        // Stamped now, so the backend's row ends newer than the move it took and every device takes it whole.
        auto queueing =
            write.enqueueUpsert(kRadiographsTable, id, chart::stamped(columnPayload(*stored, {kMovedAt}), write.now()));
        co_await std::move(queueing);
    };
    auto committing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(committing);
}

} // namespace orvik
