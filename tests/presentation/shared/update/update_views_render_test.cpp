#include "core/async/fire_and_forget.h"
#include "presentation/shared/force_update_page.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"
#include "presentation/shared/update/app_update_tile.h"
#include "presentation/shared/update/update_flow.h"
#include "support/page_world.h"
#include "update_world_fixture.h"

#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString renderName(const char *what, const QString &language, Brightness brightness)
{
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(what), language, brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

} // namespace

// The dialog while it downloads, the forced page and the tile, as a user sees them in both languages and
// both brightnesses: the versions read left to right inside the Persian sentence and the bar fills from the
// page's start side.
TEST(UpdateViewsRender, DialogForcedPageAndTileInBothLanguagesAndBrightnesses)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
            SCOPED_TRACE((language + (brightness == Brightness::dark ? " dark" : " light")).toStdString());
            const bool fa = language == QLatin1String("fa");
            {
                test::UpdateWorld w;
                w.publish(QStringLiteral("2.4.1"));
                w.setupAnswer = {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: "
                                     + QByteArray::number(test::UpdateWorld::kSetup.size()) + "\r\n\r\n"
                                     + test::UpdateWorld::kSetup.left(10),
                                 true};
                ASSERT_EQ(w.check(), UpdateCheckOutcome::available);
                test::PageHost host(language, QSize(900, 640), brightness);
                host.show();
                fireAndForget(showUpdateAvailableDialog(&host, *w.service->manifest()), QStringLiteral("Test"),
                              QStringLiteral("dialog"));
                ASSERT_TRUE(test::waitUntil([&] { return ModalLayer::of(&host).depth() == 1; }, 3000));
                auto *dialog = dynamic_cast<UpdateAvailableDialog *>(ModalLayer::of(&host).top());
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->versionText(),
                          fa ? QStringLiteral("نسخهٔ \u20682.4.1\u2069 آماده است — نسخهٔ شما \u20682.4.0\u2069 است.")
                             : QStringLiteral("Version \u20682.4.1\u2069 is ready — you have \u20682.4.0\u2069."));
                test::renderToPng(&host, renderName("update_dialog", language, brightness), QSize(900, 640));
                dialog->flow()->updateButton()->click();
                QProgressBar *bar = dialog->flow()->progressBar();
                ASSERT_TRUE(test::waitUntil([&] { return bar->maximum() > 0 && bar->value() > 0; }, 5000));
                test::renderToPng(&host, renderName("update_dialog_downloading", language, brightness),
                                  QSize(900, 640));
                // the filled part starts at the start side: right in Persian, left in English
                const QImage image = bar->grab().toImage();
                const int y = image.height() / 2;
                const QColor brand = Theme::mc(bar).brand;
                const QColor startSide = image.pixelColor(fa ? image.width() - 4 : 3, y);
                const QColor endSide = image.pixelColor(fa ? 3 : image.width() - 4, y);
                EXPECT_EQ(startSide.rgb(), brand.rgb());
                EXPECT_NE(endSide.rgb(), brand.rgb());
                w.server.sendMore(test::UpdateWorld::kSetup.mid(10), true);
                ASSERT_TRUE(test::waitUntil([&] { return !w.exit->codes.isEmpty(); }, 5000));
            }
            {
                test::UpdateWorld w;
                w.publish(QStringLiteral("2.5.0"), QStringLiteral("2.5.0"));
                ASSERT_EQ(w.check(), UpdateCheckOutcome::required);
                test::PageHost host(language, QSize(900, 760), brightness);
                auto *layout = new QVBoxLayout(&host);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(new ForceUpdatePage(&host, w.service));
                test::renderToPng(&host, renderName("force_update_page", language, brightness), QSize(900, 760));
            }
            {
                test::UpdateWorld w;
                test::PageHost host(language, QSize(420, 140), brightness);
                auto *layout = new QVBoxLayout(&host);
                auto *tile = new AppUpdateTile(w.service, &host);
                layout->addWidget(tile);
                layout->addStretch(1);
                host.show();
                ASSERT_TRUE(test::waitUntil([&] { return tile->versionText() == QStringLiteral("v2.4.0"); }, 3000));
                test::renderToPng(&host, renderName("app_update_tile", language, brightness), QSize(420, 140));
            }
        }
    }
}
