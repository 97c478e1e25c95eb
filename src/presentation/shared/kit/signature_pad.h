#pragma once

#include "presentation/shared/kit/signature_controller.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace orvik {

// The pad a patient or clinician signs on: black ink on a white field in every theme, the hint while
// empty, an undo of the last line in the top corner on the end side. The screen owns the controller.
class SignaturePad : public QWidget {
public:
    // smoothing: every screen turns it on (the lines are drawn through their midpoints); off, the points
    // are joined by straight segments in the pad, the export unchanged.
    SignaturePad(SignatureController *controller, int height = 180, bool smoothing = true, QWidget *parent = nullptr);

    QToolButton *undoButton() const { return undo_; }
    // The drawing area (the whole pad).
    QRect drawingArea() const { return rect(); }
    bool guideShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void placeUndo();

    QPointer<SignatureController> controller_;
    bool smoothing_;
    bool drawing_ = false;
    QToolButton *undo_ = nullptr;
};

} // namespace orvik
