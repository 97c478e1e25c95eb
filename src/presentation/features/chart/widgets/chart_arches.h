#pragma once

#include "core/dental/tooth_numbering.h"
#include "domain/entities/clinical_record.h"
#include "presentation/features/chart/rules/chart_layout_rules.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QToolButton;

namespace orvik {

class DirectedText;
class ToothWidget;

struct ArchInputs {
    QList<int> teeth; // FDI numbers from the viewer's left
    QMap<int, QList<ClinicalRecord>> recordsByTooth;
    ToothNumberingSystem numbering = ToothNumberingSystem::fdi;
    bool quick = false; // a tap picks a surface
    std::optional<int> selected;
};

// One dental arch as a row of tooth controls with the midline between the two quadrants, always laid out
// left to right (the patient's right on the viewer's left, mesial toward the midline) in both languages.
// Fit to width it fills the width it is given (at most 1100) at one scale; otherwise it is drawn at the
// scale it is set to.
class ArchRow : public QWidget {
    Q_OBJECT
public:
    explicit ArchRow(QWidget *parent = nullptr);

    void setInputs(ArchInputs inputs);
    const ArchInputs &inputs() const { return inputs_; }
    void setFitToWidth(bool fit);
    void setScale(double scale);
    double scale() const { return scale_; }
    double naturalWidth() const { return archNaturalWidth(inputs_.teeth); }
    double naturalHeight() const;
    ToothWidget *toothView(int tooth) const;
    const QList<ToothWidget *> &toothViews() const { return teeth_; }
    // The midline's place in the row.
    QRectF midlineRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return fit_; }
    int heightForWidth(int width) const override;

signals:
    void toothOpened(int tooth);
    void surfaceTapped(int tooth, const QString &surface);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relabel();
    void relayout();
    double fitScaleFor(double width) const;

    ArchInputs inputs_;
    QList<ToothWidget *> teeth_;
    bool fit_ = false;
    double scale_ = 1.0;
    double origin_ = 0;
};

// Both arches stacked (upper, 8, a divider, 8, lower), each fit to width on wide windows or drawn at the zoom
// of the narrow chart.
class ArchColumn : public QWidget {
    Q_OBJECT
public:
    explicit ArchColumn(QWidget *parent = nullptr);

    void setArches(ArchInputs upper, ArchInputs lower);
    void setFitToWidth(bool fit);
    void setScale(double scale);
    ArchRow *upper() const { return upper_; }
    ArchRow *lower() const { return lower_; }
    // The column's size at scale 1, as the zoomable chart takes it: the wider arch by 180.
    QSizeF naturalSize() const;
    // The narrowest tooth among both arches.
    double narrowestTooth() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void toothOpened(int tooth);
    void surfaceTapped(int tooth, const QString &surface);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    ArchRow *upper_ = nullptr;
    ArchRow *lower_ = nullptr;
    bool fit_ = true;
    double scale_ = 1.0;
};

// The chart of a narrow window: a bar with the pinch hint, "Show the whole mouth" and "Zoom in", over a
// horizontal scroll area (left to right in both languages) holding the arches at the chosen zoom. Two or
// more fingers (or a trackpad's zoom) pinch about the point under them; one finger scrolls and taps.
class ZoomableChart : public QWidget {
    Q_OBJECT
public:
    explicit ZoomableChart(ArchColumn *chart, QWidget *parent = nullptr);

    ChartZoom zoom() const;
    // The scale shown now: the chosen zoom, or the initial one while none is chosen, clamped.
    double scale() const;
    std::optional<double> chosenZoom() const { return chosen_; }
    // The zoom of the buttons, about a focus in the chart area's own coordinates.
    void zoomTo(double target, double focusX);
    // Forgets the chosen zoom (the page stopped showing the chart).
    void reset();

    QScrollArea *area() const { return area_; }
    QToolButton *wholeMouthButton() const { return wholeMouth_; }
    QToolButton *zoomInButton() const { return zoomIn_; }
    ArchColumn *chart() const { return chart_; }
    int scrollOffset() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void relayout();
    void scrollAfterLayout(double offset);
    void pinchStart(double focalX);
    void pinchUpdate(double focalX, double gestureScale, int pointers);
    bool touch(QEvent *event);

    ArchColumn *chart_;
    QScrollArea *area_ = nullptr;
    QWidget *content_ = nullptr;
    DirectedText *hint_ = nullptr;
    QToolButton *wholeMouth_ = nullptr;
    QToolButton *zoomIn_ = nullptr;
    std::optional<double> chosen_;
    double startZoom_ = 1;
    double anchor_ = 0;
    // a pinch in progress: the fingers' spread when it began
    std::optional<double> pinchSpread_;
    double nativeScale_ = 1;
    // one finger: where it went down and whether it has become a scroll
    std::optional<QPointF> dragFrom_;
    int dragStartOffset_ = 0;
    bool dragging_ = false;
    QPointer<QWidget> pressTarget_;
    QMap<int, QPointF> fingers_;
};

} // namespace orvik
