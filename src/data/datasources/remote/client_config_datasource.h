#pragma once

#include "core/async/clock.h"
#include "data/datasources/remote/supabase_client.h"

#include <QMap>
#include <QString>

namespace orvik {

// Reads the backend's client_config once at start-up (crash-reporting switches). Never fails:
// without an answer in 8 s it logs and gives {}.
class ClientConfigDatasource {
public:
    explicit ClientConfigDatasource(SupabaseClient *client = nullptr, Clock &clock = Clock::system())
        : client_(client), clock_(clock)
    {
    }
    QCoro::Task<QMap<QString, QString>> fetch();

private:
    SupabaseClient *client_;
    Clock &clock_;
};

} // namespace orvik
