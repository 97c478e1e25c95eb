#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvik {

// The text without a leading byte-order mark.
QString stripBom(const QString &text);

// The field separator of a CSV text: whichever of ",", ";", tab and "|" occurs most often outside
// quotes in its first line; "," on a tie or when none occurs.
QChar detectCsvDelimiter(const QString &text);

// The rows of a CSV text with the detected delimiter. Quoted fields may hold delimiters, line
// breaks and doubled quotes; CR LF, LF and a lone CR end rows; rows of only blank fields are
// dropped; fields are not trimmed; rows may differ in length.
QList<QStringList> parseCsv(const QString &text);

} // namespace orvik
