#include "data/repositories/offline_prescription_repository.h"

#include "data/local/tables/prescriptions_table.h"
#include "data/repositories/chart_store_support.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/treatment_store_support.h"
#include "domain/entities/rx_status.h"

namespace orvik {

namespace {
const QString kPrescriptionsTable = QStringLiteral("prescriptions");
const QString kImages = QStringLiteral("images_json");
const QString kCreatedBy = QStringLiteral("created_by");
const QString kByDate = QStringLiteral("date DESC");
const QString kLiveOfPatient = QStringLiteral("patient_id = ? AND deleted = 0");

Prescription toEntity(const db::TableRow &row)
{
    Prescription p;
    p.id = row.text(QStringLiteral("id"));
    p.patientId = row.text(QStringLiteral("patient_id"));
    p.date = row.dateTime(QStringLiteral("date"));
    p.medicationsJson = row.text(QStringLiteral("medications_json"));
    p.notes = row.textOrNull(QStringLiteral("notes"));
    p.doctorName = row.text(QStringLiteral("doctor_name"));
    p.createdBy = row.textOrNull(kCreatedBy);
    p.imagesJson = row.text(kImages);
    p.status = row.text(QStringLiteral("status"));
    p.signedAt = row.dateTimeOrNull(QStringLiteral("signed_at"));
    return p;
}

// The author stays on this device; of the images only the uploaded ones travel, without their paths.
json::Object payloadOf(const db::TableRow &row)
{
    json::Object payload = store::payloadOfRow(row, {kCreatedBy});
    payload.insert(kImages, encodeRxImagesForSync(decodeRxImages(row.text(kImages))));
    return payload;
}

template <class T>
void setOrNull(db::Companion &c, const QString &column, const std::optional<T> &value)
{
    if (value)
        c.set(column, *value);
    else
        c.setNull(column);
}

// The pulled list with this device's copies kept: the merge by URL, then the local images that were
// never uploaded (they exist only here, so no other device can have sent them).
QString pulledImages(const json::Value &pulled, const std::optional<db::TableRow> &local)
{
    const std::optional<QString> localText = local ? std::optional<QString>(local->text(kImages)) : std::nullopt;
    QList<RxImage> images =
        pulled.isString() ? decodeRxImages(mergeRxImagePaths(pulled.toString(), localText)) : QList<RxImage>{};
    for (const auto &mine : decodeRxImages(localText)) {
        if (mine.url.value_or(QString()).isEmpty() && !mine.path.value_or(QString()).isEmpty()) {
            const bool listed =
                std::any_of(images.cbegin(), images.cend(), [&](const RxImage &i) { return i.path == mine.path; });
            if (!listed)
                images << mine;
        }
    }
    return encodeRxImages(images);
}
} // namespace

std::shared_ptr<OfflinePrescriptionRepository>
OfflinePrescriptionRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePrescriptionRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePrescriptionRepository::OfflinePrescriptionRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                             SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<Prescription>> OfflinePrescriptionRepository::getPrescriptionsForPatient(QString patientId)
{
    auto read = db_->select(db::prescriptionsTable(), kLiveOfPatient, QVariantList{patientId}, kByDate);
    const auto rows = co_await std::move(read);
    QList<Prescription> out;
    for (const auto &row : rows)
        out << toEntity(row);
    co_return out;
}

Stream<QList<Prescription>> OfflinePrescriptionRepository::watchPrescriptionsForPatient(QString patientId)
{
    return store::watchMany<Prescription>(*db_, db::prescriptionsTable(), kLiveOfPatient, {patientId}, kByDate,
                                          &toEntity);
}

QCoro::Task<> OfflinePrescriptionRepository::savePrescription(Prescription p)
{
    const QString clinicId = session_.clinicId;
    const std::optional<QString> user = session_.userId;
    SyncEngine::WriteBody body = [p, clinicId, user](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::prescriptionsTable();
        auto reading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{p.id});
        const auto stored = co_await std::move(reading);
        std::optional<QString> author = p.createdBy;
        if (!author && stored)
            author = stored->textOrNull(kCreatedBy);
        if (!author)
            author = user;
        db::Companion c(table);
        c.set(QStringLiteral("id"), p.id)
            .set(QStringLiteral("patient_id"), p.patientId)
            .set(QStringLiteral("date"), p.date)
            .set(QStringLiteral("medications_json"), p.medicationsJson);
        setOrNull(c, QStringLiteral("notes"), p.notes);
        c.set(QStringLiteral("doctor_name"), p.doctorName);
        setOrNull(c, kCreatedBy, author);
        c.set(kImages, p.imagesJson).set(QStringLiteral("status"), RxStatus::normalize(p.status));
        setOrNull(c, QStringLiteral("signed_at"), p.signedAt);
        c.set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("updated_at"), write.now())
            .set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(c);
        co_await std::move(upserting);
        auto queueing = treatment::enqueueReadBack(write, table, p.id, &payloadOf);
        co_await std::move(queueing);
    };
    auto writing = treatment::write(engine_, kPrescriptionsTable, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePrescriptionRepository::deletePrescription(QString id)
{
    SyncEngine::WriteBody body = [id](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::prescriptionsTable();
        db::Companion changes(table);
        changes.set(QStringLiteral("deleted"), true).set(QStringLiteral("updated_at"), write.now());
        auto marking = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{id});
        if (co_await std::move(marking) == 0)
            co_return;
        auto queueing = treatment::enqueueReadBack(write, table, id, &payloadOf);
        co_await std::move(queueing);
    };
    auto writing = treatment::write(engine_, kPrescriptionsTable, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<bool> OfflinePrescriptionRepository::saveImageUrl(QString id, QString path, QString url)
{
    auto linked = std::make_shared<bool>(false);
    // refused like any write, even with nothing to record
    SyncEngine::WriteBody body = [id, path, url, linked](WriteScope &write) -> QCoro::Task<> {
        if (url.trimmed().isEmpty() || path.isEmpty())
            co_return;
        const auto &table = db::prescriptionsTable();
        auto reading = write.db().selectOne(table, QStringLiteral("id = ? AND deleted = 0"), QVariantList{id});
        const auto stored = co_await std::move(reading);
        if (!stored)
            co_return;
        QList<RxImage> images = decodeRxImages(stored->text(kImages));
        bool found = false;
        for (RxImage &image : images) {
            if (image.path == path && image.url.value_or(QString()).isEmpty()) {
                image.url = url;
                found = true;
            }
        }
        if (!found)
            co_return;
        db::Companion changes(table);
        changes.set(kImages, encodeRxImages(images)).set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(updating);
        auto queueing = treatment::enqueueReadBack(write, table, id, &payloadOf);
        co_await std::move(queueing);
        *linked = true;
    };
    auto writing = treatment::write(engine_, kPrescriptionsTable, std::move(body));
    co_await std::move(writing);
    co_return *linked;
}

QCoro::Task<> OfflinePrescriptionRepository::applyRemote(QJsonObject row)
{
    chart::PullAdjust adjust = [](db::Companion &values, const json::Object &pulled,
                                  const std::optional<db::TableRow> &local) {
        if (pulled.value(QStringLiteral("medications_json")).isNull())
            values.set(QStringLiteral("medications_json"), QStringLiteral("[]"));
        const json::Value &status = pulled.value(QStringLiteral("status"));
        values.set(
            QStringLiteral("status"),
            RxStatus::normalizeLegacy(status.isString() ? std::optional<QString>(status.toString()) : std::nullopt));
        // The author is never sent, so a row without the key (every echo of our own push) keeps ours.
        if (!pulled.contains(kCreatedBy) && local)
            setOrNull(values, kCreatedBy, local->textOrNull(kCreatedBy));
        values.set(kImages, pulledImages(pulled.value(kImages), local));
    };
    auto applying = chart::applyRemoteAdjusted(*db_, engine_, db::prescriptionsTable(), std::move(row),
                                               session_.clinicId, store::RemoteRowForm{}, std::move(adjust));
    co_await std::move(applying);
}

} // namespace orvik
