#include "data/documents/pdf_export.h"

#include "core/async/deadline.h"
#include "core/logging/app_logger.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace orvik {

PdfExport::PdfExport(DocumentFolders &folders, FileOpener &opener, Clock &clock)
    : folders_(folders), opener_(opener), clock_(clock)
{
}

QCoro::Task<QString> PdfExport::present(Builder builder, QString title)
{
    auto building = builder();
    auto limited = withDeadline(std::move(building), kBuildLimit, clock_);
    const pdf::Document document = co_await std::move(limited);
    const QByteArray bytes = pdf::renderPdf(document);
    const QString file = _downloadToDisk(bytes, title);
    _openWithOs(file);
    co_return file;
}

QString PdfExport::downloadFilename(const QString &title, const QDateTime &localTime)
{
    static const QRegularExpression outside(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString stem = title.trimmed();
    if (stem.isEmpty())
        stem = QStringLiteral("document");
    else
        stem.replace(outside, QStringLiteral("_"));
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    return QStringLiteral("%1-%2%3%4-%5%6%7.pdf")
        .arg(stem)
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString PdfExport::_downloadToDisk(const QByteArray &bytes, const QString &title)
{
    const std::optional<QString> folder = [&] {
        auto downloads = folders_.downloads();
        return downloads && !downloads->isEmpty() ? downloads : folders_.documents();
    }();
    if (!folder || folder->isEmpty())
        throw StateError(QStringLiteral("Neither a Downloads nor a Documents folder is known"));
    if (!QDir().mkpath(*folder))
        throw StateError(QStringLiteral("The folder %1 cannot be created").arg(*folder));
    const QString path = QDir(*folder).filePath(downloadFilename(title, clock_.now().toLocalTime()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw StateError(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw StateError(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    file.close();
    return path;
}

void PdfExport::_openWithOs(const QString &file)
{
    try {
        opener_.open(file);
    } catch (const std::exception &e) {
        AppLogger::info(QStringLiteral("PdfExport"), QStringLiteral("open failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
    }
}

} // namespace orvik
