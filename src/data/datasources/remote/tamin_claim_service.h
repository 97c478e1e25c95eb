#pragma once

#include "data/datasources/remote/supabase_client.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

struct TaminSubmitResult {
    bool ok = false; // the server submitted the claim
    bool notConfigured = false; // the server has no electronic claim submission set up
    std::optional<QString> error;
    bool operator==(const TaminSubmitResult &) const = default;
};

// Submits one claim to the social-security insurer through "tamin-submit-claim". Never throws.
class TaminClaimService {
public:
    // request body → the answer; refusals may arrive as FunctionException or as a status.
    using Invoker = std::function<QCoro::Task<FunctionResponse>(QByteArray body)>;

    explicit TaminClaimService(Invoker invoker = {});
    QCoro::Task<TaminSubmitResult> submit(QString claimId, QString submissionId);

private:
    Invoker invoker_;
};

} // namespace orvik
