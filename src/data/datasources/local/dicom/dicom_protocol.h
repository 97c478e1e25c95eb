#pragma once

#include "core/errors/app_exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace orvik {

// The DICOM upper layer as an acceptor speaks it: PDU encodings, negotiation, command sets and Part 10
// files, as pure functions over bytes.
namespace dicom_protocol {

inline const QString kApplicationContext = QStringLiteral("1.2.840.10008.3.1.1.1");
inline const QString kImplicitLittle = QStringLiteral("1.2.840.10008.1.2");
inline const QString kExplicitLittle = QStringLiteral("1.2.840.10008.1.2.1");
inline const QString kVerificationClass = QStringLiteral("1.2.840.10008.1.1");
inline const QString kDefaultStorageClass = QStringLiteral("1.2.840.10008.5.1.4.1.1.1");
inline const QString kImplementationVersion = QStringLiteral("HALVARO_1");
// Minted once for the product (a UUID v4 as a decimal integer under 2.25), then ".1".
inline const QString kDefaultImplementationClassUid = QStringLiteral("2.25.70366172032558301871335848813155140800.1");
inline constexpr quint32 kAnnouncedMaxPdu = 16384;

namespace pdu {
inline constexpr quint8 associateRq = 1;
inline constexpr quint8 associateAc = 2;
inline constexpr quint8 associateRj = 3;
inline constexpr quint8 pDataTf = 4;
inline constexpr quint8 releaseRq = 5;
inline constexpr quint8 releaseRp = 6;
inline constexpr quint8 abort = 7;
} // namespace pdu

namespace command {
inline constexpr quint16 cStoreRq = 0x0001;
inline constexpr quint16 cEchoRq = 0x0030;
inline constexpr quint16 cCancelRq = 0x0FFF;
inline constexpr quint16 cStoreRsp = 0x8001;
inline constexpr quint16 cEchoRsp = 0x8030;
} // namespace command

namespace status {
inline constexpr quint16 success = 0x0000;
inline constexpr quint16 unrecognisedOperation = 0x0211;
inline constexpr quint16 outOfResources = 0xA700;
} // namespace status

class DicomProtocolException : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return QStringLiteral("DicomProtocolException: ") + message(); }
};

struct PresentationContextRq {
    quint8 id = 0;
    QString abstractSyntax;
    std::vector<QString> transferSyntaxes;
};

struct AssociateRequest {
    QString calledAe;
    QString callingAe;
    std::vector<PresentationContextRq> contexts;
};

struct PresentationContextAc {
    quint8 id = 0;
    quint8 result = 0; // 0 acceptance, 4 transfer syntaxes not supported
    std::optional<QString> transferSyntax;
    QString abstractSyntax;
};

struct Pdv {
    quint8 contextId = 0;
    bool isCommand = false;
    bool isLast = false;
    QByteArrayView data; // into the PDU body
};

struct DicomCommand {
    quint16 commandField = 0;
    quint16 messageId = 0;
    std::optional<QString> affectedSopClassUid;
    std::optional<QString> affectedSopInstanceUid;
    bool hasDataSet = false;
};

QByteArray buildPdu(quint8 type, const QByteArray &body);
AssociateRequest parseAssociateRequest(QByteArrayView body);
std::vector<PresentationContextAc> negotiate(const AssociateRequest &request);
QByteArray buildAssociateAccept(const AssociateRequest &request, const std::vector<PresentationContextAc> &answers,
                                const QString &implementationClassUid);
// A-ASSOCIATE-RJ with its result, source and reason bytes.
QByteArray buildAssociateReject(quint8 result, quint8 source, quint8 reason);
// A-ABORT from the service provider, reason not specified.
QByteArray buildAbort();
QByteArray buildReleaseResponse();
std::vector<Pdv> parsePDataTf(QByteArrayView body);
QByteArray buildPDataTf(quint8 contextId, const QByteArray &command);
DicomCommand parseCommand(QByteArrayView commandSet);
QByteArray buildResponseCommand(const QString &sopClassUid, const std::optional<QString> &sopInstanceUid,
                                quint16 commandField, quint16 messageId, quint16 status);
// The preamble, prefix and meta group that come before a received data set.
QByteArray buildPart10Header(const QString &sopClassUid, const QString &sopInstanceUid,
                             const QString &transferSyntaxUid, const QString &implementationClassUid);
QByteArray buildPart10File(const QByteArray &dataSet, const QString &sopClassUid, const QString &sopInstanceUid,
                           const QString &transferSyntaxUid, const QString &implementationClassUid);

// The file name a SOP instance UID is stored under: anything but 0-9, A-Z, a-z, "." and "-" becomes "_".
QString fileNameForInstance(const QString &sopInstanceUid);
// A text from the peer made safe for one log line: control characters and backslashes escaped.
QString escapeForLog(const QString &text);

} // namespace dicom_protocol
} // namespace orvik
