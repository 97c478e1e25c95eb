// The pure encodings of the upper layer. This file also runs in dicom_sanitized_tests.

#include "data/datasources/local/dicom/dicom_protocol.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::dicom_protocol;

namespace {

QByteArray be16(int v)
{
    return QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(4, '0'));
}

QByteArray item(int type, const QByteArray &content)
{
    return QByteArray(1, char(type)) + QByteArray(1, '\0') + be16(int(content.size())) + content;
}

QByteArray uid(const char *text)
{
    QByteArray b(text);
    if (b.size() % 2)
        b.append('\0');
    return b;
}

QByteArray context(int id, const QByteArray &abstract, const std::vector<QByteArray> &syntaxes)
{
    QByteArray content = QByteArray(1, char(id)) + QByteArray(3, '\0');
    if (!abstract.isNull())
        content += item(0x30, abstract);
    for (const auto &s : syntaxes)
        content += item(0x40, s);
    return item(0x20, content);
}

QByteArray rqBody(const QByteArray &items, const QByteArray &called = "ORVIK_SCP", const QByteArray &calling = "FOO")
{
    return be16(1) + be16(0) + called.leftJustified(16, ' ') + calling.leftJustified(16, ' ') + QByteArray(32, '\0')
        + items;
}

QByteArray le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF));
}
QByteArray le32(quint32 v)
{
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16));
}
QByteArray cmdElement(int element, const QByteArray &value)
{
    return le16(0) + le16(element) + le32(quint32(value.size())) + value;
}

template <class F>
QString thrown(F f)
{
    try {
        f();
    } catch (const DicomProtocolException &e) {
        return e.toString();
    }
    return {};
}

} // namespace

TEST(DicomProtocolTest, AssociateRequestParsing)
{
    const QByteArray items = item(0x10, uid("1.2.840.10008.3.1.1.1"))
        + context(1, uid("1.2.840.10008.1.1"), {uid("1.2.840.10008.1.2.2"), uid("1.2.840.10008.1.2")})
        + context(3, {}, {uid("1.2.840.10008.1.2")})
        + context(5, uid("1.2.840.10008.5.1.4.1.1.2"), {uid("1.2.840.10008.1.2.2")})
        + context(7, uid("1.2.840.10008.5.1.4.1.1.7"), {uid("1.2.840.10008.1.2.1"), uid("1.2.840.10008.1.2")})
        + item(0x50, item(0x51, QByteArray::fromHex("00004000")) + item(0x99, "x"));
    const AssociateRequest rq = parseAssociateRequest(rqBody(items, "ANY\xC3TITLE", " FOO"));
    EXPECT_EQ(rq.calledAe, QStringLiteral("ANY\uFFFDTITLE"));
    EXPECT_EQ(rq.callingAe, QStringLiteral("FOO"));
    ASSERT_EQ(rq.contexts.size(), 3u); // the one without an abstract syntax is dropped
    const auto answers = negotiate(rq);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].result, 0);
    EXPECT_EQ(answers[0].transferSyntax, QStringLiteral("1.2.840.10008.1.2"));
    EXPECT_EQ(answers[1].result, 4);
    EXPECT_FALSE(answers[1].transferSyntax);
    EXPECT_EQ(answers[2].transferSyntax, QStringLiteral("1.2.840.10008.1.2")); // implicit preferred
    EXPECT_EQ(answers[2].abstractSyntax, QStringLiteral("1.2.840.10008.5.1.4.1.1.7"));

    struct Row {
        const char *name;
        QByteArray body;
        QString error;
    } rows[] = {
        {"67 bytes", rqBody({}).left(67), QStringLiteral("DicomProtocolException: A-ASSOCIATE-RQ too short")},
        {"item overrun", rqBody(QByteArray::fromHex("2000ffff01000000")),
         QStringLiteral("DicomProtocolException: item 0x20 overruns the PDU")},
        {"user item overrun", rqBody(QByteArray::fromHex("5000000a")),
         QStringLiteral("DicomProtocolException: item 0x50 overruns the PDU")},
        {"sub-item overrun", rqBody(item(0x20, QByteArray::fromHex("01000000") + QByteArray::fromHex("30000010") + "1.2")),
         QStringLiteral("DicomProtocolException: sub-item overruns its context")},
        {"exactly 68 bytes", rqBody({}), QString()},
        {"trailing bytes under an item header", rqBody(QByteArray::fromHex("5000")), QString()},
        {"user information sub-item overrun is ignored", rqBody(item(0x50, QByteArray::fromHex("5100ffff"))), QString()},
    };
    for (const Row &row : rows)
        EXPECT_EQ(thrown([&] { parseAssociateRequest(row.body); }), row.error) << row.name;
}

