#pragma once

#include "domain/entities/clinic_member.h"

#include <QHash>
#include <QString>

namespace orvik {

class AppLocalizations;

// How a member is named on every team and device screen: the display name trimmed; else the name of the
// member's schedule provider in `providerNames` (provider id to text), trimmed; else the label of the role.
QString memberLabel(const AppLocalizations &texts, const ClinicMember &member,
                    const QHash<QString, QString> &providerNames);

} // namespace orvik
