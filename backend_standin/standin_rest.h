#pragma once

#include "standin_http.h"
#include "standin_rows.h"

namespace standin {

// /rest/v1/<table>: select with PostgREST filters, order and limit; insert and upsert (merge on id or
// ignore duplicates); update and delete by filter. A caller reaches only the rows of clinics it is an
// active member of; server-kept tables are read-only to clients.
class RestApi {
public:
    RestApi(Db &db, RowStore &rows) : db_(db), rows_(rows) { }
    Response handle(const Request &request, const Caller &caller, const QString &table);

    static bool clientReadOnly(const QString &table);

private:
    struct Scope {
        QString where;
        QVariantList binds;
    };
    Scope scopeFor(const Caller &caller, const QString &table);
    bool mayWriteClinic(const Caller &caller, const QString &table, const QJsonObject &row);
    Response select(const Request &request, const Caller &caller, const QString &table);
    Response insert(const Request &request, const Caller &caller, const QString &table);
    Response update(const Request &request, const Caller &caller, const QString &table);
    Response remove(const Request &request, const Caller &caller, const QString &table);
    // The where clause of the request's filters (scope included).
    Scope filtered(const Request &request, const Caller &caller, const QString &table);

    Db &db_;
    RowStore &rows_;
};

} // namespace standin
