#include "data/local/database/app_scope_database.h"

namespace orvik {

QCoro::Task<QVariantList> AppScopeDatabase::firstColumn(QString sql, QVariantList args)
{
    const auto database = database_();
    auto reading = database->query(sql, args);
    const db::ResultSet rs = co_await std::move(reading);
    QVariantList out;
    for (const auto &row : rs.rows)
        out << (row.empty() ? QVariant() : row.front());
    co_return out;
}

} // namespace orvik
