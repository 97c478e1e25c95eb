#pragma once

#include "core/json/ordered_json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace orvik {

// A TWAIN data source as the worker or the native plug-in describes it.
struct TwainSourceDetail {
    QString name;
    QString version;
    QString manufacturer;

    // Manufacturer (when known), name and "v" + version (when known), joined by blanks.
    QString label() const;
    // Each key must be text or missing (else WorkerEventTypeError).
    static TwainSourceDetail fromJson(const json::Object &object);
    bool operator==(const TwainSourceDetail &) const = default;
};

// A value of the wrong kind under a key the client reads.
class WorkerEventTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One decoded event line of the worker.
struct WorkerEvent {
    QString event;
    json::Object data;
    std::optional<qint64> id;

    std::optional<QString> state() const { return text("state"); }
    std::optional<QString> detail() const { return text("detail"); }
    std::optional<QString> path() const { return text("path"); }
    std::optional<QString> message() const { return text("message"); }
    std::optional<QString> code() const { return text("code"); }
    std::optional<qint64> width() const { return number("width"); }
    std::optional<qint64> height() const { return number("height"); }
    std::optional<qint64> bitDepth() const { return number("bitDepth"); }
    bool ok() const;
    QStringList sources() const;
    QList<TwainSourceDetail> sourceDetails() const;

    QString toString() const;

    // An event of the client's own making ("error" with code and message, no id).
    static WorkerEvent error(const QString &code, const QString &message);

private:
    std::optional<QString> text(const char *key) const;
    std::optional<qint64> number(const char *key) const;
};

struct WorkerCommand {
    std::optional<qint64> id;
    std::optional<QString> source;
    std::optional<QString> out;
    std::optional<qint64> timeoutMs;
    std::optional<bool> showUi;
    std::optional<QString> xfer;
};

// One command line without its line feed: keys cmd, id, source (only when not empty), out, timeoutMs, showUi
// (1 or 0), xfer, each only when given.
QByteArray encodeWorkerCommand(const QString &command, const WorkerCommand &values = {});
// None for a line that is not an object with a non-empty text "event".
std::optional<WorkerEvent> decodeWorkerEvent(const QString &line);

} // namespace orvik
