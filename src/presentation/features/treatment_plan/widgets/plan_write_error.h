#pragma once

#include <exception>

class QWidget;

namespace orvik {

// A refused or failed plan write as a notice: the refusal's own text for 6 s, else the generic failure
// notice of the error's kind.
void showPlanWriteError(QWidget *context, std::exception_ptr error);

} // namespace orvik
