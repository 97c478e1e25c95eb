#pragma once

#include "l10n/app_localizations.h"

namespace orvik {

class AppLocalizationsEn final : public AppLocalizations,
                                 public SharedMessagesEn,
                                 public AlertMessagesEn,
                                 public SyncMessagesEn,
                                 public ScheduleMessagesEn,
                                 public ClinicalMessagesEn,
                                 public ImagingMessagesEn,
                                 public AiConsultMessagesEn,
                                 public BillingMessagesEn,
                                 public HomeMessagesEn,
                                 public ShellMessagesEn,
                                 public AuthMessagesEn,
                                 public AuthPagesMessagesEn,
                                 public DeviceGateMessagesEn,
                                 public OnboardingMessagesEn {
public:
    AppLocalizationsEn() : AppLocalizations(QStringLiteral("en")) {}
};

} // namespace orvik
