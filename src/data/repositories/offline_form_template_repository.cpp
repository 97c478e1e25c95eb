#include "data/repositories/offline_form_template_repository.h"

#include "data/local/tables/form_templates_table.h"
#include "data/repositories/forms_mapping.h"
#include "data/repositories/forms_store_support.h"

namespace orvik {

std::shared_ptr<OfflineFormTemplateRepository>
OfflineFormTemplateRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineFormTemplateRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineFormTemplateRepository::OfflineFormTemplateRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                             SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

Stream<QList<FormTemplate>> OfflineFormTemplateRepository::watchOverrides()
{
    // byte order of the titles, SQLite's default collation
    return store::watchMany<FormTemplate>(*db_, db::formTemplatesTable(), QStringLiteral("deleted = 0"), {},
                                          QStringLiteral("sort_order ASC, title_en ASC"), &forms_mapping::templateOf);
}

QCoro::Task<> OfflineFormTemplateRepository::saveTemplate(FormTemplate tmpl)
{
    // a template without a creation time takes the write's own reading of the clock
    const WriteStamp stamp = store::beginWrite(engine_, remoteTable());
    db::Companion values = forms_mapping::templateRow(tmpl, session_.clinicId, stamp.now);
    auto saving = forms_store::saveRowStamped(engine_, stamp, std::move(values), &forms_mapping::templatePayload);
    co_await std::move(saving);
}

QCoro::Task<> OfflineFormTemplateRepository::deleteTemplate(QString id)
{
    db::Companion changes(db::formTemplatesTable());
    changes.set(QStringLiteral("deleted"), true);
    auto deleting = forms_store::updateRow(engine_, std::move(id), std::move(changes), QString(), QVariantList(),
                                           &forms_mapping::templatePayload);
    co_await std::move(deleting);
}

QCoro::Task<> OfflineFormTemplateRepository::resetToLibrary(QString code)
{
    auto reading = db_->select(db::formTemplatesTable(), QStringLiteral("code = ? AND deleted = 0"), QVariantList{code});
    const auto rows = co_await std::move(reading);
    for (const auto &row : rows) {
        auto deleting = deleteTemplate(row.text(QStringLiteral("id")));
        co_await std::move(deleting);
    }
}

QCoro::Task<> OfflineFormTemplateRepository::applyRemote(QJsonObject row)
{
    auto applying = forms_store::applyRemote(*db_, engine_, db::formTemplatesTable(), std::move(row), session_.clinicId,
                                             forms_store::PullKeeps{});
    co_await std::move(applying);
}

} // namespace orvik
