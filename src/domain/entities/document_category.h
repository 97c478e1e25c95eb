#pragma once

#include <QString>

namespace orvik {

enum class DocumentCategory { insurance, referral, identification, scannedForm, other };

struct DocumentCategoryX {
    static QString code(DocumentCategory category);
    // Exact name; anything else is other.
    static DocumentCategory fromCode(const QString &text);
};

} // namespace orvik
