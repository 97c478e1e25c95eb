#include "data/repositories/offline_pathology_repository.h"

#include "core/ai/ai_action_scope.h"
#include "core/async/fire_and_forget.h"
#include "core/errors/ai_error.h"
#include "core/imaging/image_upload.h"
#include "core/logging/app_logger.h"
#include "data/datasources/remote/aval_ai_datasource.h"
#include "data/datasources/remote/consult_writes.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/local/tables/pathology_cases_table.h"
#include "data/repositories/consult_case_support.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/treatment_store_support.h"
#include "data/sync/sync_clock.h"
#include "domain/ai/ai_consult.h"
#include "domain/ai/consult_reports.h"
#include "domain/entities/json_column.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <numeric>
#include <cmath>
#include <climits>

namespace orvik {

namespace {
const QString kPathologyCasesTable = QStringLiteral("pathology_cases");
const QString kPathologyTag = QStringLiteral("Pathology");
const QString kFilePath = QStringLiteral("file_path");
const QString kType = QStringLiteral("type");
const QString kCaption = QStringLiteral("caption");
const QString kSortOrder = QStringLiteral("sort_order");
const QString kNewestFirst = QStringLiteral("created_at DESC");

QVariant orNull(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// An error is soft when it is an AI failure of kind unknown (an answer that could not be read).
bool isSoft(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AiAnalysisException &e) {
        return e.kind() == AiErrorKind::unknown;
    } catch (...) {
        return false;
    }
}

bool isHard(const std::exception_ptr &error)
{
    return error && !isSoft(error);
}

QStringList differentialOf(const std::optional<QString> &text)
{
    const auto parsed = jsoncol::parse(text);
    QStringList out;
    if (!parsed || !parsed->isArray())
        return out;
    for (const json::Value &v : parsed->toArray())
        if (v.isString())
            out << v.toString();
    return out;
}

// Stably by sort order (through the positions: sorting the values themselves trips g++ 12's uninitialised warnings).
template <class T>
QList<T> bySortOrder(const QList<T> &items)
{
    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&items](int a, int b) { return items[a].sortOrder < items[b].sortOrder; });
    QList<T> out;
    out.reserve(items.size());
    for (int i : order)
        out << items[i];
    return out;
}

// The two passes of one consult; the second is made only when the first gave no hard error.
struct Passes {
    ConsultPassResult first;
    ConsultPassResult second;
};

// The answer text the case stores, or the failure of the consult.
QString answerOf(const Passes &p)
{
    if (p.first.data && p.second.data)
        return encodeAiConsult(mergeConsultConsensus(*p.first.data, *p.second.data));
    if (p.first.data)
        return p.first.text.value_or(QString());
    if (p.second.data)
        return p.second.text.value_or(QString());
    if (isHard(p.second.error))
        std::rethrow_exception(p.second.error);
    if (p.first.error)
        std::rethrow_exception(p.first.error);
    throw nonAnswerFailure();
}
} // namespace

std::shared_ptr<OfflinePathologyRepository> OfflinePathologyRepository::create(Services services)
{
    SyncEngine &engine = *services.engine;
    auto store = std::make_shared<OfflinePathologyRepository>(Token{}, std::move(services));
    engine.registerHandler(store);
    return store;
}

OfflinePathologyRepository::OfflinePathologyRepository(Token, Services services) : services_(std::move(services))
{
}

std::optional<QString> OfflinePathologyRepository::_encodeImages(const QList<PathologyImageInfo> &images)
{
    if (images.isEmpty())
        return std::nullopt;
    json::Array array;
    for (const PathologyImageInfo &image : images)
        array.append(json::Object{{kFilePath, image.filePath},
                                  {kType, image.type},
                                  {kCaption, image.caption ? json::Value(*image.caption) : json::Value()},
                                  {kSortOrder, image.sortOrder}});
    return jsoncol::write(array);
}

