#include "core/monitoring/crash_report_prefs.h"

namespace orvik {

bool CrashReportPrefs::enabled() const
{
    return store_->getBool(QLatin1String(kEnabled)).value_or(true);
}

bool CrashReportPrefs::cachedGlobalEnabled() const
{
    return store_->getBool(QLatin1String(kGlobalEnabled)).value_or(true);
}

QString CrashReportPrefs::cachedDsn() const
{
    return store_->getString(QLatin1String(kDsn)).value_or(QString());
}

bool CrashReportPrefs::cachedSessions() const
{
    return store_->getBool(QLatin1String(kSessions)).value_or(true);
}

QCoro::Task<> CrashReportPrefs::setEnabled(bool on)
{
    store_->setBool(QLatin1String(kEnabled), on);
    co_return;
}

QCoro::Task<> CrashReportPrefs::setCachedGlobalEnabled(bool on)
{
    store_->setBool(QLatin1String(kGlobalEnabled), on);
    co_return;
}

QCoro::Task<> CrashReportPrefs::setCachedDsn(QString dsn)
{
    store_->setString(QLatin1String(kDsn), dsn);
    co_return;
}

QCoro::Task<> CrashReportPrefs::setCachedSessions(bool on)
{
    store_->setBool(QLatin1String(kSessions), on);
    co_return;
}

} // namespace orvik
