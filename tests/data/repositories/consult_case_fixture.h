#pragma once

#include "chart_store_fixture.h"
#include "core/ai/ai_action_scope.h"
#include "core/errors/ai_error.h"
#include "core/errors/refusals.h"
#include "core/imaging/image_upload.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "data/datasources/remote/aval_ai_datasource.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/remote/loopback_http.h"
#include "data/repositories/offline_etiology_repository.h"
#include "data/repositories/offline_pathology_repository.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>
#include <vector>

// The consult stores' world: a local database and engine, a scripted AI consult service, object storage on
// loopback whose uploads can be made to fail, and a connectivity answer.
namespace orvik::consult_test {

// A complete consult as the model writes it (the red-flag and recommendation arrays present).
inline QString completeConsult(const QString &diagnosis = QStringLiteral("Frictional keratosis"))
{
    return QStringLiteral(R"({"findings":"White plaque on the lateral tongue.","diagnosis":"%1",)"
                          R"("confidence":"possible","differential":["Leukoplakia"],"redFlags":[],)"
                          R"("recommendations":["Review in 2 weeks"],"biopsyRecommended":false,"refer":false})")
        .arg(diagnosis);
}

// A picture the compression re-encodes (so its output differs from the file).
inline QByteArray pngPicture(QColor colour = Qt::red, int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(test::testHome()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

inline QString appSupport()
{
    return test::run(AppSupportDir::get());
}

// Each call answers the next entry of the script: a text, or a failure.
struct ScriptedAi final : AiAnalysisDatasource {
    struct Call {
        QList<QByteArray> images;
        std::optional<QStringList> labels;
        std::optional<int> pass;
        std::optional<QString> job;
        QString complaint;
    };
    using Outcome = std::function<QString()>;
    std::vector<Call> calls;
    std::vector<Outcome> script;
    std::function<void()> during; // runs while a call is under way

    static Outcome answer(QString text)
    {
        return [text] { return text; };
    }
    static Outcome failure(QString message, AiErrorKind kind)
    {
        return [message, kind]() -> QString { throw AiAnalysisException(message, kind); };
    }
    static Outcome timeout()
    {
        return failure(QStringLiteral("The AI took too long to answer. Try again."), AiErrorKind::timedOut);
    }

    QString next()
    {
        if (during)
            during();
        const size_t at = std::min(calls.size(), script.size()) - 1;
        return script.at(at)();
    }
    QCoro::Task<QString> analyzePathology(PathologyConsultRequest request) override
    {
        const auto context = AiActionScope::current();
        calls.push_back({request.images,
                         request.imageLabels,
                         context ? context->pass : std::nullopt,
                         context ? std::optional(context->job) : std::nullopt,
                         {}});
        co_return next();
    }
    QCoro::Task<QString> analyzeEtiology(EtiologyConsultRequest request) override
    {
        const auto context = AiActionScope::current();
        calls.push_back({request.images, std::nullopt, context ? context->pass : std::nullopt,
                         context ? std::optional(context->job) : std::nullopt, request.chiefComplaint});
        co_return next();
    }
};

// Object storage on loopback: the signer hands out "/put/<n>?signature=…" and the public URL
// "https://cdn.example/<n><ext>"; the PUTs numbered in `refuse` (from 1) answer 503.
struct ObjectStore {
    test::LoopbackHttp http;
    QSet<int> refuse;
    bool refuseAll = false;
    int signed_ = 0;
    QList<QByteArray> stored; // bodies of the PUTs that were accepted

    ObjectStore()
    {
        http.setHandler([this](const test::LoopbackHttp::Received &r) {
            const int n = QString::fromLatin1(r.path.mid(5, r.path.indexOf('?') - 5)).toInt();
            if (refuseAll || refuse.contains(n))
                return test::LoopbackHttp::Answer{503, "busy"};
            stored << r.body;
            return test::LoopbackHttp::Answer{200, "{}"};
        });
    }
    std::shared_ptr<R2StorageDatasource> client()
    {
        R2StorageDatasource::Options o;
        o.uploadSigner = [this](QByteArray body, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
            const int n = ++signed_;
            const QString ext = QJsonDocument::fromJson(body)
                                    .object()
                                    .value(QStringLiteral("filename"))
                                    .toString()
                                    .section(QLatin1Char('.'), -1);
            co_return QJsonObject{
                {QStringLiteral("uploadUrl"), http.url() + QStringLiteral("/put/%1?signature=s3cr3t").arg(n)},
                {QStringLiteral("publicUrl"), QStringLiteral("https://cdn.example/%1.%2").arg(n).arg(ext)}};
        };
        return std::make_shared<R2StorageDatasource>(o);
    }
};

struct ConsultWorld : test::ChartStoreWorld {
    std::shared_ptr<ScriptedAi> ai = std::make_shared<ScriptedAi>();
    ObjectStore objects;
    std::shared_ptr<FixedNetworkConnectivity> network = std::make_shared<FixedNetworkConnectivity>();
    std::shared_ptr<OfflinePathologyRepository> pathology;
    std::shared_ptr<OfflineEtiologyRepository> etiology;

    explicit ConsultWorld(const QString &file = QStringLiteral("consult.db")) : test::ChartStoreWorld(file)
    {
        pathology = OfflinePathologyRepository::create(services(objects.client()));
        etiology = OfflineEtiologyRepository::create(services(objects.client()));
    }
    ConsultStoreServices services(std::shared_ptr<R2StorageDatasource> storage)
    {
        ConsultStoreServices s;
        s.ai = ai;
        s.db = db;
        s.storage = std::move(storage);
        s.engine = engine.get();
        s.connectivity = network;
        return s;
    }
    // Another pathology store over this world, with its own storage client.
    std::shared_ptr<OfflinePathologyRepository> pathologyOver(std::shared_ptr<R2StorageDatasource> storage)
    {
        return OfflinePathologyRepository::create(services(std::move(storage)));
    }
    ~ConsultWorld()
    {
        // a pass a submission started ends before the world goes
        test::waitUntil([this] { return !pathology->passRunning() && !etiology->passRunning(); }, 5000);
    }

    int rows(const db::TableDef &table) { return int(dump(table).size()); }
    QStringList logLines(const QString &tag)
    {
        QStringList out;
        for (const auto &entry : AppLogger::recentLines())
            if (entry.contains(QStringLiteral("[ORVIK/") + tag + QLatin1Char(']')))
                out << entry;
        return out;
    }
};

} // namespace orvik::consult_test
