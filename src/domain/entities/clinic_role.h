#pragma once

#include <QMap>
#include <QString>

namespace orvik {

// A role definition of the clinic: its column of the capability matrix.
struct ClinicRole {
    QString id;
    QString role; // "owner", "manager", "dentist", "assistant", "receptionist", "lab"
    QMap<QString, bool> permissions;
    bool deleted = false;
};

} // namespace orvik
