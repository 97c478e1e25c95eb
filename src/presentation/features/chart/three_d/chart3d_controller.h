#pragma once

#include "core/dental3d/scene_renderer.h"

#include <QObject>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace orvik {

// The camera, view and layer state of one 3D chart, shared by its view, toolbar, view preferences, host page
// and snapshot. It never animates: framing and presets become a pending flight that the view flies.
class Chart3DController : public QObject {
    Q_OBJECT

public:
    static constexpr double defaultJawOpening = 8;
    static constexpr double maxJawOpening = 40;

    explicit Chart3DController(QObject *parent = nullptr) : QObject(parent) { }

    // Called by the view on every layout; sets the preset's camera the first time and when the scene changes.
    void attach(std::shared_ptr<const DentalScene> scene, QSizeF viewport);
    double aspect() const;
    // Needs a camera (callers check `camera()` first).
    RenderSettings settings() const;

    const std::optional<OrbitCamera> &camera() const { return camera_; }
    void setCamera(const OrbitCamera &camera);
    const std::shared_ptr<const DentalScene> &scene() const { return scene_; }
    QSizeF viewport() const { return viewport_; }

    void orbit(double dx, double dy);
    void pan(double dx, double dy);
    void zoom(double factor);
    void frameTooth(int tooth, double fit = 1.9);
    void frameSurface(int tooth, const QString &surface);
    void applyPreset(ChartViewPreset preset);
    void reset() { applyPreset(ChartViewPreset::facial); }
    std::optional<ChartView> takeFlight();
    const std::optional<ChartView> &pendingFlight() const { return pendingFlight_; }

    ArchVisibility arches() const { return arches_; }
    void setArches(ArchVisibility arches);
    double jawOpeningDeg() const { return jawOpeningDeg_; }
    void setJawOpeningDeg(double degrees);
    bool showGums() const { return showGums_; }
    void setShowGums(bool on);
    bool showLabels() const { return showLabels_; }
    void setShowLabels(bool on);
    bool xray() const { return xray_; }
    void setXray(bool on);
    bool showPerio() const { return showPerio_; }
    void setShowPerio(bool on);
    bool showAi() const { return showAi_; }
    void setShowAi(bool on);
    std::optional<int> hovered() const { return hovered_; }
    void setHovered(std::optional<int> tooth);
    std::optional<ChartViewPreset> preset() const { return preset_; }

    // Between two cameras: the yaw the shorter way round, the distance geometrically; not clamped.
    static OrbitCamera lerp(const OrbitCamera &from, const OrbitCamera &to, double t);

signals:
    void changed();

private:
    void requestFlight(const ChartView &view);
    template <typename T> void store(T &field, const T &value);

    std::optional<OrbitCamera> camera_;
    ArchVisibility arches_ = ArchVisibility::both;
    double jawOpeningDeg_ = defaultJawOpening;
    bool showGums_ = true;
    bool showLabels_ = true;
    bool xray_ = false;
    bool showPerio_ = false;
    bool showAi_ = false;
    std::optional<int> hovered_;
    std::optional<ChartViewPreset> preset_ = ChartViewPreset::facial;
    QSizeF viewport_;
    std::shared_ptr<const DentalScene> scene_;
    std::optional<ChartView> pendingFlight_;
};

// A camera flight of 380 ms, eased in and out cubically, over an injected clock in milliseconds. The view ticks
// it from a timer; tests drive the clock.
class CameraFlight {
public:
    using Clock = std::function<qint64()>;
    static constexpr qint64 durationMs = 380;

    // Our switch for the platform's "animations off" (tests set it): flights then end at once.
    static bool &animationsOff();

    CameraFlight(Chart3DController *controller, Clock clock);

    // Takes the controller's pending flight, if any: its arches at once, then the camera flies (or jumps).
    bool take();
    // Moves the camera to where the flight is now; false once it has ended.
    bool tick();
    void stop() { target_.reset(); }
    bool running() const { return target_.has_value(); }

    static double easeInOutCubic(double t);

private:
    Chart3DController *controller_;
    Clock clock_;
    OrbitCamera start_;
    std::optional<OrbitCamera> target_;
    qint64 startedAt_ = 0;
};

// Keyboard steps over the arches: Left/Right the neighbour in the selected tooth's arch (wrapping), Up/Down the
// opposite tooth; without a selection the middle of the upper arch.
int neighbourTooth(std::optional<int> selected, bool primary, int step);
int oppositeTooth(std::optional<int> selected, bool primary);
const QList<int> &upperArch(bool primary);
const QList<int> &lowerArch(bool primary);

} // namespace orvik
