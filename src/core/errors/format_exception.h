#pragma once

#include "core/errors/app_exception.h"

namespace orvik {

// Text that does not have the format its reader expects (malformed JSON, a document of the wrong shape,
// bytes that are not UTF-8).
class FormatException : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return QStringLiteral("FormatException: ") + message(); }
};

} // namespace orvik
