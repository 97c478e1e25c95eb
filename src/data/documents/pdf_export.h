#pragma once

#include "core/async/clock.h"
#include "core/files/document_folders.h"
#include "data/documents/pdf/pdf_document.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>

#include <qcorotask.h>

namespace orvik {

// The one way a document reaches the user: built under a time limit, written into the Downloads folder (else
// Documents) under a timed name, and opened with the default program. No dialog, no preview.
class PdfExport {
public:
    using Builder = std::function<QCoro::Task<pdf::Document>()>;
    static constexpr std::chrono::milliseconds kBuildLimit{20000};

    PdfExport(DocumentFolders &folders, FileOpener &opener, Clock &clock = Clock::system());

    // Yields the written file. Fails with the builder's error, a time-out past 20 s (nothing written, nothing
    // opened), or the error of rendering or writing; never because of opening.
    QCoro::Task<QString> present(Builder builder, QString title);

    // "<stem>-yyyyMMdd-HHmmss.pdf" of the local time; the stem keeps ASCII letters, digits, "_" and "-" and
    // turns every other run into one "_" ("document" for a blank title).
    static QString downloadFilename(const QString &title, const QDateTime &localTime);

    QString _downloadToDisk(const QByteArray &bytes, const QString &title);
    void _openWithOs(const QString &file);

private:
    DocumentFolders &folders_;
    FileOpener &opener_;
    Clock &clock_;
};

} // namespace orvik
