#pragma once

#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/consult_case_support.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/etiology_repository.h"

#include <memory>

namespace orvik {

// The etiology_cases table: the pathology store's twin for AI etiology consults (one pass, images by index,
// the report parsed from the answer at every read).
class OfflineEtiologyRepository final : public EtiologyRepository,
                                        public SyncTableHandler,
                                        public std::enable_shared_from_this<OfflineEtiologyRepository> {
    struct Token { };

public:
    using Services = ConsultStoreServices;
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflineEtiologyRepository> create(Services services);
    OfflineEtiologyRepository(Token, Services services);

    QString remoteTable() const override { return QStringLiteral("etiology_cases"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<EtiologyCase> submitCase(EtiologyCaseInput input) override;
    QCoro::Task<std::optional<EtiologyCase>> getCase(QString id) override;
    QCoro::Task<QList<EtiologyCase>> getRecentCases(int limit) override;
    Stream<QList<EtiologyCase>> watchCasesForPatient(QString patientId) override;
    QCoro::Task<bool> saveImageUrl(QString caseId, QString localPath, QString url) override;
    QCoro::Task<int> retryPendingImageUploads() override;

    // Lenient: elements without a text "file_path" are skipped, the others kept in array order.
    static QStringList _imagePaths(const std::optional<QString> &text);
    static EtiologyCase _toEntity(const db::TableRow &row);
    static json::Object _payload(const db::TableRow &row);

    bool passRunning() const { return passRunning_; }

private:
    QCoro::Task<EtiologyCase> _submitCase(EtiologyCaseInput input, GenerationTag tag);
    QCoro::Task<> _save(EtiologyCase etiologyCase, std::optional<QString> imagesJson, GenerationTag tag);

    Services services_;
    bool passRunning_ = false;
};

} // namespace orvik