TEST(DicomProtocolTest, AssociateAcceptLayout)
{
    AssociateRequest rq{QStringLiteral("WHATEVER"),
                        QStringLiteral("FOO"),
                        {{1, QStringLiteral("1.2.840.10008.1.1"), {QStringLiteral("1.2.840.10008.1.2")}},
                         {3, QStringLiteral("1.2.3"), {QStringLiteral("1.2.840.10008.1.2.2")}}}};
    const QByteArray ac = buildAssociateAccept(rq, negotiate(rq), QStringLiteral("2.25.1.1"));
    const QByteArray expectedBody = QByteArray::fromHex("00010000") + QByteArray("WHATEVER        ")
        + QByteArray("FOO             ") + QByteArray(32, '\0') + QByteArray::fromHex("10000016")
        + QByteArray("1.2.840.10008.3.1.1.1", 22)
        + QByteArray::fromHex("2100001a"
                              "01000000"
                              "40000012")
        + QByteArray("1.2.840.10008.1.2", 18)
        + QByteArray::fromHex("2100001a"
                              "03000400"
                              "40000012")
        + QByteArray("1.2.840.10008.1.2", 18)
        + QByteArray::fromHex("50000022"
                              "51000004"
                              "00004000"
                              "52000008")
        + QByteArray("2.25.1.1") + QByteArray::fromHex("5500000a") + QByteArray("HALVARO_1", 10);
    EXPECT_EQ(ac.toHex(),
              (QByteArray::fromHex("02000000")
               + QByteArray::fromHex(QByteArray::number(qsizetype(expectedBody.size()), 16).rightJustified(4, '0'))
               + expectedBody)
                  .toHex());

    EXPECT_EQ(buildAbort().toHex(), QByteArray("07000000000400000200"));
    EXPECT_EQ(buildReleaseResponse().toHex(), QByteArray("06000000000400000000"));
    EXPECT_EQ(buildAssociateReject(2, 3, 2).toHex(), QByteArray("03000000000400020302"));
}

TEST(DicomProtocolTest, PDataTfWalk)
{
    const QByteArray two = QByteArray::fromHex("00000004"
                                               "0103"
                                               "abcd"
                                               "00000003"
                                               "0300"
                                               "ef");
    const auto pdvs = parsePDataTf(two);
    ASSERT_EQ(pdvs.size(), 2u);
    EXPECT_EQ(pdvs[0].contextId, 1);
    EXPECT_TRUE(pdvs[0].isCommand);
    EXPECT_TRUE(pdvs[0].isLast);
    EXPECT_EQ(pdvs[0].data.toByteArray().toHex(), QByteArray("abcd"));
    EXPECT_EQ(pdvs[1].contextId, 3);
    EXPECT_FALSE(pdvs[1].isCommand);
    EXPECT_FALSE(pdvs[1].isLast);

    struct Row {
        const char *name;
        QByteArray body;
        QString error;
        size_t count;
    } rows[] = {
        {"length past the end",
         QByteArray::fromHex("00000010"
                             "0103"
                             "abcd"),
         QStringLiteral("DicomProtocolException: PDV length 16 overruns the PDU"), 0},
        {"length under 2",
         QByteArray::fromHex("00000001"
                             "0103"),
         QStringLiteral("DicomProtocolException: PDV length 1 overruns the PDU"), 0},
        {"huge length",
         QByteArray::fromHex("fffffff0"
                             "0103"
                             "abcd"),
         QStringLiteral("DicomProtocolException: PDV length 4294967280 overruns the PDU"), 0},
        {"five trailing bytes ignored",
         QByteArray::fromHex("00000002"
                             "0102"
                             "0000000201"),
         QString(), 1},
        {"empty", QByteArray(), QString(), 0},
    };
    for (const Row &row : rows) {
        std::vector<Pdv> out;
        EXPECT_EQ(thrown([&] { out = parsePDataTf(row.body); }), row.error) << row.name;
        EXPECT_EQ(out.size(), row.count) << row.name;
    }
}

