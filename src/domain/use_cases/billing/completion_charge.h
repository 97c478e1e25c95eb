#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/appointment.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/treatment_plan.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// The service name stored for a plan line: the catalogue's English name whatever the reader's language,
// else the line's description, else its code.
QString storedServiceName(const TreatmentPlanItem &item, const ProcedureCatalog &catalog);

// The charge of a completed plan line: id "tp-" + the item id (completing twice writes the same entry),
// the fee, the stored service name and " · #" + the tooth when there is one.
LedgerEntry completionCharge(const QDateTime &completedAt, const ProcedureCatalog &catalog, const TreatmentPlanItem &item,
                             const QString &patientId, const std::optional<QString> &providerId);

// The provider credited: the plan visit's arrived appointment, else the default provider, else a
// same-day arrived appointment, else none. Latest start wins inside a step.
std::optional<QString> completionProvider(const TreatmentPlanItem &item, const QList<Appointment> &appointments,
                                          const QDateTime &completedAt, const std::optional<QString> &defaultProviderId);

} // namespace orvik
