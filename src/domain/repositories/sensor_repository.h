#pragma once

namespace orvik {

// The sensor store's registry entry; it carries no operations yet (capture goes through the capture service).
class SensorRepository {
public:
    virtual ~SensorRepository() = default;
};

} // namespace orvik
