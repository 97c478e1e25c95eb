#include "data/repositories/offline_rx_template_repository.h"

#include "data/local/tables/rx_templates_table.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
// SQLite's default collation compares bytes: upper case before lower case, Latin before Persian.
const QString kByName = QStringLiteral("name ASC");

RxTemplate toEntity(const db::TableRow &row)
{
    RxTemplate t;
    t.id = row.text(QStringLiteral("id"));
    t.name = row.text(QStringLiteral("name"));
    t.medicationsJson = row.text(QStringLiteral("medications_json"));
    t.notes = row.text(QStringLiteral("notes"));
    t.createdAt = row.dateTime(QStringLiteral("created_at"));
    return t;
}
} // namespace

std::shared_ptr<OfflineRxTemplateRepository>
OfflineRxTemplateRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineRxTemplateRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineRxTemplateRepository::OfflineRxTemplateRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                         ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<RxTemplate>> OfflineRxTemplateRepository::getTemplates()
{
    auto read = db_->select(db::rxTemplatesTable(), QStringLiteral("deleted = 0"), QVariantList{}, kByName);
    const auto rows = co_await std::move(read);
    QList<RxTemplate> out;
    for (const auto &row : rows)
        out << toEntity(row);
    co_return out;
}

QCoro::Task<> OfflineRxTemplateRepository::saveTemplate(RxTemplate t)
{
    db::Companion c(db::rxTemplatesTable());
    c.set(QStringLiteral("id"), t.id)
        .set(QStringLiteral("name"), t.name)
        .set(QStringLiteral("medications_json"), t.medicationsJson)
        .set(QStringLiteral("notes"), t.notes)
        .set(QStringLiteral("created_at"), t.createdAt)
        .set(QStringLiteral("clinic_id"), session_.clinicId);
    auto saving = store::saveWholeRow(*db_, engine_, std::move(c));
    co_await std::move(saving);
}

QCoro::Task<> OfflineRxTemplateRepository::deleteTemplate(QString id)
{
    auto deleting = store::softDeleteWholeRow(*db_, engine_, db::rxTemplatesTable(), std::move(id));
    co_await std::move(deleting);
}

QCoro::Task<> OfflineRxTemplateRepository::applyRemote(QJsonObject row)
{
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::rxTemplatesTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
