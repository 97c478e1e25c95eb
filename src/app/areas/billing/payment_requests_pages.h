#pragma once

namespace orvik {

// The payment requests page of a patient, over the registry's stores and services.
void registerPaymentRequestsPages();

} // namespace orvik
