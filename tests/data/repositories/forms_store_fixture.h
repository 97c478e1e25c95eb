#pragma once

#include "data/local/tables/alert_receipts_table.h"
#include "data/local/tables/alerts_table.h"
#include "data/local/tables/audit_log_table.h"
#include "data/local/tables/consents_table.h"
#include "data/local/tables/form_submissions_table.h"
#include "data/local/tables/form_templates_table.h"
#include "data/local/tables/intake_forms_table.h"
#include "data/local/tables/pending_intakes_table.h"
#include "data/repositories/offline_alert_repository.h"
#include "data/repositories/offline_consent_repository.h"
#include "data/repositories/offline_form_submission_repository.h"
#include "data/repositories/offline_form_template_repository.h"
#include "data/repositories/offline_intake_form_repository.h"
#include "data/repositories/offline_pending_intake_repository.h"
#include "store_world.h"

namespace orvik::test {

// The six stores of the forms area over one database and engine, signed in to clinic c1.
struct FormsWorld : StoreWorld {
    std::shared_ptr<OfflineFormTemplateRepository> templates = OfflineFormTemplateRepository::create(db, *engine);
    std::shared_ptr<OfflineFormSubmissionRepository> submissions = OfflineFormSubmissionRepository::create(db, *engine);
    std::shared_ptr<OfflineIntakeFormRepository> intakes = OfflineIntakeFormRepository::create(db, *engine);
    std::shared_ptr<OfflinePendingIntakeRepository> pending = OfflinePendingIntakeRepository::create(db, *engine);
    std::shared_ptr<OfflineConsentRepository> consents = OfflineConsentRepository::create(db, *engine);
    std::shared_ptr<OfflineAlertRepository> alerts = OfflineAlertRepository::create(db, *engine);

    FormsWorld() : StoreWorld(QStringLiteral("forms.db")) { }

    std::optional<db::TableRow> row(const db::TableDef &table, const QString &id)
    {
        return run(db->selectOne(table, QStringLiteral("id = ?"), {id}));
    }
    void exec(const QString &sql, const QVariantList &args, const QString &table)
    {
        run(db->execute(sql, args, {table}));
    }
    int auditRows(const QString &table)
    {
        return static_cast<int>(run(db->select(db::auditLogTable(), QStringLiteral("entity_table = ?"), {table})).size());
    }
    // The handler the engine holds for a remote table.
    QCoro::Task<> pull(const QString &table, QJsonObject row) { return engine->handler(table)->applyRemote(row); }
};

inline QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

} // namespace orvik::test
