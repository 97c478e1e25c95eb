#pragma once

#include <QMimeData>
#include <QString>

namespace orvik {

// The clipboard's content for a one-time value (an invitation code, a temporary password): the plain text,
// marked to stay out of clipboard history and the cloud clipboard where the platform reads such marks
// (Windows' exclusion formats; the desktop's password-manager hint elsewhere).
QMimeData *oneTimeClipboardData(const QString &value);
// Puts the value on the system clipboard in that form.
void copyOneTimeValue(const QString &value);

} // namespace orvik
