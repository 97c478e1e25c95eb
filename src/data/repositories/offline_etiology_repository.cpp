#include "data/repositories/offline_etiology_repository.h"

#include "core/async/fire_and_forget.h"
#include "core/imaging/image_upload.h"
#include "data/datasources/remote/aval_ai_datasource.h"
#include "data/datasources/remote/consult_writes.h"
#include "data/local/tables/etiology_cases_table.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/treatment_store_support.h"
#include "data/sync/sync_clock.h"
#include "domain/ai/consult_reports.h"
#include "domain/entities/json_column.h"

#include <QUuid>

#include <algorithm>

namespace orvik {

namespace {
const QString kEtiologyCasesTable = QStringLiteral("etiology_cases");
const QString kEtiologyTag = QStringLiteral("Etiology");
const QString kFilePath = QStringLiteral("file_path");
const QString kNewestFirst = QStringLiteral("created_at DESC");

QVariant orNull(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QString imageTypeAt(int index)
{
    return index == 0 ? QStringLiteral("radiographic") : QStringLiteral("clinical");
}
} // namespace

std::shared_ptr<OfflineEtiologyRepository> OfflineEtiologyRepository::create(Services services)
{
    SyncEngine &engine = *services.engine;
    auto store = std::make_shared<OfflineEtiologyRepository>(Token{}, std::move(services));
    engine.registerHandler(store);
    return store;
}

OfflineEtiologyRepository::OfflineEtiologyRepository(Token, Services services) : services_(std::move(services))
{
}

QStringList OfflineEtiologyRepository::_imagePaths(const std::optional<QString> &text)
{
    const auto parsed = jsoncol::parse(text);
    QStringList out;
    if (!parsed || !parsed->isArray())
        return out;
    for (const json::Value &element : parsed->toArray())
        if (element.isObject() && element.toObject().value(kFilePath).isString())
            out << element.toObject().value(kFilePath).toString();
    return out;
}

EtiologyCase OfflineEtiologyRepository::_toEntity(const db::TableRow &row)
{
    EtiologyCase c;
    c.id = row.text(QStringLiteral("id"));
    c.patientId = row.text(QStringLiteral("patient_id"));
    c.presentingComplaint = row.text(QStringLiteral("presenting_complaint"));
    c.historyJson = row.textOrNull(QStringLiteral("history_json"));
    c.medicalHistory = row.textOrNull(QStringLiteral("medical_history"));
    c.medications = row.textOrNull(QStringLiteral("medications"));
    c.allergies = row.textOrNull(QStringLiteral("allergies"));
    c.resultText = row.textOrNull(QStringLiteral("result_text"));
    c.createdAt = row.dateTime(QStringLiteral("created_at"));
    if (c.resultText && !c.resultText->trimmed().isEmpty())
        c.report = parseEtiologyReport(*c.resultText);
    return c;
}

json::Object OfflineEtiologyRepository::_payload(const db::TableRow &row)
{
    return store::payloadOfRow(row);
}

QCoro::Task<std::optional<EtiologyCase>> OfflineEtiologyRepository::getCase(QString id)
{
    auto reading = consult::liveCase<EtiologyCase>(*services_.db, db::etiologyCasesTable(), std::move(id), &_toEntity);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<EtiologyCase>> OfflineEtiologyRepository::getRecentCases(int limit)
{
    auto reading = consult::newestCases<EtiologyCase>(*services_.db, db::etiologyCasesTable(),
                                                      QStringLiteral("deleted = 0"), {}, limit, &_toEntity);
    co_return co_await std::move(reading);
}

Stream<QList<EtiologyCase>> OfflineEtiologyRepository::watchCasesForPatient(QString patientId)
{
    return store::watchMany<EtiologyCase>(*services_.db, db::etiologyCasesTable(),
                                          QStringLiteral("patient_id = ? AND deleted = 0"), {patientId}, kNewestFirst,
                                          &OfflineEtiologyRepository::_toEntity);
}

QCoro::Task<EtiologyCase> OfflineEtiologyRepository::submitCase(EtiologyCaseInput input)
{
    auto job = consult::ownedSubmission<EtiologyCase>(shared_from_this(), std::move(input),
                                                      &OfflineEtiologyRepository::_submitCase);
    co_return co_await std::move(job);
}

QCoro::Task<EtiologyCase> OfflineEtiologyRepository::_submitCase(EtiologyCaseInput input, GenerationTag tag)
{
    services_.engine->assertCanWrite(kEtiologyCasesTable);
    auto gating = assertMayWriteConsult(input.patientId, services_.db, *services_.session);
    co_await std::move(gating);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::optional<QString> historyJson =
        input.history ? std::optional(input.history->encode()) : std::optional<QString>();

    const bool held = input.usesImageBytes();
    QList<int> readable;
    QList<QByteArray> images;
    for (int i = 0; i < input.imagePaths.size(); ++i) {
        const std::optional<QByteArray> source =
            held ? std::optional(input.imageBytes[i]) : consult::readWholeFile(input.imagePaths[i]);
        if (!source)
            continue;
        auto compressing = compressImageForUpload(*source);
        images << co_await std::move(compressing);
        readable << i;
    }
    consult::assertNetworkForConsult(*services_.connectivity);

    EtiologyConsultRequest request;
    request.chiefComplaint = input.presentingComplaint;
    request.age = input.patientAge;
    request.sex = input.patientSex;
    if (input.history) {
        request.onset = input.history->onset;
        request.duration = input.history->duration;
        request.severity = input.history->severity;
        request.character = input.history->character;
    }
    request.existingWork = input.existingWork;
    request.activeFindings = input.activeFindings;
    request.chartComplaint = input.chartComplaint;
    request.plannedTreatment = input.plannedTreatment;
    request.medicalHistory = input.medicalHistory;
    request.medications = input.medications;
    request.allergies = input.allergies;
    request.notes = input.notes;
    request.images = images;
    std::shared_ptr<AiAnalysisDatasource> ai = services_.ai;
    std::function<QCoro::Task<QString>()> ask = [ai, request]() { return ai->analyzeEtiology(request); };
    auto passing = consultPass(ask);
    const ConsultPassResult pass = co_await std::move(passing);
    if (pass.error)
        std::rethrow_exception(pass.error);
    const QString answer = pass.text.value_or(QString());

    auto settling = LocalDataGeneration::staleOnceSettled(tag);
    if (co_await std::move(settling))
        throw LocalDataChangedException();

    QList<consult::ImageToStore> toStore;
    for (int k = 0; k < readable.size(); ++k)
        toStore << consult::ImageToStore{images[k], consult::extensionOf(input.imagePaths[readable[k]])};
    auto storing = consult::storeImages(services_.storage, toStore, kEtiologyTag);
    const consult::StoredImages locations = co_await std::move(storing);
    json::Array entries;
    for (int k = 0; k < readable.size(); ++k)
        entries.append(
            json::Object{{kFilePath, locations.locations[k]}, {QStringLiteral("type"), imageTypeAt(readable[k])}});

    EtiologyCase c;
    c.id = id;
    c.patientId = input.patientId;
    c.presentingComplaint = input.presentingComplaint;
    c.historyJson = historyJson;
    c.medicalHistory = input.medicalHistory;
    c.medications = input.medications;
    c.allergies = input.allergies;
    c.resultText = answer;
    c.report = parseEtiologyReport(answer);
    c.createdAt = SyncClock::now();

    auto resettling = LocalDataGeneration::staleOnceSettled(tag);
    if (co_await std::move(resettling))
        throw LocalDataChangedException();
    auto saving = _save(c, entries.isEmpty() ? std::nullopt : std::optional(jsoncol::write(entries)), tag);
    co_await std::move(saving);
    if (!locations.deferred)
        fireAndForget(consult::passOf(shared_from_this()), kEtiologyTag, QStringLiteral("pending image pass"));
    co_return c;
}

QCoro::Task<> OfflineEtiologyRepository::_save(EtiologyCase c, std::optional<QString> imagesJson, GenerationTag tag)
{
    const QString clinicId = services_.session->clinicId;
    SyncEngine::WriteBody body = [c, imagesJson, clinicId](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::etiologyCasesTable();
        db::Companion values(table);
        values.set(QStringLiteral("id"), c.id)
            .set(QStringLiteral("patient_id"), c.patientId)
            .set(QStringLiteral("presenting_complaint"), c.presentingComplaint)
            .set(QStringLiteral("history_json"), orNull(c.historyJson))
            .set(QStringLiteral("medical_history"), orNull(c.medicalHistory))
            .set(QStringLiteral("medications"), orNull(c.medications))
            .set(QStringLiteral("allergies"), orNull(c.allergies))
            .set(QStringLiteral("result_text"), orNull(c.resultText))
            .set(QStringLiteral("images_json"), orNull(imagesJson))
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("created_at"), c.createdAt)
            .set(QStringLiteral("updated_at"), write.now())
            .set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        auto queueing = consult::enqueueCase(write, table, c.id);
        co_await std::move(queueing);
    };
    LocalDataGeneration::Enter in(tag);
    auto writing = treatment::write(*services_.engine, kEtiologyCasesTable, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<bool> OfflineEtiologyRepository::saveImageUrl(QString caseId, QString localPath, QString url)
{
    consult::UrlSwap how;
    how.table = kEtiologyCasesTable;
    how.needsImages = true;
    how.swap = [localPath, url](const std::optional<QString> &text) -> std::optional<QString> {
        const auto parsed = jsoncol::parse(text);
        if (!parsed || !parsed->isArray())
            return std::nullopt;
        json::Array swapped;
        bool matched = false;
        for (const json::Value &element : parsed->toArray()) {
            json::Object o = element.toObject();
            if (element.isObject() && o.value(kFilePath).isString() && o.value(kFilePath).toString() == localPath) {
                o.insert(kFilePath, url);
                swapped.append(o);
                matched = true;
            } else {
                swapped.append(element);
            }
        }
        if (!matched)
            return std::nullopt;
        return jsoncol::write(swapped);
    };
    auto swapping = consult::swapImageUrl(services_.db, *services_.engine, *services_.session, db::etiologyCasesTable(),
                                          std::move(caseId), std::move(how));
    co_return co_await std::move(swapping);
}

QCoro::Task<int> OfflineEtiologyRepository::retryPendingImageUploads()
{
    auto passing = consult::guardedPendingPass(
        shared_from_this(), passRunning_, services_, db::etiologyCasesTable(), kEtiologyTag, [](const db::TableRow &row) {
            QStringList pending;
            for (const QString &path : _imagePaths(row.textOrNull(QStringLiteral("images_json"))))
                if (!path.isEmpty() && !path.startsWith(QLatin1String("http")))
                    pending << path;
            return pending;
        });
    co_return co_await std::move(passing);
}

QCoro::Task<> OfflineEtiologyRepository::applyRemote(QJsonObject row)
{
    auto applying = store::applyRemoteByDefault(*services_.db, *services_.engine, db::etiologyCasesTable(),
                                                std::move(row), services_.session->clinicId);
    co_await std::move(applying);
}

} // namespace orvik
