#pragma once

#include "core/async/clock.h"
#include "data/datasources/remote/generative_model_client.h"
#include "domain/ai/ai_findings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Finds pathologies and restorations on one radiograph: three passes at once, merged by consensus.
// Works only with a real key; otherwise every analysis fails at once as not configured.
class RadiographAiService {
public:
    struct Options {
        HttpTransport *httpClient = nullptr;
        QString baseUrl = GenerativeModelClient::defaultBaseUrl();
        Clock *clock = &Clock::system();
    };
    static constexpr int kPasses = 3;
    static constexpr std::chrono::milliseconds kPassLimit{60000};

    explicit RadiographAiService(QString apiKey);
    RadiographAiService(QString apiKey, Options options);

    bool isAvailable() const;
    QCoro::Task<QList<AiFinding>> analyze(QByteArray imageBytes, QString patientContext,
                                          std::optional<QString> noteLanguage);

private:
    QCoro::Task<QList<AiFinding>> runPass(QString prompt, QByteArray imageBytes);

    QString apiKey_;
    Options options_;
    std::shared_ptr<GenerativeModelClient> model_;
};

} // namespace orvik
