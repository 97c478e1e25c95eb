#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace orvik {

class AppLocalizations;

// The fixed text of a refused plan write in the catalogue's language, or none for any other error (a
// blocked device, another chart refusal, a store or database failure), which takes the generic message.
std::optional<QString> planWriteRefusalMessage(const AppLocalizations &texts, std::exception_ptr error);

} // namespace orvik
