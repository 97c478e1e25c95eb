#include "core/monitoring/error_scrubber.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(ErrorScrubber, ScrubsSecretsPathsAndPhones)
{
    struct Case {
        const char *name;
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"persian phone", QStringLiteral("call ۰۹۱۲ ۳۴۵ ۶۷۸۹ now"), QStringLiteral("call <phone> now")},
        {"arabic-indic digits only", QStringLiteral("code ٤٢"), QStringLiteral("code 42")},
        {"access token then another parameter", QStringLiteral("GET /rest?access_token=abc.def&select=id"),
         QStringLiteral("GET /rest?access_token=<secret>&select=id")},
        // the value runs to the next "&" or blank
        {"api key any case", QStringLiteral("u?API-Key=zz9;x=1 next"), QStringLiteral("u?API-Key=<secret> next")},
        {"bearer header", QStringLiteral("Authorization: bearer abcdefgh1234"),
         QStringLiteral("Authorization: bearer <token>")},
        {"short bearer stays", QStringLiteral("Bearer abc"), QStringLiteral("Bearer abc")},
        {"jwt in json", QStringLiteral("{\"access_token\":\"eyJhbGciOi.eyJzdWIiOi.sig-1\"}"),
         QStringLiteral("{\"access_token\":\"<token>\"}")},
        {"email", QStringLiteral("user maryam.k@example.ir failed"), QStringLiteral("user ma***@example.ir failed")},
        {"windows home", QStringLiteral("C:\\Users\\Somebody\\AppData\\x.db"),
         QStringLiteral("C:\\Users\\<user>\\AppData\\x.db")},
        {"windows home lower case", QStringLiteral("c:\\users\\bob\\x"), QStringLiteral("c:\\users\\<user>\\x")},
        {"linux home", QStringLiteral("/home/somebody/file"), QStringLiteral("/home/<user>/file")},
        {"mac home in a frame", QStringLiteral("#3 /Users/ali/orvik/bin/orvik_app(+0x1f)"),
         QStringLiteral("#3 /Users/<user>/orvik/bin/orvik_app(+0x1f)")},
        {"bare date", QStringLiteral("due 2024-01-15"), QStringLiteral("due <phone>")},
        {"timestamp stays", QStringLiteral("at 2024-01-15T10:00"), QStringLiteral("at 2024-01-15T10:00")},
        {"time stays", QStringLiteral("at 12:30:45"), QStringLiteral("at 12:30:45")},
        {"international phone", QStringLiteral("tel +98 (21) 8888-1234 today"), QStringLiteral("tel <phone> today")},
        {"phone before a dot stays", QStringLiteral("v 1234-5678."), QStringLiteral("v 1234-5678.")},
        {"phone with no-break spaces", QStringLiteral("0912\u00A0345\u00A06789"), QStringLiteral("<phone>")},
        {"short number stays", QStringLiteral("retry 12345"), QStringLiteral("retry 12345")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorScrubber::scrub(c.in), c.out) << c.name;
    EXPECT_EQ(ErrorScrubber::scrub(std::nullopt), QString());
    EXPECT_EQ(ErrorScrubber::scrub(QString()), QString());
}

TEST(ErrorScrubber, RoutesLoseRecordIdsAndMapsScrubOnlyTheirTexts)
{
    EXPECT_EQ(ErrorScrubber::scrubRoute(QStringLiteral("/patients/3f2b8c1e-9a4d-4e2f-8b1a-0c9d8e7f6a5b/chart")),
              QStringLiteral("/patients/<id>/chart"));
    EXPECT_EQ(ErrorScrubber::scrubRoute(std::nullopt), QString());
    // a UUID outside a route is no secret
    EXPECT_EQ(ErrorScrubber::scrub(QStringLiteral("row 3f2b8c1e-9a4d-4e2f-8b1a-0c9d8e7f6a5b")),
              QStringLiteral("row 3f2b8c1e-9a4d-4e2f-8b1a-0c9d8e7f6a5b"));

    const QVariantMap nested{{QStringLiteral("phone"), QStringLiteral("09123456789")}};
    const QVariantMap in{{QStringLiteral("to"), QStringLiteral("09123456789")},
                         {QStringLiteral("count"), 3},
                         {QStringLiteral("inner"), nested}};
    const QVariantMap out = ErrorScrubber::scrubMap(in);
    EXPECT_EQ(out.keys(), in.keys());
    EXPECT_EQ(out.value(QStringLiteral("to")).toString(), QStringLiteral("<phone>"));
    EXPECT_EQ(out.value(QStringLiteral("count")).toInt(), 3);
    EXPECT_EQ(out.value(QStringLiteral("inner")).toMap(), nested);
    EXPECT_TRUE(ErrorScrubber::scrubMap(std::nullopt).isEmpty());
}

TEST(ErrorScrubber, RefusalsLoseTheRowValuesTheirConstraintErrorQuotes)
{
    struct Case {
        const char *name;
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"a unique key",
         QStringLiteral("RestException(23505): duplicate key value violates unique constraint \"patients_phone_key\" "
                        "Key (clinic_id, phone)=(c1, 0912 345 6789) already exists."),
         QStringLiteral("RestException(23505): duplicate key value violates unique constraint \"patients_phone_key\" "
                        "Key (clinic_id, phone)=(<value>) already exists.")},
        {"a value with brackets of its own", QStringLiteral("Key (phone)=((021) 5555-1234) already exists."),
         QStringLiteral("Key (phone)=(<value>) already exists.")},
        {"a foreign key", QStringLiteral("Key (patient_id)=(9f3c) is not present in table \"patients\"."),
         QStringLiteral("Key (patient_id)=(<value>) is not present in table \"patients\".")},
        {"an exclusion constraint",
         QStringLiteral("Key (room, slot)=(2, 10:00) conflicts with existing key (room, slot)=(2, 10:00)."),
         QStringLiteral("Key (room, slot)=(<value>) conflicts with existing key (room, slot)=(<value>).")},
        {"a not-null violation", QStringLiteral("null value in column \"name\" violates not-null constraint Failing row contains (p1, null, 09123456789)."),
         QStringLiteral("null value in column \"name\" violates not-null constraint Failing row contains (<value>).")},
        {"a refusal that quotes nothing", QStringLiteral("permission denied (42501)"),
         QStringLiteral("permission denied (42501)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorScrubber::scrubRefusal(c.in), c.out) << c.name;
}
