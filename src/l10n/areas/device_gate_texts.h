#pragma once

#include "l10n/area_texts.h"

namespace orvik {

// Texts of the device gate page and of the page shown while another clinic's data is still on the device.
// The texts of device_gate_texts.def; a source that shows only these includes this header, not the whole catalogue.
class DeviceGateTexts {
public:
#define ORVIK_TEXT ORVIK_L10N_DECLARE
#include "l10n/areas/device_gate_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const { return language_; }

    // These texts of the catalogue installed for a view (see AppLocalizations::of).
    static std::shared_ptr<const DeviceGateTexts> of(const QObject *context);

protected:
    explicit DeviceGateTexts(MessageLanguage language) : language_(language) { }

private:
    MessageLanguage language_;
};

} // namespace orvik
