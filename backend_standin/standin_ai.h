#pragma once

#include "standin_http.h"

namespace standin {

// "aval-ai-proxy" with deterministic answers: a marker "[standin:<code>]" in the prompt makes it refuse with
// that code (or, for "length", answer cut off); any other prompt gets the fixed consult of its kind.
class AiProxyService {
public:
    static constexpr int kMaxImages = 8;

    Response answer(const Request &request);
};

} // namespace standin
