#pragma once

#include "core/update/update_installer.h"

#include <QList>

namespace orvik {

// Platform facilities that record what they were asked (tests, and builds where the real one is absent).
class RecordingProcessLauncher final : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> starts;
    QStringList *journal = nullptr; // "start" is appended, to see the order against the exit
    bool fails = false;

    QCoro::Task<> startDetached(QString program, QStringList arguments) override
    {
        if (fails)
            throw AppException(QStringLiteral("start refused"));
        starts.push_back({program, arguments});
        if (journal)
            journal->append(QStringLiteral("start"));
        co_return;
    }
};

class RecordingApplicationExit final : public ApplicationExit {
public:
    QList<int> codes;
    QStringList *journal = nullptr;
    void exitWith(int code) override
    {
        codes.push_back(code);
        if (journal)
            journal->append(QStringLiteral("exit %1").arg(code));
    }
};

class RecordingBrowserOpener final : public BrowserOpener {
public:
    QList<QUrl> opened;
    bool result = true;
    QCoro::Task<bool> open(QUrl address) override
    {
        opened.push_back(address);
        co_return result;
    }
};

} // namespace orvik
