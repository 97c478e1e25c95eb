#pragma once

#include "domain/entities/clinic_member.h"
#include "domain/entities/device_record.h"
#include "domain/entities/provider.h"
#include "presentation/shared/theme/material_icon.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace orvik {

class AppLocalizations;

// What a device row names its platform by ("android", "ios", "windows", "macos", "linux"), in words and as an
// icon; any other code is an unknown device.
QString devicePlatformLabel(const AppLocalizations &texts, const QString &platform);
MaterialIcon devicePlatformIcon(const QString &platform);

// Whether the machine has a name of its own; its title is that name, else its platform.
bool deviceTitleIsName(const DeviceGroup &group);
QString deviceTitle(const AppLocalizations &texts, const DeviceGroup &group);

// The people who use the machine, each isolated for direction: the roster's labels in collated order, then one
// "Unknown person" for anyone not on the roster; nothing without a roster.
QStringList devicePeople(const AppLocalizations &texts, const DeviceGroup &group,
                         const QHash<QString, ClinicMember> &members, const QHash<QString, QString> &providerLabels);
QString devicePeopleLine(const AppLocalizations &texts, const QStringList &people);
// The platform when the title is a name, the last check-in (or "Active"), the first sign-in and the version.
QString deviceDetailLine(const AppLocalizations &texts, const DeviceGroup &group);

// The code a failed device action stands for: the refusal's own code, "offline" for a failure of the
// connection, none otherwise.
std::optional<QString> deviceActionErrorCode(std::exception_ptr error);
// The words of a failed action: the connection, the owner's right, else the action's own fallback.
QString deviceActionFailure(const AppLocalizations &texts, std::exception_ptr error, const QString &fallback);

// A provider's label in the people of a device: the name, then ", " and the title when it has one.
QHash<QString, QString> deviceProviderLabels(const QList<Provider> &providers);

// The holder waits for the owner's approval.
bool deviceAwaitsApproval(const DeviceGroup &group);

// Cards per row of a card grid of that width: one per 360, within 1 to 4.
int deviceGridColumns(int width);

} // namespace orvik
