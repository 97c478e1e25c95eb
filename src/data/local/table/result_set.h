#pragma once

#include <QStringList>
#include <QVariant>

#include <vector>

namespace orvik::db {

// The rows of one statement as SQLite returned them: text as QString, integers as qint64, reals as
// double, blobs as QByteArray, NULL as an invalid QVariant.
struct ResultSet {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;

    int columnIndex(const QString &name) const { return static_cast<int>(columns.indexOf(name)); }
    bool isEmpty() const { return rows.empty(); }
    int size() const { return static_cast<int>(rows.size()); }
};

} // namespace orvik::db
