#include "presentation/shared/ai/ai_feedback.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/refusals.h"
#include "l10n/app_localizations.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"

#include <QPointer>

namespace orvik {

QString aiErrorMessageForKind(const AppLocalizations &l10n, AiErrorKind kind)
{
    using K = AiErrorKind;
    switch (kind) {
    // a paused AI account is the service being unavailable, as far as the user can act on it
    case K::invalidKey:
    case K::billingNotActive: return l10n.aiErrorInvalidKey();
    case K::quotaExceeded: return l10n.aiErrorQuotaExceeded();
    case K::rateLimited: return l10n.aiErrorRateLimited();
    case K::overloaded: return l10n.aiErrorOverloaded();
    case K::offline: return l10n.aiErrorOffline();
    case K::notConfigured: return l10n.aiErrorNotConfigured();
    case K::regionBlocked: return l10n.aiErrorRegionBlocked();
    case K::sessionExpired: return l10n.aiErrorSessionExpired();
    case K::timedOut: return l10n.aiErrorTimedOut();
    case K::notAvailable: return l10n.aiErrorNotAvailable();
    case K::unknown: break;
    }
    return l10n.aiErrorUnknown();
}

QString aiErrorMessage(const AppLocalizations &l10n, std::exception_ptr error)
{
    AiErrorKind kind = AiErrorKind::unknown;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AiAnalysisException &e) {
        return aiErrorMessageForKind(l10n, e.kind());
    } catch (...) {
        kind = classifyAiError(std::current_exception());
    }
    return aiErrorMessageForKind(l10n, kind);
}

QString consultNoticeText(const AppLocalizations &l10n, ConsultNotice notice, int count)
{
    switch (notice) {
    case ConsultNotice::addImage: return l10n.consultAddImage();
    case ConsultNotice::complaintRequired: return l10n.consultComplaintRequired();
    case ConsultNotice::imagesCapped: return l10n.aiConsultImagesCapped(kConsultImageCap, count);
    case ConsultNotice::stillFinishing: break;
    }
    return l10n.consultStillFinishing();
}

ConsultFailureCopy consultFailureCopy(const AppLocalizations &l10n, std::exception_ptr error,
                                      std::optional<AiErrorKind> kind)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const WriteBlockedException &) {
        return {appErrorMessage(l10n, error), false};
    } catch (const DoctorScopeRefused &) {
        return {l10n.viewOnlyOtherProviders(), false};
    } catch (const ChartWriteRefused &) {
        return {l10n.consultViewOnlyChart(), false};
    } catch (...) {
    }
    const AiErrorKind k = kind.value_or(AiErrorKind::unknown);
    return {aiErrorMessageForKind(l10n, k), aiErrorIsRetriable(k)};
}

QString aiConfidenceLabel(const AppLocalizations &l10n, const QString &word)
{
    const QString key = word.trimmed().toLower();
    if (key == QLatin1String("likely"))
        return l10n.aiConfidenceLikely();
    if (key == QLatin1String("possible"))
        return l10n.aiConfidencePossible();
    if (key == QLatin1String("uncertain"))
        return l10n.aiConfidenceUncertain();
    return word;
}

void showConsultSavedInBackground(QWidget *context, const QString &resultRoute)
{
    const auto l10n = AppLocalizations::of(context);
    // the page that ran the consult is usually gone by now; the router outlives it
    QPointer<AppRouter> router(&AppScope::of(context).router());
    NoticeOptions options;
    options.durationMs = kConsultSavedNoticeMs;
    options.persist = true;
    options.action = NoticeAction{l10n->actionView(), [router, resultRoute] {
                                      if (router)
                                          fireAndForget(router->push(resultRoute), QStringLiteral("AiFeedback"),
                                                        QStringLiteral("open result"));
                                  }};
    showAppNotice(context, l10n->consultSavedInBackground(), options);
}

} // namespace orvik
