#include "app/quarantine_command.h"

#include "core/errors/app_exception.h"
#include "data/local/lifecycle/quarantine_reader.h"

#include <QEventLoop>

namespace orvik {

int readQuarantineCommand(const QString &supportFolder, const QString &folder, std::shared_ptr<SecureStorage> storage,
                          QIODevice &out, QIODevice &err)
{
    if (folder.trimmed().isEmpty()) {
        err.write("usage: orvik_app --read-quarantine <quarantine folder>\n");
        return 2;
    }
    QuarantineSeal seal(std::move(storage));
    int code = 0;
    bool finished = false;
    QEventLoop loop;
    auto body = [&]() -> QCoro::Task<> {
        QuarantineReadout readout;
        bool refused = false;
        QString failure;
        try {
            auto reading = readQuarantineFolder(supportFolder, folder, seal);
            readout = co_await std::move(reading);
        } catch (const QuarantineFolderRefused &e) {
            refused = true;
            failure = e.message();
        } catch (const AppException &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!failure.isEmpty()) {
            err.write(failure.toUtf8() + '\n');
            code = refused ? 2 : 1;
        } else {
            for (const QByteArray &line : readout.lines)
                out.write(line + '\n');
            if (readout.unreadable > 0) {
                err.write(QByteArray::number(readout.unreadable) + " sealed line(s) could not be opened\n");
                code = 1;
            }
        }
        finished = true;
        loop.quit();
    };
    auto task = body();
    if (!finished)
        loop.exec();
    return code;
}

std::optional<QString> readQuarantineArgument(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--read-quarantine")
            return i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
    return std::nullopt;
}

} // namespace orvik
