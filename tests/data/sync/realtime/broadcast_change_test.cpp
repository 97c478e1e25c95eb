#include "data/sync/realtime/broadcast_change.h"
#include "data/sync/realtime/realtime_retry.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

json::Object objectOf(const QString &text)
{
    return json::parse(text)->toObject();
}

TEST(RealtimeRetryDelayTest, DoublesFromTwoSecondsAndStaysAtSixty)
{
    const std::pair<int, int> cases[] = {{-3, 2}, {0, 2}, {1, 4}, {2, 8}, {3, 16}, {4, 32}, {5, 60}, {6, 60}, {40, 60}};
    for (const auto &[attempt, seconds] : cases)
        EXPECT_EQ(realtimeRetryDelay(attempt).count(), seconds) << "attempt " << attempt;
}

// What reaches the table's handler for each shape a broadcast message can take.
TEST(BroadcastChangeTest, MessagesBecomeHandlerRows)
{
    struct Case {
        const char *name;
        const char *message;
        const char *table; // nullptr: the message is ignored
        const char *handled; // nullptr: nothing reaches the handler
    };
    const Case cases[] = {
        {"lower-case delete event with old record",
         R"({"type":"broadcast","event":"delete","payload":{"table":"patients","old_record":{"id":"p1","clinic_id":"c1"}}})",
         "patients", R"({"id":"p1","__deleted":true})"},
        {"payload not a map: the message carries the row",
         R"({"event":"x","payload":"junk","table":"appointments","operation":"update","record":{"id":"a1","clinic_id":"c1","n":150.0}})",
         "appointments", R"({"id":"a1","clinic_id":"c1","n":150.0})"},
        {"insert keeps the record's member order",
         R"({"event":"INSERT","payload":{"table":"notes","operation":"INSERT","record":{"z":1,"id":"n1","clinic_id":"c1"},"old_record":null}})",
         "notes", R"({"z":1,"id":"n1","clinic_id":"c1"})"},
        {"deletion without an id",
         R"({"event":"DELETE","payload":{"table":"patients","old_record":{"clinic_id":"c1"}}})", "patients", nullptr},
        {"numeric id of a deletion", R"({"event":"DELETE","payload":{"table":"patients","old_record":{"id":42}}})",
         "patients", R"({"id":"42","__deleted":true})"},
        {"update with an empty record", R"({"event":"UPDATE","payload":{"table":"patients","record":{}}})", "patients",
         nullptr},
        {"no table", R"({"event":"INSERT","payload":{"record":{"id":"x"}}})", nullptr, nullptr},
        {"empty table", R"({"event":"INSERT","payload":{"table":"","record":{"id":"x"}}})", nullptr, nullptr},
        {"no operation and no event", R"({"payload":{"table":"patients","record":{"id":"x"}}})", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto change = parseBroadcastChange(objectOf(QString::fromUtf8(c.message)));
        ASSERT_EQ(change.has_value(), c.table != nullptr);
        if (!change)
            continue;
        EXPECT_EQ(change->table, QString::fromUtf8(c.table));
        EXPECT_EQ(change->operation, change->operation.toUpper());
        const auto row = handlerRowOf(change->isDeletion(), change->record, change->oldRecord);
        ASSERT_EQ(row.has_value(), c.handled != nullptr);
        if (row) {
            EXPECT_EQ(json::write(*row), QString::fromUtf8(c.handled));
        }
    }
}

TEST(BroadcastChangeTest, OnlyRowsOfTheSessionsClinicBelong)
{
    struct Case {
        const char *name;
        const char *table;
        bool deletion;
        const char *row;
        bool belongs;
    };
    const Case cases[] = {
        {"own clinic", "patients", false, R"({"id":"p","clinic_id":"c1"})", true},
        {"another clinic", "patients", false, R"({"id":"p","clinic_id":"c2"})", false},
        {"no clinic column", "patients", false, R"({"id":"p"})", false},
        {"clinic id not a text", "patients", false, R"({"id":"p","clinic_id":1})", false},
        {"settings row keyed by the clinic", "clinic_settings", false, R"({"id":"c1"})", true},
        {"another clinic's settings", "clinic_settings", false, R"({"id":"c2","clinic_id":"c1"})", false},
        {"deletion of another clinic's row", "patients", true, R"({"id":"p","clinic_id":"c2"})", false},
        {"deletion carrying only the key", "patients", true, R"({"id":"p"})", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const json::Object row = objectOf(QString::fromUtf8(c.row));
        const json::Object record = c.deletion ? json::Object() : row;
        const json::Object old = c.deletion ? row : json::Object();
        EXPECT_EQ(changeBelongsToClinic(QString::fromUtf8(c.table), c.deletion, record, old, QStringLiteral("c1")),
                  c.belongs);
    }
}

} // namespace
} // namespace orvik
