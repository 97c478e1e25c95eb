#pragma once

#include "l10n/app_localizations.h"

namespace orvik {

class AppLocalizationsFa final : public AppLocalizations,
                                 public SharedMessagesFa,
                                 public AlertMessagesFa,
                                 public SyncMessagesFa,
                                 public ScheduleMessagesFa,
                                 public ClinicalMessagesFa,
                                 public ImagingMessagesFa,
                                 public AiConsultMessagesFa,
                                 public BillingMessagesFa,
                                 public HomeMessagesFa,
                                 public ShellMessagesFa,
                                 public AuthMessagesFa,
                                 public AuthPagesMessagesFa,
                                 public DeviceGateMessagesFa,
                                 public OnboardingMessagesFa {
public:
    AppLocalizationsFa() : AppLocalizations(QStringLiteral("fa")) {}
};

} // namespace orvik
