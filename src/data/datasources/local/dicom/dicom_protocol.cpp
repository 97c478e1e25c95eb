#include "data/datasources/local/dicom/dicom_protocol.h"

namespace orvik::dicom_protocol {

namespace {

quint16 be16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}
quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}
quint16 le16(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}
quint32 le32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

void putBe16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}
void putBe32(QByteArray &out, quint32 v)
{
    putBe16(out, quint16(v >> 16));
    putBe16(out, quint16(v & 0xFFFF));
}
void putLe16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}
void putLe32(QByteArray &out, quint32 v)
{
    putLe16(out, quint16(v & 0xFFFF));
    putLe16(out, quint16(v >> 16));
}

QString ascii(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out += uchar(c) > 0x7F ? QChar(QChar::ReplacementCharacter) : QChar(uchar(c));
    return out;
}

QByteArray uidBytes(const QString &uid)
{
    QByteArray out = uid.toLatin1();
    if (out.size() % 2)
        out.append('\0');
    return out;
}

QByteArray aeBytes(const QString &ae)
{
    QByteArray out = ae.left(16).toLatin1();
    out.append(QByteArray(16 - out.size(), ' '));
    return out;
}

QString readAe(QByteArrayView bytes)
{
    return ascii(bytes).trimmed();
}

QString readUid(QByteArrayView bytes)
{
    qsizetype n = bytes.size();
    while (n > 0 && (bytes[n - 1] == '\0' || bytes[n - 1] == ' '))
        --n;
    return ascii(bytes.first(n));
}

QByteArray item(quint8 type, const QByteArray &content)
{
    QByteArray out;
    out.append(char(type));
    out.append('\0');
    putBe16(out, quint16(content.size()));
    out.append(content);
    return out;
}

void commandElement(QByteArray &out, quint16 element, const QByteArray &value)
{
    putLe16(out, 0x0000);
    putLe16(out, element);
    putLe32(out, quint32(value.size()));
    out.append(value);
}

QByteArray le16Value(quint16 v)
{
    QByteArray out;
    putLe16(out, v);
    return out;
}

void metaElement(QByteArray &out, quint16 element, const char *vr, const QByteArray &value)
{
    putLe16(out, 0x0002);
    putLe16(out, element);
    out.append(vr, 2);
    const QByteArray code(vr, 2);
    if (code == "OB" || code == "OW" || code == "SQ" || code == "UN" || code == "UT") {
        putLe16(out, 0);
        putLe32(out, quint32(value.size()));
    } else {
        putLe16(out, quint16(value.size()));
    }
    out.append(value);
}

} // namespace

QByteArray buildPdu(quint8 type, const QByteArray &body)
{
    QByteArray out;
    out.reserve(body.size() + 6);
    out.append(char(type));
    out.append('\0');
    putBe32(out, quint32(body.size()));
    out.append(body);
    return out;
}

AssociateRequest parseAssociateRequest(QByteArrayView body)
{
    if (body.size() < 68)
        throw DicomProtocolException(QStringLiteral("A-ASSOCIATE-RQ too short"));
    const auto *p = reinterpret_cast<const uchar *>(body.data());
    const qsizetype n = body.size();
    AssociateRequest request;
    request.calledAe = readAe(body.sliced(4, 16));
    request.callingAe = readAe(body.sliced(20, 16));
    qsizetype pos = 68;
    while (n - pos >= 4) {
        const quint8 type = p[pos];
        const qsizetype length = be16(p + pos + 2);
        const qsizetype content = pos + 4;
        if (length > n - content)
            throw DicomProtocolException(QStringLiteral("item 0x%1 overruns the PDU").arg(type, 0, 16));
        const qsizetype end = content + length;
        if (type == 0x20) {
            PresentationContextRq context;
            context.id = length >= 1 ? p[content] : 0;
            qsizetype sub = content + 4;
            while (end - sub >= 4) {
                const quint8 subType = p[sub];
                const qsizetype subLength = be16(p + sub + 2);
                if (subLength > end - sub - 4)
                    throw DicomProtocolException(QStringLiteral("sub-item overruns its context"));
                const QByteArrayView value = body.sliced(sub + 4, subLength);
                if (subType == 0x30)
                    context.abstractSyntax = readUid(value);
                else if (subType == 0x40)
                    context.transferSyntaxes.push_back(readUid(value));
                sub += 4 + subLength;
            }
            if (!context.abstractSyntax.isEmpty())
                request.contexts.push_back(std::move(context));
        }
        // 0x10 (application context), 0x50 (user information) and any other item: nothing we use
        pos = end;
    }
    return request;
}

