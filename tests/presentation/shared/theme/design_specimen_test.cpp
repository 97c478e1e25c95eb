#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// A board of swatches, one per role, in the palette's order: 11 columns of 40 × 40.
class SwatchBoard : public QWidget {
public:
    explicit SwatchBoard(const RudodazaColors &colors, QWidget *parent) : QWidget(parent), colors_(colors)
    {
        setFixedSize(11 * 44, 5 * 44);
    }
    static QPoint centreOf(int index) { return QPoint((index % 11) * 44 + 20, (index / 11) * 44 + 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        int i = 0;
        for (const auto &role : RudodazaColors::roles()) {
            // over white, so translucent roles show what they blend to
            const QRect box(QPoint((i % 11) * 44, (i / 11) * 44), QSize(40, 40));
            p.fillRect(box, Qt::white);
            p.fillRect(box, colors_.*role.member);
            ++i;
        }
    }

private:
    RudodazaColors colors_;
};

QColor overWhite(const QColor &c)
{
    const double a = c.alphaF();
    const auto blend = [a](int v) { return qRound(v * a + 255 * (1 - a)); };
    return QColor(blend(c.red()), blend(c.green()), blend(c.blue()));
}

} // namespace

TEST(DesignSpecimen, SwatchBoardsMatchTheTableInBothLanguages)
{
    struct Board {
        const char *name;
        RudodazaColors colors;
    };
    const Board boards[] = {
        {"light", RudodazaColors::light()},
        {"dark", RudodazaColors::dark()},
        {"lightbox", RudodazaColors::lightbox()},
        {"branded", RudodazaColors::light(QColor(0xAA, 0x33, 0x66))},
    };
    for (const Board &board : boards) {
        SCOPED_TRACE(board.name);
        QImage pictures[2];
        int n = 0;
        for (const char *language : {"en", "fa"}) {
            test::PageHost host(QString::fromLatin1(language), QSize(500, 240));
            SwatchBoard swatches(board.colors, &host);
            pictures[n++] = swatches.grab().toImage();
            test::renderToPng(&swatches, QStringLiteral("design-swatches-%1-%2").arg(board.name, language),
                              swatches.size());
        }
        EXPECT_EQ(pictures[0], pictures[1]);
        // a few roles sampled against the table
        EXPECT_EQ(pictures[0].pixelColor(SwatchBoard::centreOf(0)), overWhite(board.colors.canvas));
        EXPECT_EQ(pictures[0].pixelColor(SwatchBoard::centreOf(15)), overWhite(board.colors.brand));
        EXPECT_EQ(pictures[0].pixelColor(SwatchBoard::centreOf(54)), QColor::fromRgba(0xFFC2410C));
    }
}

TEST(DesignSpecimen, TheTypeScaleRendersInEnglishAndPersianAtEveryOfferedTextScale)
{
    for (const char *language : {"en", "fa"}) {
        for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
            for (const double scale : {0.9, 1.0, 1.15, 1.3}) {
                const bool fa = std::string(language) == "fa";
                SCOPED_TRACE(std::string(language) + " " + std::to_string(scale));
                test::PageHost host(QString::fromLatin1(language), QSize(1280, 800), brightness);
                auto *column = new QVBoxLayout(&host);
                column->setSpacing(2);
                const RudodazaThemeData &theme = host.theme();
                std::vector<QLabel *> labels;
                for (const auto &style : RudodazaText::styles()) {
                    const QString sample = fa
                        ? QStringLiteral("%1 — نوبت‌های امروز ۱۲۳۴۵ ۰۹:۴۵")
                              .arg(QString::fromLatin1(style.name))
                        : QStringLiteral("%1 — Today's visits 12345 09:45").arg(QString::fromLatin1(style.name));
                    auto *label = new QLabel(sample, &host);
                    label->setFont((theme.text.*style.member).font(scale, sample));
                    column->addWidget(label);
                    labels.push_back(label);
                }
                // figures of the monospace line up in a column
                for (const QString &figure : {QStringLiteral("1,111.00"), QStringLiteral("8,480.50")}) {
                    auto *label = new QLabel(figure, &host);
                    label->setFont(theme.text.figure.font(scale));
                    column->addWidget(label);
                    labels.push_back(label);
                }
                column->addStretch();
                auto *grid = new ResponsiveGrid(nullptr);
                column->addLayout(grid);
                host.show();
                QCoreApplication::processEvents();
                for (QLabel *label : labels)
                    EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
                const QFontMetricsF figures(theme.text.figure.font(scale));
                EXPECT_DOUBLE_EQ(figures.horizontalAdvance(QStringLiteral("1,111.00")),
                                 figures.horizontalAdvance(QStringLiteral("8,480.50")));
                // the text scale is not a screen scale: layouts by width stay where they are
                EXPECT_EQ(grid->columns(host.width()), 3);
                if (scale == 1.0 || scale == 1.3)
                    test::renderToPng(
                        &host,
                        QStringLiteral("design-specimen-%1-%2-%3")
                            .arg(QString::fromLatin1(language),
                                 brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                 QString::number(scale)),
                        QSize(1280, 800));
            }
        }
    }
}
