#pragma once

#include <exception>

class QWidget;

namespace orvik {

struct ChartWriteOutcome;

// What the user must know about a finished chart write; true when it succeeded (saved or unchanged), so a
// sheet may close or offer an undo. A busy write shows nothing; a failed follow-up on plan and bill warns.
bool reportChartWrite(QWidget *context, const ChartWriteOutcome &outcome);

// The notice of a refused or failed chart write: the doctor scope's, a refusal's own text, else the kit's
// failure text of the error's kind (the device-blocked text for a blocked device).
void showChartWriteError(QWidget *context, std::exception_ptr error);

} // namespace orvik
