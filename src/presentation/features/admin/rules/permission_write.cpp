#include "presentation/features/admin/rules/permission_write.h"

#include "core/errors/app_error_kind.h"
#include "data/datasources/remote/team_admin_call.h"
#include "l10n/areas/team_texts.h"

namespace orvik {

std::exception_ptr PermissionWriteRefused::inFlight()
{
    static const std::exception_ptr value =
        std::make_exception_ptr(PermissionWriteRefused("a permission write is in flight"));
    return value;
}

std::exception_ptr PermissionWriteRefused::stopped()
{
    static const std::exception_ptr value = std::make_exception_ptr(PermissionWriteRefused("the page closed mid-reset"));
    return value;
}

QString permissionWriteErrorText(const TeamTexts &texts, std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const MemberAdminException &refusal) {
        const QString &code = refusal.code();
        if (refusal.needsConnection())
            return texts.teamErrorOffline();
        if (code == QStringLiteral("owner_only") || code == QStringLiteral("not_admin"))
            return texts.permOwnerOnly();
        if (code == QStringLiteral("member_inactive"))
            return texts.permLockInactive();
        if (code == QStringLiteral("lab_target"))
            return texts.permLockLabSeat();
        if (code == QStringLiteral("no_member") || code == QStringLiteral("not_found"))
            return texts.teamErrorNoMember();
    } catch (...) {
    }
    return classifyError(error) == AppErrorKind::offline ? texts.teamErrorOffline() : texts.permWriteFailed();
}

} // namespace orvik
