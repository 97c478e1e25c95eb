#pragma once

#include "presentation/features/home/rudodaza/data/rudodaza_home_metrics.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace orvik {

class RudodazaTimeAxis;

using BlockTap = std::function<void(const LaneBlock &block)>;

// A rounded box filled and outlined by dashes walked along its outline; the box inset by half the stroke.
void paintDashedBox(QPainter &painter, const QRectF &box, const QColor &colour, double radius, double stroke,
                    double dash, double space, const QColor &fill);
// The box the dashes walk for a widget of that size (inset by half the stroke at the left and top).
QRectF dashedBoxRect(const QSizeF &size, double stroke);
// One line of the text fits the width in the font.
bool ribbonTextFits(const QFont &font, const QString &text, double maxWidth);

// One stretch of a lane: a visit (booked, in the chair, done), an open slot (dashed, with its length) or a closed
// stretch; a tap anywhere on it hands the block over. Its accessible name is the patient's name.
class RudodazaAppointmentBlock : public QAbstractButton {
public:
    RudodazaAppointmentBlock(bool compact, QWidget *parent = nullptr);
    void setBlock(const LaneBlock &block);
    const LaneBlock &block() const { return block_; }
    void setOnTap(BlockTap onTap) { onTap_ = std::move(onTap); }
    // What the block writes inside (empty when nothing fits).
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool compact_;
    LaneBlock block_;
    BlockTap onTap_;
};

// One chair: the label column, then its blocks sharing the width by their minutes; mirrored right to left.
class RudodazaChairLane : public QWidget {
public:
    RudodazaChairLane(bool compact, QWidget *parent = nullptr);
    void setLane(const ChairLane &lane, const QString &label, const QString &fullLabel, const BlockTap &onTap);
    QString label() const { return label_; }
    // The blocks shown (blocks of no length have none).
    QList<RudodazaAppointmentBlock *> blocks() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    bool compact_;
    ChairLane lane_;
    QString label_;
    QString fullLabel_;
    QList<RudodazaAppointmentBlock *> pool_; // grown, never shrunk
    int shown_ = 0;
};

// The now line over the lanes, with the clock in a pill above it in the regular size.
class RudodazaNowLine : public QWidget {
public:
    RudodazaNowLine(bool compact, QWidget *parent = nullptr);
    void setMoment(std::optional<double> fraction, const QString &label, int leading, int top, int bottom);
    // The line's left edge in this layer (none when hidden).
    std::optional<double> lineLeft() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool compact_;
    std::optional<double> fraction_;
    QString label_;
    int leading_ = 0;
    int top_ = 0;
    int bottom_ = 0;
};

class RudodazaRibbonLegend : public QWidget {
public:
    RudodazaRibbonLegend(bool compact, QWidget *parent = nullptr);
    void setLabels(const QString &inChair, const QString &booked, const QString &open);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool compact_;
    QString inChair_, booked_, open_;
};

// Today's chairs over the hours of the window: the axis (regular size), one lane per chair, the now line and the
// legend. A tap on any block reaches onBlockTap.
class RudodazaDayRibbon : public QWidget {
public:
    struct Data {
        QList<ChairLane> lanes;
        QStringList laneLabels;
        QDateTime now;
        RibbonWindow window;
        QString inChairLabel, bookedLabel, openLabel;
    };
    explicit RudodazaDayRibbon(bool compact, QWidget *parent = nullptr);
    void setData(Data next);
    void setOnBlockTap(BlockTap onTap) { onTap_ = std::move(onTap); }
    QList<RudodazaChairLane *> lanes() const;
    RudodazaNowLine *nowLine() const { return now_; }
    RudodazaTimeAxis *axis() const { return axis_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();
    bool compact_;
    Data data_;
    BlockTap onTap_;
    RudodazaTimeAxis *axis_ = nullptr;
    RudodazaNowLine *now_ = nullptr;
    RudodazaRibbonLegend *legend_ = nullptr;
    QList<RudodazaChairLane *> pool_;
    int shown_ = 0;
};

} // namespace orvik