TEST(DicomProtocolTest, CommandSets)
{
    const QByteArray store = cmdElement(0x0000, le32(0)) + cmdElement(0x0002, uid("1.2.840.10008.5.1.4.1.1.2"))
        + cmdElement(0x0100, le16(0x0001)) + cmdElement(0x0110, le16(7)) + cmdElement(0x0700, le16(0))
        + cmdElement(0x0800, le16(0x0000)) + cmdElement(0x1000, QByteArray("1.2.3 ")) + le16(8) + le16(0x10) + le32(2)
        + "xx"; // another group is skipped
    const DicomCommand c = parseCommand(store);
    EXPECT_EQ(c.commandField, 0x0001);
    EXPECT_EQ(c.messageId, 7);
    EXPECT_EQ(c.affectedSopClassUid, QStringLiteral("1.2.840.10008.5.1.4.1.1.2"));
    EXPECT_EQ(c.affectedSopInstanceUid, QStringLiteral("1.2.3"));
    EXPECT_TRUE(c.hasDataSet);

    const DicomCommand echo = parseCommand(cmdElement(0x0100, le16(0x0030)));
    EXPECT_FALSE(echo.hasDataSet);
    EXPECT_EQ(echo.messageId, 0);
    EXPECT_FALSE(echo.affectedSopClassUid);

    struct Row {
        const char *name;
        QByteArray bytes;
        QString error;
    } rows[] = {
        {"no command field", cmdElement(0x0110, le16(1)),
         QStringLiteral("DicomProtocolException: command set has no CommandField (0000,0100)")},
        {"empty", QByteArray(), QStringLiteral("DicomProtocolException: command set has no CommandField (0000,0100)")},
        {"element overrun", cmdElement(0x0100, le16(1)) + le16(0) + le16(0x1000) + le32(40) + "1.2",
         QStringLiteral("DicomProtocolException: command element (0,4096) overruns")},
        {"undefined length", le16(0) + le16(0x0002) + le32(0xFFFFFFFF) + cmdElement(0x0100, le16(1)),
         QStringLiteral("DicomProtocolException: command element (0,2) overruns")},
        {"one-byte command field", cmdElement(0x0100, "\x01"),
         QStringLiteral("DicomProtocolException: command set has no CommandField (0000,0100)")},
        {"seven trailing bytes", cmdElement(0x0100, le16(1)) + QByteArray(7, '\xff'), QString()},
    };
    for (const Row &row : rows)
        EXPECT_EQ(thrown([&] { parseCommand(row.bytes); }), row.error) << row.name;
}

TEST(DicomProtocolTest, ResponseCommandAndPart10Layout)
{
    const QByteArray rsp = buildResponseCommand(QStringLiteral("1.2.840.10008.1.1"), std::nullopt, 0x8030, 5, 0);
    const QByteArray rest = cmdElement(0x0002, QByteArray("1.2.840.10008.1.1", 18)) + cmdElement(0x0100, le16(0x8030))
        + cmdElement(0x0120, le16(5)) + cmdElement(0x0800, le16(0x0101)) + cmdElement(0x0900, le16(0));
    EXPECT_EQ(rsp.toHex(), (cmdElement(0x0000, le32(quint32(rest.size()))) + rest).toHex());

    const QByteArray withInstance = buildResponseCommand(QString(), QStringLiteral("1.2.3"), 0x8001, 9, 0xA700);
    EXPECT_TRUE(withInstance.endsWith(cmdElement(0x0900, le16(0xA700)) + cmdElement(0x1000, QByteArray("1.2.3", 6))));
    EXPECT_TRUE(withInstance.contains(cmdElement(0x0002, {}) + cmdElement(0x0100, le16(0x8001))));

    EXPECT_EQ(buildPDataTf(3, "ab").toHex(), QByteArray("040000000008000000040303") + QByteArray("ab").toHex());

    // a 21-character class UID is padded to 22 bytes; the group length covers the five elements after it
    const QByteArray file = buildPart10File("DATA", QStringLiteral("1.2.840.10008.5.1.4.1"), QStringLiteral("1.2"),
                                            QStringLiteral("1.2.840.10008.1.2"), QStringLiteral("2.25.9.1"));
    const QByteArray meta = QByteArray::fromHex("02000100"
                                                "4f420000"
                                                "02000000"
                                                "0001")
        + QByteArray::fromHex("02000200"
                              "5549"
                              "1600")
        + QByteArray("1.2.840.10008.5.1.4.1", 22)
        + QByteArray::fromHex("02000300"
                              "5549"
                              "0400")
        + QByteArray("1.2", 4)
        + QByteArray::fromHex("02001000"
                              "5549"
                              "1200")
        + QByteArray("1.2.840.10008.1.2", 18)
        + QByteArray::fromHex("02001200"
                              "5549"
                              "0800")
        + QByteArray("2.25.9.1");
    EXPECT_EQ(file.toHex(),
              (QByteArray(128, '\0') + "DICM"
               + QByteArray::fromHex("02000000"
                                     "554c"
                                     "0400")
               + le32(quint32(meta.size())) + meta + "DATA")
                  .toHex());
}

TEST(DicomProtocolTest, NamesAndLogTexts)
{
    EXPECT_EQ(fileNameForInstance(QStringLiteral("1.2.3-4")), QStringLiteral("1.2.3-4.dcm"));
    EXPECT_EQ(fileNameForInstance(QStringLiteral("../x\\y:z")), QStringLiteral(".._x_y_z.dcm"));
    EXPECT_EQ(escapeForLog(QStringLiteral("EV\nIL\x01\\")), QStringLiteral("EV\\x0aIL\\x01\\\\"));
    EXPECT_LT(kDefaultImplementationClassUid.size() + 1 + 16, 64);
    EXPECT_TRUE(kDefaultImplementationClassUid.startsWith(u"2.25."));
}
