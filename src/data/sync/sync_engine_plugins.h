#pragma once

#include <QString>

namespace orvik {

class SyncEngine;

// A part of the engine that lives while it is started: the realtime change feed, the triggers
// (connectivity, the fallback tick). start() runs at the end of SyncEngine::start, before the first
// cycle; stop() at SyncEngine::dispose and never fails. A feed reports its state through
// SyncEngine::setLive and starts catch-up cycles with syncNow.
class SyncEnginePlugin {
public:
    virtual ~SyncEnginePlugin() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Rebuild the feed when it is missing or not live (only the feed does anything here).
    virtual void ensureLive() { }
    // A refreshed access token for the realtime connection.
    virtual void onAccessToken(const QString &) { }
};

} // namespace orvik
