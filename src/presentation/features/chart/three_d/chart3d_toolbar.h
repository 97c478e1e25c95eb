#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QSlider;
class QToolButton;

namespace orvik {

class Chart3DController;
enum class ChartViewPreset;

// The controls above the 3D chart: the named views, the layers, the jaw opening, a reset and the way into
// the presentation of the plan. In sync with the controller whenever it notifies.
class Chart3DToolbar : public QWidget {
    Q_OBJECT

public:
    Chart3DToolbar(Chart3DController *controller, std::function<void()> present, QWidget *parent = nullptr);

    QAbstractButton *presetChip(ChartViewPreset preset) const;
    QSlider *jawSlider() const { return jaw_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void sync();
    void retranslate();

    QPointer<Chart3DController> controller_;
    std::function<void()> present_;
    QList<std::pair<ChartViewPreset, QAbstractButton *>> presets_;
    QAbstractButton *gums_ = nullptr;
    QAbstractButton *numbers_ = nullptr;
    QAbstractButton *xray_ = nullptr;
    QAbstractButton *perio_ = nullptr;
    QAbstractButton *ai_ = nullptr;
    QWidget *jawIcon_ = nullptr;
    QSlider *jaw_ = nullptr;
    QToolButton *reset_ = nullptr;
    QToolButton *presentButton_ = nullptr;
};

} // namespace orvik
