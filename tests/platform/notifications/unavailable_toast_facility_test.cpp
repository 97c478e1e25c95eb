#include "core/notifications/notification_service.h"
#include "platform/notifications/unavailable_toast_facility.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(UnavailableToastFacility, ServiceStaysQuietlyUninitialised)
{
    auto facility = std::make_shared<UnavailableToastFacility>();
    NotificationService service(facility, [](NotificationReminder r) -> QCoro::Task<ReminderNotificationText> {
        co_return ReminderNotificationText::stored(r);
    });
    test::run(service.init());
    EXPECT_FALSE(service.initialized());
    EXPECT_EQ(facility->identity().appUserModelId, QStringLiteral("Halvaro.Orvik.Daro"));
    // nothing fails towards the caller
    test::run(service.cancelAll());
    test::run(service.showNow(QStringLiteral("b"), 1, QStringLiteral("/alerts"), QStringLiteral("t")));
    EXPECT_EQ(test::run(service.requestPermission()), false);
}
