#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace orvik {

class TeamTexts;

// A permission write the holder itself refused or gave up: returned, never thrown, so that the page words it
// like any other failure.
class PermissionWriteRefused : public std::logic_error {
public:
    using std::logic_error::logic_error;
    // Another write is running (or the holder is closed): nothing was sent.
    static std::exception_ptr inFlight();
    // The page closed part way through a reset or a clear; the page shows nothing for it.
    static std::exception_ptr stopped();
};

// How a permission write ended: no error is success.
struct PermissionWriteOutcome {
    std::exception_ptr error;
    bool succeeded() const { return !error; }
};

// The notice for a failed permission write: the refusal codes of the backend by their meaning, then offline
// by the error's kind, else that the change did not go through.
QString permissionWriteErrorText(const TeamTexts &texts, std::exception_ptr error);

} // namespace orvik
