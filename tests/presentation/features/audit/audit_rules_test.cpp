#include "presentation/features/audit/rules/audit_rules.h"


#include <gtest/gtest.h>

using namespace orvik;

namespace {

AuditEntry entry(const QString &table, const QString &operation, std::optional<QString> user = std::nullopt)
{
    AuditEntry e;
    e.id = QStringLiteral("a1");
    e.entityTable = table;
    e.operation = operation;
    e.userId = std::move(user);
    e.at = QDateTime(QDate(2026, 3, 21), QTime(9, 5), Qt::LocalTime);
    return e;
}

} // namespace

TEST(AuditRules, TitlesJoinTheOperationAndTheTableAsStored)
{
    struct Row {
        const char *name;
        QString table;
        QString operation;
        bool persian;
        QString expected;
    };
    const Row rows[] = {
        {"an export in English", QStringLiteral("clinic_data"), QStringLiteral("export"), false,
         QStringLiteral("export · clinic data")},
        {"an export in Persian", QStringLiteral("clinic_data"), QStringLiteral("export"), true,
         QStringLiteral("export، clinic data")},
        {"every underscore a space", QStringLiteral("appointment_series"), QStringLiteral("upsert"), false,
         QStringLiteral("upsert · appointment series")},
        {"the log itself is the audit", QStringLiteral("audit_log"), QStringLiteral("delete"), false,
         QStringLiteral("delete · audit")},
        {"a plain table", QStringLiteral("providers"), QStringLiteral("upsert"), true, QStringLiteral("upsert، providers")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(auditEntryTitle(entry(row.table, row.operation), row.persian), row.expected);
    }
    EXPECT_EQ(auditTableLabel(QStringLiteral("member_doctor_links")), QStringLiteral("member doctor links"));
}

TEST(AuditRules, TheSubtitleIsTheTimeAndTheUserWhenThereIsOne)
{
    const AuditEntry withUser = entry(QStringLiteral("patients"), QStringLiteral("upsert"), QStringLiteral("u-42"));
    EXPECT_EQ(auditEntryTime(withUser.at, false), QStringLiteral("Mar 21, 2026 9:05 AM"));
    EXPECT_EQ(auditEntrySubtitle(withUser, false), QStringLiteral("Mar 21, 2026 9:05 AM · u-42"));
    // 21 March 2026 is 1 Farvardin 1405
    EXPECT_EQ(auditEntryTime(withUser.at, true), QStringLiteral("۱ فروردین ۱۴۰۵ ۹:۰۵"));
    EXPECT_EQ(auditEntrySubtitle(withUser, true), QStringLiteral("۱ فروردین ۱۴۰۵ ۹:۰۵، u-42"));

    const AuditEntry noUser = entry(QStringLiteral("patients"), QStringLiteral("upsert"));
    EXPECT_EQ(auditEntrySubtitle(noUser, false), QStringLiteral("Mar 21, 2026 9:05 AM"));
    const AuditEntry emptyUser = entry(QStringLiteral("patients"), QStringLiteral("upsert"), QString());
    EXPECT_EQ(auditEntrySubtitle(emptyUser, true), QStringLiteral("۱ فروردین ۱۴۰۵ ۹:۰۵"));
}

TEST(AuditRules, OnlyTheDeleteOperationReadsAsADeletion)
{
    EXPECT_TRUE(auditEntryIsDelete(entry(QStringLiteral("providers"), QStringLiteral("delete"))));
    for (const QString &other : {QStringLiteral("upsert"), QStringLiteral("export"), QStringLiteral("Delete"),
                                 QStringLiteral(" delete")})
        EXPECT_FALSE(auditEntryIsDelete(entry(QStringLiteral("providers"), other))) << other.toStdString();
}
