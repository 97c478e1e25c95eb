#include "data/local/lifecycle/local_data_wipe.h"

#include "core/errors/app_exception.h"
#include "core/json/ordered_json.h"
#include "data/local/schema/schema.h"
#include "domain/entities/rx_image.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace orvik {

namespace {

struct FileColumns {
    QString table;
    QString path;
    QString url;
};

// The tables whose rows name a file by a path column, in their fixed order.
const std::vector<FileColumns> &pathTables()
{
    static const std::vector<FileColumns> tables{
        {QStringLiteral("radiographs"), QStringLiteral("local_path"), QStringLiteral("remote_url")},
        {QStringLiteral("patient_documents"), QStringLiteral("local_path"), QStringLiteral("remote_url")},
        {QStringLiteral("consents"), QStringLiteral("signature_path"), QStringLiteral("signature_url")},
        {QStringLiteral("intake_forms"), QStringLiteral("signature_path"), QStringLiteral("signature_url")},
        {QStringLiteral("form_submissions"), QStringLiteral("signature_path"), QStringLiteral("signature_url")},
    };
    return tables;
}

const QStringList &consultTables()
{
    static const QStringList tables{QStringLiteral("pathology_cases"), QStringLiteral("etiology_cases")};
    return tables;
}

QString textAt(const db::ResultSet &rs, const std::vector<QVariant> &row, const QString &column)
{
    const int i = rs.columnIndex(column);
    return i < 0 || !row[i].isValid() ? QString() : row[i].toString();
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QString LocalDataWipe::normalPath(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool LocalDataWipe::isInside(const QString &path, const QString &folder)
{
    const QString p = normalPath(path);
    QString f = normalPath(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return p.startsWith(f) && p.size() > f.size();
}

QString LocalDataWipe::utcText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QCoro::Task<QSet<QString>> LocalDataWipe::referencedPaths(db::SqlExecutor &database)
{
    QSet<QString> paths;
    for (const auto &t : pathTables()) {
        auto reading = database.query(
            QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" IS NOT NULL AND \"%1\" != ''").arg(t.path, t.table));
        const auto rs = co_await std::move(reading);
        for (const auto &row : rs.rows)
            paths.insert(normalPath(row[0].toString()));
    }
    {
        auto reading = database.query(
            QStringLiteral("SELECT \"images_json\" FROM \"prescriptions\" WHERE \"images_json\" != '[]'"));
        const auto rs = co_await std::move(reading);
        for (const auto &row : rs.rows)
            for (const auto &image : decodeRxImages(row[0].toString()))
                if (image.path && !image.path->isEmpty())
                    paths.insert(normalPath(*image.path));
    }
    for (const auto &table : consultTables()) {
        auto reading = database.query(
            QStringLiteral(
                "SELECT \"images_json\" FROM \"%1\" WHERE \"images_json\" IS NOT NULL AND \"images_json\" != ''")
                .arg(table));
        const auto rs = co_await std::move(reading);
        for (const auto &row : rs.rows)
            for (const auto &p : consultLocalImagePaths(row[0].toString()))
                paths.insert(normalPath(p));
    }
    co_return paths;
}

QStringList LocalDataWipe::consultLocalImagePaths(const std::optional<QString> &json)
{
    QStringList out;
    if (!json || json->isEmpty())
        return out;
    const auto value = json::parse(*json);
    if (!value || !value->isArray())
        return out;
    for (const auto &element : value->toArray()) {
        if (!element.isObject())
            continue;
        const auto &path = element.toObject().value(QStringLiteral("file_path"));
        if (!path.isString())
            continue;
        const QString text = path.toString();
        if (text.isEmpty() || text.startsWith(QStringLiteral("http")))
            continue;
        out.append(text);
    }
    return out;
}

QCoro::Task<std::vector<DeviceOnlyFile>> LocalDataWipe::deviceOnlyFiles(db::SqlExecutor &database,
                                                                        std::optional<QString> keepClinic)
{
    QSet<QString> queued;
    {
        auto reading = database.query(QStringLiteral("SELECT \"remote_table\", \"row_id\" FROM \"outbox_entries\""));
        const auto rs = co_await std::move(reading);
        for (const auto &row : rs.rows)
            queued.insert(row[0].toString() + QLatin1Char('/') + row[1].toString());
    }
    // rows of the kept clinic are skipped; without one, none is
    const QString skipCondition = keepClinic ? QStringLiteral(" AND \"clinic_id\" IS NOT ?") : QString();
    const QVariantList skipArgs = keepClinic ? QVariantList{*keepClinic} : QVariantList{};

    std::vector<DeviceOnlyFile> out;
    for (const auto &t : pathTables()) {
        auto reading = database.query(
            QStringLiteral(
                "SELECT \"id\", \"patient_id\", \"clinic_id\", \"%1\", \"%2\" FROM \"%3\" WHERE \"deleted\" = 0 "
                "AND \"%1\" IS NOT NULL AND \"%1\" != ''")
                    .arg(t.path, t.url, t.table)
                + skipCondition,
            skipArgs);
        const auto rs = co_await std::move(reading);
        for (const auto &row : rs.rows) {
            DeviceOnlyFile record;
            record.id = textAt(rs, row, QStringLiteral("id"));
            record.patientId = textAt(rs, row, QStringLiteral("patient_id"));
            record.clinicId = textAt(rs, row, QStringLiteral("clinic_id"));
            record.path = textAt(rs, row, t.path);
            record.table = t.table;
            record.url = nonEmpty(textAt(rs, row, t.url));
            // uploaded, unless the row that carries the address is still waiting to be pushed
            if (record.url && !queued.contains(t.table + QLatin1Char('/') + record.id))
                continue;
            out.push_back(std::move(record));
        }
    }
    {
        auto reading = database.query(
            QStringLiteral("SELECT \"id\", \"patient_id\", \"clinic_id\", \"images_json\" FROM \"prescriptions\" "
                           "WHERE \"deleted\" = 0 AND \"images_json\" != '[]'")
                + skipCondition,
            skipArgs);
        const auto rs = co_await std::move(reading);
        for (const auto &row : rs.rows) {
            const QString id = textAt(rs, row, QStringLiteral("id"));
            const bool isQueued = queued.contains(QStringLiteral("prescriptions/") + id);
            for (const auto &image : decodeRxImages(textAt(rs, row, QStringLiteral("images_json")))) {
                if (!image.path || image.path->isEmpty())
                    continue;
                const auto url = image.url ? nonEmpty(*image.url) : std::nullopt;
                if (url && !isQueued)
                    continue;
                out.push_back(DeviceOnlyFile{textAt(rs, row, QStringLiteral("clinic_id")), id, *image.path,
                                             textAt(rs, row, QStringLiteral("patient_id")),
                                             QStringLiteral("prescriptions"), url});
            }
        }
    }
    for (const auto &table : consultTables()) {
        auto reading =
            database.query(QStringLiteral("SELECT \"id\", \"patient_id\", \"clinic_id\", \"images_json\" FROM "
                                          "\"%1\" WHERE \"deleted\" = 0 AND \"images_json\" IS NOT NULL AND "
                                          "\"images_json\" != ''")
                                   .arg(table)
                               + skipCondition,
                           skipArgs);
        const auto rs = co_await std::move(reading);
        for (const auto &row : rs.rows)
            for (const auto &path : consultLocalImagePaths(textAt(rs, row, QStringLiteral("images_json"))))
                out.push_back(DeviceOnlyFile{textAt(rs, row, QStringLiteral("clinic_id")),
                                             textAt(rs, row, QStringLiteral("id")), path,
                                             textAt(rs, row, QStringLiteral("patient_id")), table, std::nullopt});
    }
    co_return out;
}

std::vector<DeviceOnlyFile> LocalDataWipe::existing(const std::vector<DeviceOnlyFile> &records)
{
    std::vector<DeviceOnlyFile> out;
    QSet<QString> seen;
    for (const auto &r : records) {
        if (seen.contains(r.path))
            continue;
        seen.insert(r.path);
        if (QFileInfo(r.path).isFile())
            out.push_back(r);
    }
    return out;
}

std::vector<DeviceOnlyFile> LocalDataWipe::unreferencedFiles(const QString &supportFolder,
                                                             const QSet<QString> &referenced, const QString &ownerClinic)
{
    QSet<QString> normalReferenced;
    for (const auto &p : referenced)
        normalReferenced.insert(normalPath(p));
    std::vector<DeviceOnlyFile> out;
    const QDir support(supportFolder);
    for (const auto &name : clinicFolderNames()) {
        const QString folder = support.filePath(name);
        const QFileInfo info(folder);
        if (!info.exists())
            continue;
        if (!info.isDir() || !info.isReadable())
            throw StateError(QStringLiteral("the clinic folder ") + name + QStringLiteral(" cannot be listed"));
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (normalReferenced.contains(normalPath(path)))
                continue;
            DeviceOnlyFile record;
            record.clinicId = ownerClinic;
            record.path = path;
            out.push_back(std::move(record));
        }
    }
    return out;
}

QCoro::Task<std::optional<QString>> LocalDataWipe::foreignOwner(db::SqlExecutor &database, QString clinic)
{
    bool ownSeen = false;
    for (const db::TableDef *table : db::allTables()) {
        QString column;
        if (table->column(QStringLiteral("clinic_id")))
            column = QStringLiteral("clinic_id");
        else if (table->sqlName == QStringLiteral("clinic_settings"))
            column = QStringLiteral("id");
        else
            continue;
        const QString from = QStringLiteral(" FROM \"%1\" WHERE ").arg(table->sqlName);
        auto other = database.query(QStringLiteral("SELECT \"%1\"").arg(column) + from
                                        + QStringLiteral("\"%1\" IS NOT NULL AND \"%1\" != ? AND \"%1\" != '' AND "
                                                         "substr(\"%1\", 1, 8) != ? LIMIT 1")
                                              .arg(column),
                                    {clinic, QStringLiteral("pending:")});
        const auto found = co_await std::move(other);
        if (!found.isEmpty())
            co_return found.rows[0][0].toString();
        if (!ownSeen) {
            auto own = database.query(
                QStringLiteral("SELECT 1") + from + QStringLiteral("\"%1\" = ? LIMIT 1").arg(column), {clinic});
            const auto hit = co_await std::move(own);
            ownSeen = !hit.isEmpty();
        }
    }
    bool anyState = false;
    {
        auto reading = database.query(QStringLiteral("SELECT \"payload\" FROM \"outbox_entries\" ORDER BY \"id\""));
        const auto rs = co_await std::move(reading);
        anyState = !rs.isEmpty();
        for (const auto &row : rs.rows) {
            const auto payload = row[0].isValid() ? std::optional<QString>(row[0].toString()) : std::nullopt;
            if (const auto owner = payloadClinic(payload)) {
                if (*owner != clinic)
                    co_return *owner;
                ownSeen = true;
            }
        }
    }
    if (ownSeen)
        co_return std::nullopt;
    if (!anyState) {
        auto reading = database.query(QStringLiteral("SELECT 1 FROM \"sync_checkpoints\" LIMIT 1"));
        const auto rs = co_await std::move(reading);
        anyState = !rs.isEmpty();
    }
    if (anyState)
        co_return kUnknownOwner;
    co_return std::nullopt;
}

} // namespace orvik
