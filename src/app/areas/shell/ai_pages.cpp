#include "app/areas/shell/ai_pages.h"

#include "core/di/service_locator.h"
#include "core/utils/phone.h"
#include "domain/repositories/patient_repository.h"
#include "presentation/features/ai/pages/ai_hub_page.h"
#include "presentation/features/ai/pages/ai_patient_picker_page.h"
#include "presentation/router/page_registry.h"

namespace orvik {

void registerAiPages()
{
    PageRegistry::add(QStringLiteral("AiHubPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new AiHubPage(AiHubServices{}, parent);
    });
    PageRegistry::add(QStringLiteral("AiPatientPickerPage"), [](const PageArguments &arguments, QWidget *parent) -> QWidget * {
        const auto patients = sl().get<PatientRepository>();
        AiPickerServices services;
        services.allPatients = [patients] { return patients->getAllPatients(); };
        services.searchPatients = [patients](QString query) { return patients->searchPatients(std::move(query)); };
        services.isolatedPhone = [](const QString &phone) { return isolatedPhone(phone, true); };
        return new AiPatientPickerPage(arguments, std::move(services), parent);
    });
}

} // namespace orvik