QList<PathologyImageInfo> OfflinePathologyRepository::_decodeImages(const std::optional<QString> &text)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isArray())
        return {};
    QList<PathologyImageInfo> out;
    for (const json::Value &element : parsed->toArray()) {
        if (!element.isObject())
            return {};
        const json::Object &o = element.toObject();
        const json::Value &path = o.value(kFilePath);
        const json::Value &type = o.value(kType);
        const json::Value &caption = o.value(kCaption);
        const json::Value &order = o.value(kSortOrder);
        if (!path.isString() || !(type.isNull() || type.isString()) || !(caption.isNull() || caption.isString())
            || !(order.isNull() || order.isNumber()))
            return {};
        PathologyImageInfo image;
        image.filePath = path.toString();
        image.type = type.isNull() ? QStringLiteral("Other") : type.toString();
        if (caption.isString())
            image.caption = caption.toString();
        if (order.isNumber()) {
            const double whole = std::trunc(order.toDouble());
            image.sortOrder = whole < INT_MIN || whole > INT_MAX ? 0 : static_cast<int>(whole);
        }
        out << image;
    }
    return bySortOrder(out);
}

PathologyCase OfflinePathologyRepository::_toEntity(const db::TableRow &row)
{
    PathologyCase c;
    c.id = row.text(QStringLiteral("id"));
    c.patientId = row.text(QStringLiteral("patient_id"));
    c.clinicalNote = row.textOrNull(QStringLiteral("clinical_note"));
    c.reasonForStudy = row.textOrNull(QStringLiteral("reason_for_study"));
    c.patientAge = row.textOrNull(QStringLiteral("patient_age"));
    c.patientSex = row.textOrNull(QStringLiteral("patient_sex"));
    c.resultText = row.textOrNull(QStringLiteral("result_text"));
    c.createdAt = row.dateTime(QStringLiteral("created_at"));
    c.images = _decodeImages(row.textOrNull(QStringLiteral("images_json")));
    for (const PathologyImageInfo &image : c.images)
        c.imagePaths << image.filePath;
    if (c.resultText && !c.resultText->trimmed().isEmpty()) {
        auto parsed = parsePathologyReport(*c.resultText);
        if (parsed && parsed->hasStructuredContent())
            c.report = std::move(parsed);
    }
    if (!c.report) {
        const auto findings = row.textOrNull(QStringLiteral("findings"));
        const auto impression = row.textOrNull(QStringLiteral("impression"));
        const auto differential = row.textOrNull(QStringLiteral("differential_json"));
        const auto recommendations = row.textOrNull(QStringLiteral("recommendations"));
        if (findings || impression || differential || recommendations) {
            PathologyReport report;
            report.findings = findings;
            report.impression = impression;
            report.recommendations = recommendations;
            report.differential = differentialOf(differential);
            c.report = report;
        }
    }
    return c;
}

json::Object OfflinePathologyRepository::_payload(const db::TableRow &row)
{
    return store::payloadOfRow(row);
}

