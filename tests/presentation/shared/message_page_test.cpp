#include "presentation/shared/message_page.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

// A Latin detail (a location) reads left to right on a Persian page, a Persian one right to left: the
// slash of "/onboarding/setup" stays in front of the path.
TEST(MessagePage, TheDetailLineTakesItsOwnDirection)
{
    struct Case {
        const char *name;
        QString detail;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {"a location", QStringLiteral("/onboarding/setup"), Qt::LeftToRight},
        {"a Persian detail", QStringLiteral("نسخهٔ ۲"), Qt::RightToLeft},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::PageHost host(QStringLiteral("fa"), QSize(600, 300));
        auto *page = new MessagePage(
            [](const AppLocalizations &) {
                return MessagePage::Texts{"عنوان", "متن", {}};
            },
            c.detail, &host);
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(page);
        auto *detail = page->findChild<QLabel *>(QStringLiteral("messageDetail"));
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->layoutDirection(), c.direction);
        EXPECT_FALSE(test::renderToPng(&host, QStringLiteral("message_page_detail_") + QString::number(int(c.direction)),
                                       QSize(600, 300))
                         .isEmpty());
    }
}
