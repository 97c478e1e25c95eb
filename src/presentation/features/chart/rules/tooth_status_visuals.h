#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class ChartTexts;
enum class ToothKind;

// The one source of a chart status's colour and label: the chart, its pickers and legends, the 3D chart and
// the clinic's status-colour editor all ask here. Every status passes the status normalisation first, so
// stored synonyms ("Proposed", "done") read as their status and an unknown text as EXISTING.
class ToothStatusVisuals {
public:
    // The canonical statuses in the order the legends and the colour editor list them.
    static const QStringList &statuses();

    static QColor defaultColor(const QString &status);
    // The clinic's colour for the status (the applied configuration, read at every call), if it set one
    // that reads as a colour.
    static std::optional<QColor> overrideColor(const QString &status);
    static QColor color(const QString &status);
    // The same over a given map of clinic colours (the settings editor shows the row being edited).
    static std::optional<QColor> overrideColorIn(const QMap<QString, QString> &clinicColours, const QString &status);
    static QColor colorIn(const QMap<QString, QString> &clinicColours, const QString &status);

    static QString label(const ChartTexts &texts, const QString &status);

    ToothStatusVisuals() = delete;
};

QString toothKindName(const ChartTexts &texts, ToothKind kind);
// The anatomical name of an FDI tooth ("Upper right first molar"); the number itself for a number outside
// the dentition. Callers show the numbered label beside it.
QString toothName(const ChartTexts &texts, int tooth);

} // namespace orvik
