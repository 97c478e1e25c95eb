#pragma once

#include "core/async/clock.h"
#include "core/json/ordered_json.h"
#include "data/datasources/remote/abort_signal.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

#include <qcorotask.h>

namespace orvik {

// One server function of the team administration: (name, JSON body, abort signal) → the answer's data.
using TeamFunction = std::function<QCoro::Task<QJsonValue>(QString name, QByteArray body, AbortSignalPtr abort)>;

// The process-wide backend client's server-function call.
TeamFunction backendTeamFunction();

// Sends `body` (keys in its order) through the team administration call's limits; every failure
// leaves as MemberAdminException. The answer when it is a JSON object, else an empty object.
QCoro::Task<QJsonObject> callTeamFunction(const TeamFunction &function, QString name, json::Object body, Clock &clock);

// Starts a sync cycle without waiting for it. A later failure is logged as information under `tag`
// with `deferred` before the error, a failure to start with `skipped`; an empty prefix logs nothing.
// Neither reaches the caller.
void kickTeamSync(const std::function<QCoro::Task<>()> &syncNow, const QString &tag, const QString &deferred,
                  const QString &skipped);

} // namespace orvik
