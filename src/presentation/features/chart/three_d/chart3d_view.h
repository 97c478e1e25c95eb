#pragma once

#include "core/dental/tooth_numbering.h"
#include "presentation/features/chart/three_d/chart3d_controller.h"
#include "core/dental3d/scene_picker.h"
#include "presentation/features/chart/three_d/chart3d_painter.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orvik {

// What the host gives the view; a new value is set as a whole.
struct Chart3DViewInputs {
    QList<ClinicalRecord> records;
    bool primary = false;
    ToothNumberingSystem numbering = ToothNumberingSystem::fdi;
    bool quick = false;
    std::function<void(int)> onTooth;
    std::function<void(int, QString)> onSurface; // quick charting only
    std::optional<int> selectedTooth;
    double aspectRatio = 1.5; // the height asked for a width when the layout leaves it free
    bool lowDetail = false;
    std::optional<PerioByTooth> perio;
    std::optional<AiFindingsByTooth> aiFindings;
    bool keyboard = true;
};

// The 3D chart of one patient: one widget that renders a frame only when the camera, the style, the size or
// the hover changed (the scene renderer, the rasteriser into an image the size of the widget in device pixels,
// the overlays, one blit), and turns pointer, wheel, gesture, touch and keys into controller calls.
class Chart3DView : public QWidget {
    Q_OBJECT

public:
    Chart3DView(Chart3DController *controller, QWidget *parent = nullptr);
    ~Chart3DView() override;

    void setInputs(Chart3DViewInputs inputs);
    const Chart3DViewInputs &inputs() const { return in_; }
    Chart3DController *controller() const { return controller_; }

    // What a test or a benchmark counts and reads.
    int framesRendered() const { return frames_; }
    int stylesBuilt() const { return styles_; }
    const QImage &frameImage() const { return image_; }
    QList<ToothButton> toothButtons() const { return buttons_; }
    std::optional<PickHit> pickAt(QPointF point) const;
    // Renders the frame now when something changed (the paint event does the same).
    void renderIfNeeded();
    void pressToothButton(int tooth);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void controllerChanged();
    void layoutScene();
    const Chart3DStyle &style();
    Chart3DPaintInputs paintInputs();
    void tap(QPointF point);
    void longPress();
    void tick();
    void restyle();

    QPointer<Chart3DController> controller_;
    Chart3DViewInputs in_;
    std::shared_ptr<const DentalScene> scene_;
    CameraFlight flight_;
    QTimer flightTimer_;
    QTimer longPressTimer_;

    // the style, rebuilt only when what it is built from changed
    std::optional<Chart3DStyle> style_;
    struct StyleKey {
        const void *records = nullptr;
        qsizetype count = 0;
        std::optional<int> selected;
        std::optional<int> hovered;
        QRgb enamel = 0;
        QRgb selection = 0;
        bool perio = false;
        bool ai = false;
        bool operator==(const StyleKey &) const = default;
    } styleKey_;
    QHash<int, QString> labels_;
    QHash<int, QString> semantics_;
    Chart3DTextCache texts_;
    QFont labelFont_;
    Chart3DPalette palette_;

    QImage image_;
    bool dirty_ = true;
    int frames_ = 0;
    int styles_ = 0;
    QList<ToothButton> buttons_;

    // pointer state
    QPointF pressAt_;
    QPointF lastAt_;
    bool pressed_ = false;
    bool dragging_ = false;
    bool longPressed_ = false;
    Qt::MouseButton button_ = Qt::NoButton;
    double lastScale_ = 1;
    QPointF lastFocal_;
};

} // namespace orvik