std::vector<PresentationContextAc> negotiate(const AssociateRequest &request)
{
    std::vector<PresentationContextAc> answers;
    for (const auto &context : request.contexts) {
        PresentationContextAc answer{context.id, 4, std::nullopt, context.abstractSyntax};
        for (const QString &preferred : {kImplicitLittle, kExplicitLittle}) {
            if (std::find(context.transferSyntaxes.begin(), context.transferSyntaxes.end(), preferred)
                != context.transferSyntaxes.end()) {
                answer.result = 0;
                answer.transferSyntax = preferred;
                break;
            }
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

QByteArray buildAssociateAccept(const AssociateRequest &request, const std::vector<PresentationContextAc> &answers,
                                const QString &implementationClassUid)
{
    QByteArray body;
    putBe16(body, 0x0001);
    putBe16(body, 0x0000);
    body.append(aeBytes(request.calledAe));
    body.append(aeBytes(request.callingAe));
    body.append(QByteArray(32, '\0'));
    body.append(item(0x10, uidBytes(kApplicationContext)));
    for (const auto &answer : answers) {
        QByteArray content;
        content.append(char(answer.id));
        content.append('\0');
        content.append(char(answer.result));
        content.append('\0');
        content.append(item(0x40, uidBytes(answer.transferSyntax.value_or(kImplicitLittle))));
        body.append(item(0x21, content));
    }
    QByteArray maxLength;
    putBe32(maxLength, kAnnouncedMaxPdu);
    QByteArray user = item(0x51, maxLength);
    user.append(item(0x52, uidBytes(implementationClassUid)));
    user.append(item(0x55, uidBytes(kImplementationVersion)));
    body.append(item(0x50, user));
    return buildPdu(pdu::associateAc, body);
}

QByteArray buildAssociateReject(quint8 result, quint8 source, quint8 reason)
{
    QByteArray body;
    body.append('\0');
    body.append(char(result));
    body.append(char(source));
    body.append(char(reason));
    return buildPdu(pdu::associateRj, body);
}

QByteArray buildAbort()
{
    return buildPdu(pdu::abort, QByteArray::fromHex("00000200"));
}

QByteArray buildReleaseResponse()
{
    return buildPdu(pdu::releaseRp, QByteArray(4, '\0'));
}

std::vector<Pdv> parsePDataTf(QByteArrayView body)
{
    std::vector<Pdv> out;
    const auto *p = reinterpret_cast<const uchar *>(body.data());
    const qsizetype n = body.size();
    qsizetype pos = 0;
    while (n - pos >= 6) {
        const quint32 length = be32(p + pos);
        if (length < 2 || qint64(length) > n - pos - 4)
            throw DicomProtocolException(QStringLiteral("PDV length %1 overruns the PDU").arg(length));
        const quint8 header = p[pos + 5];
        out.push_back(Pdv{p[pos + 4], (header & 0x01) != 0, (header & 0x02) != 0, body.sliced(pos + 6, length - 2)});
        pos += 4 + qsizetype(length);
    }
    return out;
}

QByteArray buildPDataTf(quint8 contextId, const QByteArray &command)
{
    QByteArray body;
    putBe32(body, quint32(command.size() + 2));
    body.append(char(contextId));
    body.append(char(0x03));
    body.append(command);
    return buildPdu(pdu::pDataTf, body);
}

DicomCommand parseCommand(QByteArrayView commandSet)
{
    const auto *p = reinterpret_cast<const uchar *>(commandSet.data());
    const qsizetype n = commandSet.size();
    DicomCommand command;
    std::optional<quint16> field;
    std::optional<quint16> dataSetType;
    qsizetype pos = 0;
    while (n - pos >= 8) {
        const quint16 group = le16(p + pos);
        const quint16 element = le16(p + pos + 2);
        const quint32 length = le32(p + pos + 4);
        if (length == 0xFFFFFFFF || qint64(length) > n - pos - 8)
            throw DicomProtocolException(QStringLiteral("command element (%1,%2) overruns").arg(group).arg(element));
        const QByteArrayView value = commandSet.sliced(pos + 8, length);
        if (group == 0x0000) {
            const auto word = [&]() -> std::optional<quint16> {
                if (value.size() < 2)
                    return std::nullopt;
                return le16(reinterpret_cast<const uchar *>(value.data()));
            };
            switch (element) {
            case 0x0002: command.affectedSopClassUid = readUid(value); break;
            case 0x1000: command.affectedSopInstanceUid = readUid(value); break;
            case 0x0100:
                if (const auto w = word())
                    field = *w;
                break;
            case 0x0110: command.messageId = word().value_or(0); break;
            case 0x0800: dataSetType = word(); break;
            default: break;
            }
        }
        pos += 8 + qsizetype(length);
    }
    if (!field)
        throw DicomProtocolException(QStringLiteral("command set has no CommandField (0000,0100)"));
    command.commandField = *field;
    command.hasDataSet = dataSetType.value_or(0x0101) != 0x0101;
    if (command.affectedSopClassUid && command.affectedSopClassUid->isEmpty())
        command.affectedSopClassUid.reset();
    if (command.affectedSopInstanceUid && command.affectedSopInstanceUid->isEmpty())
        command.affectedSopInstanceUid.reset();
    return command;
}

QByteArray buildResponseCommand(const QString &sopClassUid, const std::optional<QString> &sopInstanceUid,
                                quint16 commandField, quint16 messageId, quint16 status)
{
    QByteArray rest;
    commandElement(rest, 0x0002, uidBytes(sopClassUid));
    commandElement(rest, 0x0100, le16Value(commandField));
    commandElement(rest, 0x0120, le16Value(messageId));
    commandElement(rest, 0x0800, le16Value(0x0101));
    commandElement(rest, 0x0900, le16Value(status));
    if (sopInstanceUid)
        commandElement(rest, 0x1000, uidBytes(*sopInstanceUid));
    QByteArray groupLength;
    putLe32(groupLength, quint32(rest.size()));
    QByteArray out;
    commandElement(out, 0x0000, groupLength);
    out.append(rest);
    return out;
}

QByteArray buildPart10Header(const QString &sopClassUid, const QString &sopInstanceUid,
                             const QString &transferSyntaxUid, const QString &implementationClassUid)
{
    QByteArray elements;
    metaElement(elements, 0x0001, "OB", QByteArray::fromHex("0001"));
    metaElement(elements, 0x0002, "UI", uidBytes(sopClassUid));
    metaElement(elements, 0x0003, "UI", uidBytes(sopInstanceUid));
    metaElement(elements, 0x0010, "UI", uidBytes(transferSyntaxUid));
    metaElement(elements, 0x0012, "UI", uidBytes(implementationClassUid));
    QByteArray groupLength;
    putLe32(groupLength, quint32(elements.size()));
    QByteArray out(128, '\0');
    out.append("DICM", 4);
    metaElement(out, 0x0000, "UL", groupLength);
    out.append(elements);
    return out;
}

QByteArray buildPart10File(const QByteArray &dataSet, const QString &sopClassUid, const QString &sopInstanceUid,
                           const QString &transferSyntaxUid, const QString &implementationClassUid)
{
    return buildPart10Header(sopClassUid, sopInstanceUid, transferSyntaxUid, implementationClassUid) + dataSet;
}

QString fileNameForInstance(const QString &sopInstanceUid)
{
    QString name = sopInstanceUid;
    for (QChar &c : name) {
        const bool keep =
            (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'.' || c == u'-';
        if (!keep)
            c = u'_';
    }
    return name + QStringLiteral(".dcm");
}

QString escapeForLog(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace orvik::dicom_protocol
