// orvik_backend_standin --port 0 --data <sqlite file> --env-out <path> [--jwt-secret <key>] [--access-ttl <s>]
#include "standin_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of Orvik's hosted backend"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: a free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("SQLite file holding the data."),
                                  QStringLiteral("file"), QStringLiteral("standin.sqlite"));
    const QCommandLineOption envOut(QStringLiteral("env-out"),
                                    QStringLiteral("Environment file to write once listening."), QStringLiteral("path"));
    const QCommandLineOption secret(
        QStringLiteral("jwt-secret"),
        QStringLiteral("Token signing key (default: $ORVIK_STANDIN_JWT_SECRET, else one kept in the data file)."),
        QStringLiteral("key"));
    const QCommandLineOption ttl(QStringLiteral("access-ttl"), QStringLiteral("Access token lifetime in seconds."),
                                 QStringLiteral("seconds"), QStringLiteral("3600"));
    parser.addOptions({port, data, envOut, secret, ttl});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    standin::StandinOptions options;
    options.dataPath = parser.value(data);
    options.jwtSecret = parser.isSet(secret) ? parser.value(secret).toUtf8() : qgetenv("ORVIK_STANDIN_JWT_SECRET");
    options.accessTtlSeconds = qMax(1, parser.value(ttl).toInt());

    std::unique_ptr<standin::StandinServer> server;
    QStringList demo;
    try {
        server = std::make_unique<standin::StandinServer>(options);
        demo = server->seedIfEmpty();
    } catch (const std::exception &e) {
        err << "stand-in failed to start: " << e.what() << Qt::endl;
        return 1;
    }
    const quint16 bound = server->start(static_cast<quint16>(parser.value(port).toUInt()));
    if (bound == 0) {
        err << "stand-in could not listen on 127.0.0.1:" << parser.value(port) << Qt::endl;
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(bound);
    out << "Orvik backend stand-in listening on " << url << Qt::endl;
    out << "Demo users (clinic \"Orvik Demo Clinic\"):" << Qt::endl;
    for (const QString &line : demo)
        out << "  " << line << Qt::endl;
    if (parser.isSet(envOut)) {
        // Written whole and then moved into place, so a reader never sees half a file.
        QSaveFile file(parser.value(envOut));
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            file.write("SUPABASE_URL_IR=" + url.toUtf8() + "\n");
            file.write("SUPABASE_ANON_KEY_IR=" + server->anonKey() + "\n");
            file.commit();
        } else {
            err << "cannot write " << parser.value(envOut) << Qt::endl;
            return 1;
        }
    }
    return app.exec();
}
