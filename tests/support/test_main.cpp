// The one main of every test binary: an offscreen QApplication and a fresh application-support
// folder (and home) for every test.
#include "support/test_env.h"

#include "core/theme/theme_controller.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    orvik::test::prepareProcessEnvironment();
    // theme changes land at once; the tests of the transition drive it on their own clock
    orvik::ThemeController::setAnimationFactor(0);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvik"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new orvik::test::FreshFoldersListener);
    return RUN_ALL_TESTS();
}
