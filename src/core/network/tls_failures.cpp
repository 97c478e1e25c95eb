#include "core/network/tls_failures.h"

namespace orvik {

bool isCertificateFailure(const TlsHandshakeFailure &failure)
{
    const QString text = (failure.message() + QLatin1Char(' ') + failure.osMessage()).toUpper();
    for (const char *needle :
         {"CERTIFICATE_VERIFY_FAILED", "CERTIFICATE HAS EXPIRED", "UNABLE TO GET LOCAL ISSUER", "HOSTNAME MISMATCH"}) {
        if (text.contains(QLatin1String(needle)))
            return true;
    }
    // Qt reports the verification findings as values rather than in the TLS library's words
    for (const QSslError &e : failure.sslErrors()) {
        switch (e.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToDecryptCertificateSignature:
        case QSslError::UnableToDecodeIssuerPublicKey:
        case QSslError::CertificateSignatureFailed:
        case QSslError::CertificateNotYetValid:
        case QSslError::CertificateExpired:
        case QSslError::InvalidNotBeforeField:
        case QSslError::InvalidNotAfterField:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateRevoked:
        case QSslError::InvalidCaCertificate:
        case QSslError::PathLengthExceeded:
        case QSslError::InvalidPurpose:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
        case QSslError::HostNameMismatch:
        case QSslError::AuthorityIssuerSerialNumberMismatch:
        case QSslError::SubjectIssuerMismatch: return true;
        default: break;
        }
    }
    return false;
}

} // namespace orvik
