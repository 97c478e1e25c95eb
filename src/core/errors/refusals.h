#pragma once

#include "core/errors/app_exception.h"

namespace orvik {

// This device or member may not write now (the device gate refuses writes, or the engine's write check).
class WriteBlockedException : public AppException {
public:
    WriteBlockedException()
        : AppException(QStringLiteral("WriteBlockedException: writes are blocked on this device right now"))
    {
    }
};

// A clinic-settings write came before the clinic's settings row reached this device.
class SettingsNotReadyException : public AppException {
public:
    SettingsNotReadyException()
        : AppException(
            QStringLiteral("SettingsNotReadyException: the clinic settings have not reached this device yet."))
    {
    }
};

// An appointment write by a member without the scheduling-write capability.
class SchedulingWriteRefused : public AppException {
public:
    SchedulingWriteRefused()
        : AppException(QStringLiteral("SchedulingWriteRefused: schedulingWrite is blocked for this member"))
    {
    }
};

// Why a chart write was refused; screens pick their message by this order.
enum class ChartWriteRefusal {
    history,
    noPermission,
    toothGone,
    chargedCompletion,
    correctionNotOnPlan,
};

QString chartWriteRefusalName(ChartWriteRefusal reason);

// A refused write of the clinical chart. Two refusals are equal when their reasons are, whatever their
// subtype; callers that must tell a doctor-scope refusal apart test the type.
class ChartWriteRefused : public AppException {
public:
    explicit ChartWriteRefused(ChartWriteRefusal reason)
        : ChartWriteRefused(reason, QStringLiteral("ChartWriteRefused: ") + chartWriteRefusalName(reason))
    {
    }
    ChartWriteRefusal reason() const { return reason_; }
    bool operator==(const ChartWriteRefused &other) const { return reason_ == other.reason_; }

protected:
    ChartWriteRefused(ChartWriteRefusal reason, QString text) : AppException(std::move(text)), reason_(reason) { }

private:
    ChartWriteRefusal reason_;
};

// A patient-specific write outside the member's doctor scope.
class DoctorScopeRefused : public ChartWriteRefused {
public:
    DoctorScopeRefused()
        : ChartWriteRefused(ChartWriteRefusal::noPermission,
                            QStringLiteral("DoctorScopeRefused: outside the doctor scope"))
    {
    }
};

} // namespace orvik
