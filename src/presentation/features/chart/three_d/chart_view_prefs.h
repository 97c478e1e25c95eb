#pragma once

#include <memory>

namespace orvik {

class Chart3DController;
class PreferencesStore;

// What this device remembers of the chart view: 2D or 3D, and the gums, numbers and x-ray layers. A key is
// written only when its stored value differs (an absent key always differs).
class ChartViewPrefs {
public:
    static inline constexpr const char *chart3dKey = "chart.3d";
    static inline constexpr const char *gumsKey = "chart.3d.gums";
    static inline constexpr const char *numbersKey = "chart.3d.numbers";
    static inline constexpr const char *xrayKey = "chart.3d.xray";

    explicit ChartViewPrefs(std::shared_ptr<PreferencesStore> store) : store_(std::move(store)) { }

    bool chart3d() const;
    bool gums() const;
    bool numbers() const;
    bool xray() const;

    void applyTo(Chart3DController &controller) const;
    void remember(const Chart3DController &controller);
    void setChart3d(bool value);

private:
    bool flag(const char *key, bool fallback) const;
    void write(const char *key, bool value);

    std::shared_ptr<PreferencesStore> store_;
};

} // namespace orvik
