#pragma once

#include "domain/access/ai_tools.h"
#include "domain/entities/patient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvik {

class AppLocalizations;

// One entry of the hub's fixed list: where it leads and the AI tool it stands for (none: no model call).
struct AiToolSpec {
    QString route;
    std::optional<AiTool> tool;
    bool needsPatient = false;
};
const QList<AiToolSpec> &aiHubToolSpecs();

enum class AiHubProblem { unavailable, offline };

// The routes the hub shows, in order: a tool that is offered (or no model call) and whose route the member may open.
QStringList aiHubVisibleRoutes(const std::function<bool(AiTool)> &available,
                               const std::function<bool(const QString &)> &allows);
// Unavailable when no tool is offered, else offline while the sync engine says so, else none.
std::optional<AiHubProblem> aiHubProblem(bool anyAvailable, bool offline);

// The picker's first list: active and inactive patients first, then the rest, each in the order given; 30 at most.
QList<Patient> aiPickerOpeningList(const QList<Patient> &patients);
// "Archived" or "Non-patient" for those statuses, none for any other.
std::optional<QString> aiPickerStatusLabel(const AppLocalizations &l10n, const Patient &patient);
// The avatar's letter: the first grapheme cluster of the first name, "?" when it is empty.
QString aiPickerInitial(const QString &firstName);

} // namespace orvik
