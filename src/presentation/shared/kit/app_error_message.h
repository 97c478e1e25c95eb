#pragma once

#include "core/errors/app_error_kind.h"

#include <QString>

#include <exception>

namespace orvik {

class KitTexts;

// The fixed failure text of an error's kind in the catalogue's language; never the error's own words.
QString appErrorMessage(const KitTexts &texts, std::exception_ptr error);
QString appErrorText(const KitTexts &texts, AppErrorKind kind);

} // namespace orvik
