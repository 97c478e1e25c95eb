#pragma once

// A clinic and an exporter for the clinical documents' tests, the files going into the test's Downloads folder.

#include "data/datasources/remote/http_transport.h"
#include "data/documents/clinical_pdf_frame.h"
#include "data/documents/pdf_probe_fixture.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "platform/files/system_document_folders.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace orvik {

inline QByteArray pngOf(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

struct DocumentsWorld {
    ClinicSession session;
    ClinicConfig config{session};
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2)).toUTC()};
    FixedDocumentFolders folders;
    RecordingFileOpener opener;
    PdfExport exporter{folders, opener, clock};
    PdfLetterhead letterhead{config, [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                             std::make_shared<HttpTransport>(), clock};
    ClinicalPdf clinical{letterhead, exporter, clock};

    DocumentsWorld()
    {
        folders.downloadsFolder = test::testHome() + "/Downloads";
        ClinicSettings row(QStringLiteral("clinic-1"));
        row.clinicName = QStringLiteral("Pelusan Dental");
        row.clinicAddress = QStringLiteral("12 Main St\nSpringfield");
        row.clinicPhone = QStringLiteral("02188776655");
        row.brandColor = QStringLiteral("#1E88E5");
        config.apply(row);
    }

    // Reads an exported file back.
    static test::PdfProbe probe(const QString &file, const QString &name)
    {
        QFile written(file);
        if (!written.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "no file at " << file.toStdString();
        return test::PdfProbe(written.readAll(), name);
    }
};

} // namespace orvik