QCoro::Task<std::optional<PathologyCase>> OfflinePathologyRepository::getCase(QString id)
{
    auto reading = consult::liveCase<PathologyCase>(*services_.db, db::pathologyCasesTable(), std::move(id), &_toEntity);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<PathologyCase>> OfflinePathologyRepository::getCasesForPatient(QString patientId)
{
    auto reading = consult::newestCases<PathologyCase>(*services_.db, db::pathologyCasesTable(),
                                                       QStringLiteral("patient_id = ? AND deleted = 0"), {patientId},
                                                       std::nullopt, &_toEntity);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<PathologyCase>> OfflinePathologyRepository::getRecentCases(int limit)
{
    auto reading = consult::newestCases<PathologyCase>(*services_.db, db::pathologyCasesTable(),
                                                       QStringLiteral("deleted = 0"), {}, limit, &_toEntity);
    co_return co_await std::move(reading);
}

Stream<QList<PathologyCase>> OfflinePathologyRepository::watchCasesForPatient(QString patientId)
{
    return store::watchMany<PathologyCase>(*services_.db, db::pathologyCasesTable(),
                                           QStringLiteral("patient_id = ? AND deleted = 0"), {patientId}, kNewestFirst,
                                           &OfflinePathologyRepository::_toEntity);
}

QCoro::Task<PathologyCase> OfflinePathologyRepository::submitCase(PathologyCaseInput input)
{
    auto job = consult::ownedSubmission<PathologyCase>(shared_from_this(), std::move(input),
                                                       &OfflinePathologyRepository::_submitCase);
    co_return co_await std::move(job);
}

QCoro::Task<PathologyCase> OfflinePathologyRepository::_submitCase(PathologyCaseInput input, GenerationTag tag)
{
    services_.engine->assertCanWrite(kPathologyCasesTable);
    auto gating = assertMayWriteConsult(input.patientId, services_.db, *services_.session);
    co_await std::move(gating);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);

    const QList<PathologyImageDescriptor> descriptors = bySortOrder(input.images);
    const bool described = !descriptors.isEmpty();
    QStringList paths;
    if (described)
        for (const auto &d : descriptors)
            paths << d.path;
    else
        paths = input.imagePaths;

    QList<std::optional<QByteArray>> compressed;
    QList<QByteArray> aiImages;
    QStringList labels;
    for (int i = 0; i < paths.size(); ++i) {
        std::optional<QByteArray> source;
        if (described && descriptors[i].bytes)
            source = descriptors[i].bytes;
        else
            source = consult::readWholeFile(paths[i]);
        if (!source) {
            compressed << std::nullopt;
            continue;
        }
        auto compressing = compressImageForUpload(*source);
        const QByteArray bytes = co_await std::move(compressing);
        compressed << bytes;
        aiImages << bytes;
        if (!described) {
            labels << (i == 0 ? QStringLiteral("Radiographic") : QStringLiteral("Clinical"));
        } else {
            const QString caption = descriptors[i].caption.value_or(QString()).trimmed();
            labels << (caption.isEmpty() ? descriptors[i].type : descriptors[i].type + QStringLiteral(": ") + caption);
        }
    }
    if (aiImages.isEmpty())
        throw AiAnalysisException(QStringLiteral("No readable images to analyze."), AiErrorKind::unknown);
    consult::assertNetworkForConsult(*services_.connectivity);

    PathologyConsultRequest request;
    request.reasonForStudy = input.reasonForStudy;
    request.age = input.patientAge;
    request.sex = input.patientSex;
    request.medicalHistory = input.medicalHistory;
    request.medications = input.medications;
    request.allergies = input.allergies;
    request.existingWork = input.existingWork;
    request.activeFindings = input.activeFindings;
    request.chartComplaint = input.chiefComplaint;
    request.plannedTreatment = input.plannedTreatment;
    request.clinicalNote = input.clinicalNote;
    if (!labels.isEmpty())
        request.imageLabels = labels;
    request.images = aiImages;
    std::shared_ptr<AiAnalysisDatasource> ai = services_.ai;
    std::function<QCoro::Task<QString>()> onePass = [ai, request]() { return ai->analyzePathology(request); };
    std::function<QCoro::Task<ConsultPassResult>()> pass = [onePass]() { return consultPass(onePass); };
    std::function<QCoro::Task<Passes>()> action = [pass]() -> QCoro::Task<Passes> {
        Passes passes;
        auto first = AiActionScope::pass<ConsultPassResult>(0, pass);
        passes.first = co_await std::move(first);
        if (isHard(passes.first.error))
            co_return passes;
        auto second = AiActionScope::pass<ConsultPassResult>(1, pass);
        passes.second = co_await std::move(second);
        co_return passes;
    };
    auto asking = AiActionScope::run<Passes>(QStringLiteral("pathology"), action);
    const Passes passes = co_await std::move(asking);
    if (isHard(passes.first.error))
        std::rethrow_exception(passes.first.error);
    const QString answer = answerOf(passes);
    const std::optional<PathologyReport> report = parsePathologyReport(answer);

    auto settling = LocalDataGeneration::staleOnceSettled(tag);
    if (co_await std::move(settling))
        throw LocalDataChangedException();

    QList<consult::ImageToStore> toStore;
    QList<int> stored;
    for (int i = 0; i < paths.size(); ++i)
        if (compressed[i]) {
            toStore << consult::ImageToStore{*compressed[i], consult::extensionOf(paths[i])};
            stored << i;
        }
    auto storing = consult::storeImages(services_.storage, toStore, kPathologyTag);
    const consult::StoredImages locations = co_await std::move(storing);

    PathologyCase c;
    c.id = id;
    c.patientId = input.patientId;
    for (int k = 0; k < stored.size(); ++k) {
        const int i = stored[k];
        PathologyImageInfo image;
        image.filePath = locations.locations[k];
        if (described) {
            image.type = descriptors[i].type;
            image.caption = descriptors[i].caption;
            image.sortOrder = descriptors[i].sortOrder;
        } else {
            image.type = i == 0 ? QStringLiteral("radiographic") : QStringLiteral("clinical");
            image.sortOrder = i;
        }
        c.images << image;
        c.imagePaths << image.filePath;
    }
    c.clinicalNote = input.clinicalNote;
    c.reasonForStudy = input.reasonForStudy;
    c.patientAge = input.patientAge;
    c.patientSex = input.patientSex;
    c.resultText = answer;
    c.report = report;
    c.createdAt = SyncClock::now();

    auto resettling = LocalDataGeneration::staleOnceSettled(tag);
    if (co_await std::move(resettling))
        throw LocalDataChangedException();
    auto saving = _save(c, tag);
    co_await std::move(saving);
    if (!locations.deferred)
        fireAndForget(consult::passOf(shared_from_this()), kPathologyTag, QStringLiteral("pending image pass"));
    co_return c;
}

QCoro::Task<> OfflinePathologyRepository::_save(PathologyCase c, GenerationTag tag)
{
    const QString clinicId = services_.session->clinicId;
    SyncEngine::WriteBody body = [c, clinicId](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::pathologyCasesTable();
        const std::optional<PathologyReport> &report = c.report;
        db::Companion values(table);
        values.set(QStringLiteral("id"), c.id)
            .set(QStringLiteral("patient_id"), c.patientId)
            .set(QStringLiteral("clinical_note"), orNull(c.clinicalNote))
            .set(QStringLiteral("reason_for_study"), orNull(c.reasonForStudy))
            .set(QStringLiteral("patient_age"), orNull(c.patientAge))
            .set(QStringLiteral("patient_sex"), orNull(c.patientSex))
            .set(QStringLiteral("result_text"), orNull(c.resultText))
            .set(QStringLiteral("findings"), orNull(report ? report->findings : std::nullopt))
            .set(QStringLiteral("impression"), orNull(report ? report->impression : std::nullopt))
            .set(QStringLiteral("differential_json"),
                 report && !report->differential.isEmpty()
                     ? QVariant(jsoncol::write(json::Value::fromStrings(report->differential)))
                     : QVariant())
            .set(QStringLiteral("recommendations"), orNull(report ? report->recommendations : std::nullopt))
            .set(QStringLiteral("images_json"), orNull(_encodeImages(c.images)))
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
    auto writing = treatment::write(*services_.engine, kPathologyCasesTable, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<bool> OfflinePathologyRepository::saveImageUrl(QString caseId, QString localPath, QString url)
{
    consult::UrlSwap how;
    how.table = kPathologyCasesTable;
    how.swap = [localPath, url](const std::optional<QString> &text) -> std::optional<QString> {
        QList<PathologyImageInfo> images = _decodeImages(text);
        bool matched = false;
        for (PathologyImageInfo &image : images)
            if (image.filePath == localPath) {
                image.filePath = url;
                matched = true;
            }
        if (!matched)
            return std::nullopt;
        return _encodeImages(images);
    };
    auto swapping = consult::swapImageUrl(services_.db, *services_.engine, *services_.session,
                                          db::pathologyCasesTable(), std::move(caseId), std::move(how));
    co_return co_await std::move(swapping);
}

QCoro::Task<int> OfflinePathologyRepository::retryPendingImageUploads()
{
    auto passing = consult::guardedPendingPass(shared_from_this(), passRunning_, services_, db::pathologyCasesTable(),
                                               kPathologyTag, [](const db::TableRow &row) {
                                                   QStringList pending;
                                                   for (const PathologyImageInfo &image :
                                                        _decodeImages(row.textOrNull(QStringLiteral("images_json"))))
                                                       if (!image.filePath.isEmpty() && !image.isRemote())
                                                           pending << image.filePath;
                                                   return pending;
                                               });
    co_return co_await std::move(passing);
}

QCoro::Task<> OfflinePathologyRepository::applyRemote(QJsonObject row)
{
    auto applying = store::applyRemoteByDefault(*services_.db, *services_.engine, db::pathologyCasesTable(),
                                                std::move(row), services_.session->clinicId);
    co_await std::move(applying);
}

} // namespace orvik
