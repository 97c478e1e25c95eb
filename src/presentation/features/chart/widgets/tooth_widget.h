#pragma once

#include "core/async/stream.h"
#include "core/dental/dental_constants.h"
#include "core/dental/tooth_numbering.h"
#include "domain/entities/clinical_record.h"
#include "presentation/features/chart/rules/tooth_drawing.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QTimer;

namespace orvik {

class DirectedText;

// What one tooth control shows; the chart builds it anew on every change and the control repaints only
// when what it draws differs.
struct ToothInputs {
    int tooth = 0;
    QString label; // the tooth's number in the clinic's numbering
    QList<ClinicalRecord> records; // of this tooth; the label is bold when there is any
    bool selected = false;
    bool surfaceTaps = false; // a tap picks the surface under the pointer, a long press opens the tooth
    double height = toothLayout::archHeight;
};

// One tooth of the two-dimensional chart: five surfaces painted from its paint plan, its label and its
// marker dots below. A tap opens the tooth, or in surface mode picks the surface where the pointer lifted
// (a press held for the platform's long-press time opens it instead). Enter or Space opens it by keyboard.
// Spoken as one button, selected when selected.
class ToothWidget : public QWidget {
    Q_OBJECT
public:
    explicit ToothWidget(QWidget *parent = nullptr);
    ~ToothWidget() override;

    static double widthFor(int tooth) { return toothBoxWidth(tooth); }

    void setInputs(ToothInputs inputs);
    const ToothInputs &inputs() const { return inputs_; }
    // The arch rows fit and zoom the chart by drawing every tooth at a scale; hits are read back unscaled.
    void setScale(double scale);
    double scale() const { return scale_; }
    // The control's size at scale 1.
    QSizeF naturalSize() const;
    // The plan of the last build, the one painted and spoken.
    const ToothPaintPlan &plan() const { return paint_.plan; }
    // The tooth box inside the control.
    QRectF boxRect() const;
    QString spokenLabel() const;
    // The label's look: bold in the main ink with records, normal weight and muted without.
    QFont labelFont() const;
    QColor labelInk() const { return labelInk_; }

    // In the tooth card: spoken without the button's own press, with one action per surface instead.
    void setSurfaceActions(QList<std::pair<QString, QString>> actions);
    const QList<std::pair<QString, QString>> &surfaceActions() const { return surfaceActions_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void tapped();
    void surfaceTapped(const QString &surface);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void rebuild();
    void invalidate();
    void paintDrawing(QPainter &painter) const;
    QSizeF labelRowSize() const;

    ToothInputs inputs_;
    ToothPaintInputs paint_;
    QColor labelInk_;
    QColor selectedInk_;
    QList<std::pair<QString, QString>> surfaceActions_;
    Subscription configChanges_;
    QTimer *longPress_ = nullptr;
    std::optional<QPointF> pressAt_;
    bool longPressed_ = false;
    double scale_ = 1.0;
    QPixmap cache_;
    bool cacheValid_ = false;
};

// The head of the tooth editor: the tooth at 58, its title, name and a hint of what a surface tap does.
// Its tooth speaks one action per surface (M, D, O, B, L).
class ToothCard : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        int tooth = 0;
        QList<ClinicalRecord> records;
        ToothNumberingSystem numbering = ToothNumberingSystem::fdi;
        bool charting = false;
        std::optional<ToothConditionDef> armed;
    };

    explicit ToothCard(QWidget *parent = nullptr);
    void setInputs(Inputs inputs);
    ToothWidget *toothView() const { return tooth_; }
    QString hintText() const;

signals:
    void surfaceTapped(const QString &surface);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Inputs inputs_;
    ToothWidget *tooth_ = nullptr;
    DirectedText *title_ = nullptr;
    DirectedText *name_ = nullptr;
    DirectedText *hint_ = nullptr;
};

} // namespace orvik
