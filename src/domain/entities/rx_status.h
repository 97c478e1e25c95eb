#pragma once

#include <QString>

#include <optional>

namespace orvik {

struct RxStatus {
    static inline const QString draft = QStringLiteral("draft");
    static inline const QString signedStatus = QStringLiteral("signed");

    // "signed" after trimming and lower-casing; "draft" for anything else.
    static QString normalize(const QString &text);
    // Prescriptions written before statuses existed were all signed: a missing status is "signed".
    static QString normalizeLegacy(const std::optional<QString> &text);
};

} // namespace orvik
