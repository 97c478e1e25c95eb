#pragma once

#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/consult_case_support.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/pathology_repository.h"

#include <memory>

namespace orvik {

// The pathology_cases table: AI pathology consults, their two-pass submission, their images (uploaded, or
// kept on the device and uploaded by a later pass) and their sync.
class OfflinePathologyRepository final : public PathologyRepository,
                                         public SyncTableHandler,
                                         public std::enable_shared_from_this<OfflinePathologyRepository> {
    struct Token { };

public:
    using Services = ConsultStoreServices;
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflinePathologyRepository> create(Services services);
    OfflinePathologyRepository(Token, Services services);

    QString remoteTable() const override { return QStringLiteral("pathology_cases"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<PathologyCase> submitCase(PathologyCaseInput input) override;
    QCoro::Task<std::optional<PathologyCase>> getCase(QString id) override;
    QCoro::Task<QList<PathologyCase>> getCasesForPatient(QString patientId) override;
    QCoro::Task<QList<PathologyCase>> getRecentCases(int limit) override;
    Stream<QList<PathologyCase>> watchCasesForPatient(QString patientId) override;
    QCoro::Task<bool> saveImageUrl(QString caseId, QString localPath, QString url) override;
    QCoro::Task<int> retryPendingImageUploads() override;

    // images_json: an empty list is NULL; every image as {"file_path","type","caption","sort_order"}.
    static std::optional<QString> _encodeImages(const QList<PathologyImageInfo> &images);
    // Strict: anything malformed anywhere reads as no images at all; sorted by sort order.
    static QList<PathologyImageInfo> _decodeImages(const std::optional<QString> &text);
    static PathologyCase _toEntity(const db::TableRow &row);
    static json::Object _payload(const db::TableRow &row);

    // A pending-image pass is running.
    bool passRunning() const { return passRunning_; }

private:
    QCoro::Task<PathologyCase> _submitCase(PathologyCaseInput input, GenerationTag tag);
    QCoro::Task<> _save(PathologyCase pathologyCase, GenerationTag tag);

    Services services_;
    bool passRunning_ = false;
};

} // namespace orvik
