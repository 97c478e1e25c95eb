#include "presentation/features/admin/rules/permission_write.h"

#include "data/datasources/remote/team_admin_call.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvik;

TEST(PermissionWriteErrorText, EachRefusalHasItsTextAndEverythingElseSaysTheChangeDidNotGoThrough)
{
    const QString connection = QStringLiteral("This needs an internet connection. Check your connection and try again.");
    const QString ownerOnly =
        QStringLiteral("Only the clinic owner can change permissions. You are seeing what the clinic has set.");
    const QString inactive = QStringLiteral("Only an active member can be given or refused a permission.");
    const QString lab = QStringLiteral("The lab seat sees the lab queue and nothing else. It cannot be widened.");
    const QString gone = QStringLiteral("That team member is no longer in this clinic.");
    const QString failed = QStringLiteral("That change did not go through.");
    const auto code = [](const char *c) { return std::make_exception_ptr(MemberAdminException(QString::fromLatin1(c))); };
    struct Row {
        const char *name;
        std::exception_ptr error;
        QString english;
    };
    const std::vector<Row> rows{
        {"offline", code("offline"), connection},
        {"timeout", code("timeout"), connection},
        {"owner_only", code("owner_only"), ownerOnly},
        {"not_admin", code("not_admin"), ownerOnly},
        {"member_inactive", code("member_inactive"), inactive},
        {"lab_target", code("lab_target"), lab},
        {"no_member", code("no_member"), gone},
        {"not_found", code("not_found"), gone},
        {"another code", code("manager_ceiling"), failed},
        {"an error that is not a team refusal", std::make_exception_ptr(std::runtime_error("constraint failed")), failed},
        {"a socket failure outside the team calls", std::make_exception_ptr(std::runtime_error("Connection refused")),
         connection},
        {"another write in flight", PermissionWriteRefused::inFlight(), failed},
    };
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(permissionWriteErrorText(*en, row.error), row.english);
    }
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    EXPECT_EQ(permissionWriteErrorText(*fa, code("owner_only")),
              QStringLiteral("فقط مالک مطب می\u200Cتواند دسترسی\u200Cها را تغییر دهد. آنچه می\u200Cبینید تنظیم فعلی مطب است."));
    EXPECT_EQ(permissionWriteErrorText(*fa, PermissionWriteRefused::inFlight()), QStringLiteral("این تغییر ثبت نشد."));
}
