#include "data/local/schema/patient_search_index.h"

namespace orvik::db {

namespace {

// The row of one patient, from the patients row `r` (NEW in a trigger, the table in the fill).
QString keyValues(const QString &r)
{
    return QStringLiteral("%1.id, %1.deleted = 0, orvik_search_names(%1.first_name, %1.last_name, %1.preferred_name), "
                          "orvik_search_phones(%1.phone_number), orvik_digits(%1.national_id), "
                          "orvik_sort_key(%1.last_name), orvik_sort_key(%1.first_name), orvik_sort_key(%1.id)")
        .arg(r);
}

const QString kColumns =
    QStringLiteral("id, live, names, phones, national_id, last_key, first_key, id_key");

} // namespace

void createPatientSearchIndex(SqliteConnection &connection)
{
    // Stored in sort order, so a scan of the live rows reads them as every patient list orders them.
    connection.executeScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS patient_search (id TEXT NOT NULL, live INTEGER, names TEXT NOT NULL, "
        "phones TEXT NOT NULL, national_id TEXT NOT NULL, last_key BLOB NOT NULL, first_key BLOB NOT NULL, "
        "id_key BLOB NOT NULL, PRIMARY KEY (last_key, first_key, id_key)) WITHOUT ROWID;"
        "CREATE UNIQUE INDEX IF NOT EXISTS patient_search_id ON patient_search (id);"));
    const QString insert = QStringLiteral("INSERT INTO patient_search (") + kColumns + QStringLiteral(") VALUES (")
        + keyValues(QStringLiteral("NEW")) + QStringLiteral(");");
    const QString note = QStringLiteral("SELECT orvik_note_change('patients', %1.id);");
    connection.executeScript(
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS patients_search_insert AFTER INSERT ON patients BEGIN "
                       "DELETE FROM patient_search WHERE id = NEW.id; ")
        + insert + note.arg(QStringLiteral("NEW")) + QStringLiteral(" END;")
        + QStringLiteral("CREATE TRIGGER IF NOT EXISTS patients_search_update AFTER UPDATE ON patients BEGIN "
                         "DELETE FROM patient_search WHERE id = OLD.id OR id = NEW.id; ")
        + insert + note.arg(QStringLiteral("OLD")) + note.arg(QStringLiteral("NEW")) + QStringLiteral(" END;")
        + QStringLiteral("CREATE TRIGGER IF NOT EXISTS patients_search_delete AFTER DELETE ON patients BEGIN "
                         "DELETE FROM patient_search WHERE id = OLD.id; ")
        + note.arg(QStringLiteral("OLD")) + QStringLiteral(" END;"));
}

void fillPatientSearchIndex(SqliteConnection &connection)
{
    connection.executeScript(QStringLiteral("DELETE FROM patient_search; INSERT INTO patient_search (") + kColumns
                             + QStringLiteral(") SELECT ") + keyValues(QStringLiteral("patients"))
                             + QStringLiteral(" FROM patients;"));
}

} // namespace orvik::db
