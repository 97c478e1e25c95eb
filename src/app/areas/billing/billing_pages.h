#pragma once

namespace orvik {

// The patient's ledger page.
void registerBillingPages();

} // namespace orvik
