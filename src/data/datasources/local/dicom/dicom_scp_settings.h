#pragma once

#include "data/datasources/local/dicom/dicom_protocol.h"

#include <QHostAddress>
#include <QString>

#include <chrono>
#include <memory>

namespace orvik {

class PreferencesStore;

// What one receiver instance runs with; fixed for its life.
struct DicomScpSettings {
    static inline const QString kListenAddress = QStringLiteral("radiograph_dicom_listen_address");
    static inline const QString kImplementationClassUid = QStringLiteral("radiograph_dicom_implementation_uid");
    static inline const QString kMaxPduBytes = QStringLiteral("radiograph_dicom_max_pdu_bytes");
    static inline const QString kMaxObjectBytes = QStringLiteral("radiograph_dicom_max_object_bytes");
    static inline const QString kMaxAssociations = QStringLiteral("radiograph_dicom_max_associations");
    static inline const QString kRequestTimeoutSeconds = QStringLiteral("radiograph_dicom_request_timeout_s");
    static inline const QString kIdleTimeoutSeconds = QStringLiteral("radiograph_dicom_idle_timeout_s");

    QString incomingDirectory;
    QString aeTitle = QStringLiteral("ORVIK_SCP");
    int port = 11112;
    // Imaging devices on the clinic network must reach it: every IPv4 interface unless one is chosen.
    QHostAddress listenAddress = QHostAddress(QHostAddress::AnyIPv4);
    QString implementationClassUid = dicom_protocol::kDefaultImplementationClassUid;
    qint64 maxPduBytes = 4LL * 1024 * 1024;
    qint64 maxObjectBytes = 2LL * 1024 * 1024 * 1024;
    int maxAssociations = 8;
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(300);

    // The AE title and port of the radiology preferences, and our own keys beside them; a stored value that
    // is not usable (an address that does not parse, a bound not above 0) reads as the default.
    static DicomScpSettings fromPreferences(const std::shared_ptr<PreferencesStore> &prefs, QString incomingDirectory);
};

} // namespace orvik
