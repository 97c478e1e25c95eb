#include "data/local/database/sql_functions.h"

#include "core/text/text_search.h"
#include "core/utils/digits.h"
#include "domain/use_cases/front_desk/patient_search.h"

#include <sqlite3.h>

#include <QByteArray>

namespace orvik::db {

namespace {

QString textArg(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text64(context, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

QString joined(const QStringList &parts)
{
    return parts.join(QChar(kSearchKeySeparator));
}

void searchNames(sqlite3_context *context, int, sqlite3_value **argv)
{
    const PatientSearchKeys keys = PatientSearch::keysOf(textArg(argv[0]), textArg(argv[1]), textArg(argv[2]), {}, {});
    resultText(context, joined(keys.names));
}

void searchPhones(sqlite3_context *context, int, sqlite3_value **argv)
{
    const PatientSearchKeys keys = PatientSearch::keysOf({}, {}, {}, textArg(argv[0]), {});
    resultText(context, joined(keys.phones));
}

void digits(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultText(context, digitsOnly(textArg(argv[0])));
}

void sortKey(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString key = collationKey(textArg(argv[0]));
    QByteArray bytes;
    bytes.resize(key.size() * 2);
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t unit = key.at(i).unicode();
        bytes[2 * i] = static_cast<char>(unit >> 8);
        bytes[2 * i + 1] = static_cast<char>(unit & 0xFF);
    }
    sqlite3_result_blob64(context, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
}

void noteChange(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *noted = static_cast<NotedChanges *>(sqlite3_user_data(context));
    QSet<QString> &ids = (*noted)[textArg(argv[0])];
    // A bulk change is announced as a change of the whole table: the empty id stands for it.
    if (!ids.contains(QString()) && ids.size() >= kNotedIdsLimit)
        ids = QSet<QString>{QString()};
    if (!ids.contains(QString()))
        ids.insert(textArg(argv[1]));
    sqlite3_result_null(context);
}

struct MoneySum {
    double sum; // zeroed by SQLite at the first row
};

void moneySumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *state = static_cast<MoneySum *>(sqlite3_aggregate_context(context, sizeof(MoneySum)));
    if (!state)
        return;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    state->sum += sqlite3_value_double(argv[0]);
}

void moneySumFinal(sqlite3_context *context)
{
    auto *state = static_cast<MoneySum *>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_double(context, state ? state->sum : 0.0);
}

void add(sqlite3 *db, const char *name, int args, int flags, void *data,
         void (*fn)(sqlite3_context *, int, sqlite3_value **))
{
    sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | flags, data, fn, nullptr, nullptr, nullptr);
}

} // namespace

void registerSqlFunctions(sqlite3 *db, NotedChanges *noted)
{
    const int pure = SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    add(db, "orvik_search_names", 3, pure, nullptr, &searchNames);
    add(db, "orvik_search_phones", 1, pure, nullptr, &searchPhones);
    add(db, "orvik_digits", 1, pure, nullptr, &digits);
    add(db, "orvik_sort_key", 1, pure, nullptr, &sortKey);
    add(db, "orvik_note_change", 2, 0, noted, &noteChange);
    sqlite3_create_function_v2(db, "orvik_money_sum", 1, SQLITE_UTF8 | pure, nullptr, nullptr, &moneySumStep,
                               &moneySumFinal, nullptr);
}

} // namespace orvik::db
