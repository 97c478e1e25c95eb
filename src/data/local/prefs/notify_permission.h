#pragma once

namespace orvik {

// Whether this device may show desktop notifications of practice alerts.
enum class NotifyPermission { granted, blocked, unavailable };

} // namespace orvik
