#pragma once

#include "domain/use_cases/billing/ar_aging.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_rows.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace orvik {

class ScaleDownLabel;

enum class AgingBand { current, d30, d60, d90plus };

struct AgingSegment {
    AgingBand band = AgingBand::current;
    double amount = 0;
    bool operator==(const AgingSegment &) const = default;
};

// One segment per band with an amount when the amounts are aged, else one current segment with the total.
QList<AgingSegment> resolveAgingSegments(const ArAging &aging);
// The segments' rectangles, 2 px apart, from the reading start.
QList<QRectF> agingBarRects(const QList<double> &values, const QSizeF &size, Qt::LayoutDirection direction);
double gaugeFraction(double value);

// How the tiles of one row lay out their headers: all deltas beside the labels or all below them.
struct RudodazaKpiHeaderLayout {
    bool stackDeltas = false;
    double headerHeight = 0;
    bool operator==(const RudodazaKpiHeaderLayout &) const = default;
};

// A change as a pill with an arrow: rising in the brand tint, falling in the alert tint.
class RudodazaDeltaPill : public QWidget {
public:
    RudodazaDeltaPill(bool up, const QString &text, QWidget *parent = nullptr);
    void setDelta(bool up, const QString &text);
    // The one-line text's width + 32, and its height (at least 16) + 4.
    static QSizeF naturalSize(const QWidget *context, const QString &text);
    static QSizeF naturalSizeOf(const QSizeF &textSize);
    QSize sizeHint() const override;
    bool up() const { return up_; }
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool up_;
    QString text_;
};

class RudodazaAgingBar : public QWidget {
public:
    explicit RudodazaAgingBar(QWidget *parent = nullptr);
    void setAging(const ArAging &aging);
    QList<QRectF> rects() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ArAging aging_ = ArAging::unaged(0);
};

// A half-circle dial, 196 × 104, filling from the left in both directions, with a view in its middle.
class RudodazaGaugeMeter : public QWidget {
public:
    RudodazaGaugeMeter(QWidget *center, QWidget *parent = nullptr);
    void setValue(double value);
    double fraction() const { return gaugeFraction(value_); }
    // Radius and centre of the arc for the box's width (none when nothing is drawn).
    static std::optional<std::pair<double, QPointF>> arc(double width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *center_;
    double value_ = 0;
};

// Monthly values as one line without axes; time runs left to right in both directions.
class RudodazaSparkline : public QWidget {
public:
    explicit RudodazaSparkline(QWidget *parent = nullptr);
    void setPoints(const QList<double> &points);
    static QList<QPointF> pointsIn(const QList<double> &values, const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> points_;
};

class RudodazaProgressBar : public QWidget {
public:
    explicit RudodazaProgressBar(QWidget *parent = nullptr);
    void setValue(double value);
    // The fill's width for the bar's width (a value that is not a number fills nothing).
    double fillWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double value_ = 0;
};

// A figure: the label above (upper-cased), the value, a caption and a small picture; the delta beside or below the
// label as the row's header layout says.
class RudodazaKpiTile : public QWidget {
public:
    explicit RudodazaKpiTile(QWidget *parent = nullptr);
    void setTile(const RudodazaKpiTileData &tile, const ArAging &aging);
    void setHeaderLayout(std::optional<RudodazaKpiHeaderLayout> layout);
    const RudodazaKpiTileData &tile() const { return tile_; }
    RudodazaDeltaPill *delta() const { return delta_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    RudodazaKpiTileData tile_;
    std::optional<RudodazaKpiHeaderLayout> layout_;
    ScaleDownLabel *label_ = nullptr;
    ScaleDownLabel *value_ = nullptr;
    ScaleDownLabel *sub_ = nullptr;
    RudodazaDeltaPill *delta_ = nullptr;
    RudodazaSparkline *spark_ = nullptr;
    RudodazaAgingBar *aging_ = nullptr;
};

// The header layout shared by a row of tiles for the width of one tile's content.
RudodazaKpiHeaderLayout rudodazaKpiHeaderLayout(const QWidget *context, const QList<RudodazaKpiTileData> &tiles,
                                                double tileWidth);
struct KpiHeaderMeasure {
    double labelWidth = 0;
    std::optional<double> pillWidth;
};
bool rudodazaKpiDeltasStack(const QList<KpiHeaderMeasure> &rows, double tileWidth);

} // namespace orvik
