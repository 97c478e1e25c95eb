#pragma once

#include "domain/repositories/sensor_repository.h"

namespace orvik {

class TwainBridge;

// Built over the registry's bridge, which it does not keep; it holds no state.
class SensorRepositoryImpl final : public SensorRepository {
public:
    explicit SensorRepositoryImpl(const TwainBridge &) { }
};

} // namespace orvik
