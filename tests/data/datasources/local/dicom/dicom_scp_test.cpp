#include "data/datasources/local/dicom/dicom_scp_server.h"

#include "core/async/clock.h"
#include "core/prefs/preferences_store.h"
#include "data/datasources/local/dicom/dicom_peer_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::dicomtest;
using namespace std::chrono_literals;

namespace {

const QByteArray kCtUid = "1.2.826.0.1.3680043.2.1143.77.1";
const QString kConfiguredUid = QStringLiteral("2.25.1234.1");

QString ctDump(const QByteArray &uid, int rows = 4, int columns = 4)
{
    return QStringLiteral("(0008,0016) UI =CTImageStorage\n"
                          "(0008,0018) UI [%1]\n"
                          "(0008,0060) CS [CT]\n"
                          "(0010,0010) PN [Peer^Test]\n"
                          "(0028,0002) US 1\n"
                          "(0028,0004) CS [MONOCHROME2]\n"
                          "(0028,0010) US %2\n"
                          "(0028,0011) US %3\n"
                          "(0028,0100) US 16\n"
                          "(0028,0101) US 16\n"
                          "(0028,0102) US 15\n"
                          "(0028,0103) US 0\n"
                          "(7fe0,0010) OW =pixels.raw\n")
        .arg(QString::fromLatin1(uid))
        .arg(rows)
        .arg(columns);
}

QByteArray pixelsFor(int count)
{
    std::vector<quint16> words;
    for (int i = 0; i < count; ++i)
        words.push_back(quint16(i * 7));
    return le16s(words);
}

class DicomScpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasDcmtk())
            GTEST_SKIP() << "dcmtk not installed";
        incoming_ = dir_.filePath(QStringLiteral("dicom_incoming"));
    }

    DicomScpSettings settings(int port = 0)
    {
        DicomScpSettings s;
        s.incomingDirectory = incoming_;
        s.port = port;
        s.listenAddress = QHostAddress(QHostAddress::LocalHost);
        s.implementationClassUid = kConfiguredUid;
        s.maxObjectBytes = 512 * 1024;
        return s;
    }

    std::unique_ptr<DicomScpServer> startServer(DicomScpSettings s)
    {
        auto server = std::make_unique<DicomScpServer>(std::move(s), &clock_);
        EXPECT_TRUE(test::run(server->start()));
        subscription_ = server->onImageReceived().listen([this](const QString &p) { announced_ << p; }, nullptr);
        return server;
    }

    QStringList incomingFiles() const
    {
        return QDir(incoming_).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    PeerResult storescu(int port, const QStringList &options, const QString &file)
    {
        QStringList args = options;
        args << QStringLiteral("127.0.0.1") << QString::number(port) << file;
        return runPeer(QStringLiteral("storescu"), args);
    }

    // Files are compared as data sets: both normalised to bare implicit VR data sets by dcmconv.
    QByteArray normalised(const QString &file)
    {
        const QString out = maker_.path(QFileInfo(file).fileName() + QStringLiteral(".norm"));
        if (!runTool(QStringLiteral("dcmconv"), {QStringLiteral("-F"), QStringLiteral("+ti"), file, out}))
            return {};
        return readFile(out);
    }

    QTemporaryDir dir_;
    QString incoming_;
    FakeClock clock_;
    DicomMaker maker_;
    QStringList announced_;
    Subscription subscription_;
};

} // namespace

TEST_F(DicomScpTest, EchoFromDcmtkPeers)
{
    auto server = startServer(settings());
    const int port = *server->boundPort();
    EXPECT_TRUE(logHas(QStringLiteral("listening as ORVIK_SCP on %1 → ").arg(port)));

    const auto echo =
        runPeer(QStringLiteral("echoscu"),
                {QStringLiteral("-v"), QStringLiteral("-aet"), QStringLiteral("FOO"), QStringLiteral("-aec"),
                 QStringLiteral("WHATEVER"), QStringLiteral("127.0.0.1"), QString::number(port)});
    EXPECT_EQ(echo.exitCode, 0) << echo.output.toStdString();
    EXPECT_TRUE(echo.output.contains(QStringLiteral("Received Echo Response (Success)"))) << echo.output.toStdString();
    EXPECT_TRUE(echo.output.contains(QStringLiteral("Releasing Association"))) << echo.output.toStdString();
    EXPECT_TRUE(logHas(QStringLiteral("association from FOO → WHATEVER: 1/1 contexts accepted")));

    const auto three = runPeer(QStringLiteral("echoscu"),
                               {QStringLiteral("-d"), QStringLiteral("-pts"), QStringLiteral("3"),
                                QStringLiteral("127.0.0.1"), QString::number(port)});
    EXPECT_EQ(three.exitCode, 0) << three.output.toStdString();
    EXPECT_TRUE(three.output.contains(QStringLiteral("Accepted Transfer Syntax: =LittleEndianImplicit")))
        << three.output.toStdString();

    const auto aborting = runPeer(QStringLiteral("echoscu"),
                                  {QStringLiteral("--abort"), QStringLiteral("127.0.0.1"), QString::number(port)});
    EXPECT_EQ(aborting.exitCode, 0) << aborting.output.toStdString();
    EXPECT_FALSE(logHas(QStringLiteral("aborting")));
    EXPECT_TRUE(incomingFiles().isEmpty());
}

TEST_F(DicomScpTest, StoreFromDcmtkPeers)
{
    auto server = startServer(settings());
    const int port = *server->boundPort();
    ASSERT_FALSE(maker_.make(ctDump(kCtUid), pixelsFor(16), {}, QStringLiteral("ct.dcm")).isEmpty());
    const QString sent = maker_.path(QStringLiteral("ct.dcm"));
    const QString expectedPath = QDir::toNativeSeparators(QDir(incoming_).filePath(QString::fromLatin1(kCtUid) + ".dcm"));

    const auto store = storescu(port, {QStringLiteral("-xi")}, sent);
    EXPECT_EQ(store.exitCode, 0) << store.output.toStdString();
    EXPECT_EQ(incomingFiles(), QStringList{QString::fromLatin1(kCtUid) + ".dcm"});
    ASSERT_TRUE(test::waitUntil([&] { return announced_.size() == 1; }));
    EXPECT_EQ(announced_, QStringList{expectedPath});
    EXPECT_TRUE(logHas(QStringLiteral("stored ")));

    const QString dump = toolOutput(QStringLiteral("dcmdump"), {expectedPath});
    EXPECT_FALSE(dump.contains(QStringLiteral("W: "))) << dump.toStdString();
    EXPECT_FALSE(dump.contains(QStringLiteral("E: "))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("(0002,0010) UI =LittleEndianImplicit"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("(0002,0012) UI [2.25.1234.1]"))) << dump.toStdString();
    EXPECT_FALSE(dump.contains(QStringLiteral("(0002,0013)"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("(0002,0002) UI =CTImageStorage"))) << dump.toStdString();
    EXPECT_EQ(normalised(sent), normalised(expectedPath));

    // -xe proposes explicit little endian alone, and big endian with implicit: that one gets implicit
    QFile::remove(expectedPath);
    const auto explicitFirst = storescu(port, {QStringLiteral("-d"), QStringLiteral("-xe")}, sent);
    EXPECT_EQ(explicitFirst.exitCode, 0) << explicitFirst.output.toStdString();
    EXPECT_TRUE(explicitFirst.output.contains(QStringLiteral("Accepted Transfer Syntax: =LittleEndianImplicit")));
    EXPECT_FALSE(explicitFirst.output.contains(QStringLiteral("Accepted Transfer Syntax: =BigEndianExplicit")));
    EXPECT_EQ(normalised(sent), normalised(expectedPath));

    // a profile proposing explicit VR little endian alone, and one proposing explicit big endian alone
    const QString config = maker_.path(QStringLiteral("peer.cfg"));
    writeFile(config,
              "[[TransferSyntaxes]]\n"
              "[OnlyExplicitLE]\nTransferSyntax1 = LittleEndianExplicit\n"
              "[OnlyBigEndian]\nTransferSyntax1 = BigEndianExplicit\n"
              "[[PresentationContexts]]\n"
              "[CtExplicit]\nPresentationContext1 = CTImageStorage\\OnlyExplicitLE\n"
              "[CtBig]\nPresentationContext1 = CTImageStorage\\OnlyBigEndian\n"
              "[[Profiles]]\n"
              "[ExplicitOnly]\nPresentationContexts = CtExplicit\n"
              "[BigOnly]\nPresentationContexts = CtBig\n");
    QFile::remove(expectedPath);
    const auto explicitOnly = storescu(port, {QStringLiteral("-xf"), config, QStringLiteral("ExplicitOnly")}, sent);
    EXPECT_EQ(explicitOnly.exitCode, 0) << explicitOnly.output.toStdString();
    const QString explicitDump = toolOutput(QStringLiteral("dcmdump"), {expectedPath});
    EXPECT_TRUE(explicitDump.contains(QStringLiteral("(0002,0010) UI =LittleEndianExplicit")))
        << explicitDump.toStdString();
    EXPECT_FALSE(explicitDump.contains(QStringLiteral("W: "))) << explicitDump.toStdString();
    EXPECT_EQ(normalised(sent), normalised(expectedPath));

    QFile::remove(expectedPath);
    announced_.clear();
    const auto bigOnly = storescu(port, {QStringLiteral("-xf"), config, QStringLiteral("BigOnly")}, sent);
    EXPECT_NE(bigOnly.exitCode, 0);
    EXPECT_TRUE(bigOnly.output.contains(QStringLiteral("No Acceptable Presentation Contexts")))
        << bigOnly.output.toStdString();
    EXPECT_TRUE(logHas(QStringLiteral(": 0/1 contexts accepted")));
    EXPECT_TRUE(incomingFiles().isEmpty());
}

TEST_F(DicomScpTest, LargeObjectsRepeatsAndRefusals)
{
    DicomScpSettings s = settings();
    s.maxObjectBytes = 8 * 1024 * 1024;
    auto server = startServer(s);
    const int port = *server->boundPort();

    // over 1 MB in PDUs of 4096 bytes
    ASSERT_FALSE(maker_.make(ctDump(kCtUid, 512, 1100), pixelsFor(512 * 1100), {}, QStringLiteral("big.dcm")).isEmpty());
    const QString big = maker_.path(QStringLiteral("big.dcm"));
    const auto small = storescu(port, {QStringLiteral("--max-send-pdu"), QStringLiteral("4096")}, big);
    EXPECT_EQ(small.exitCode, 0) << small.output.toStdString();
    ASSERT_EQ(incomingFiles(), QStringList{QString::fromLatin1(kCtUid) + ".dcm"});
    const QString stored = QDir(incoming_).filePath(incomingFiles()[0]);
    EXPECT_GT(QFileInfo(stored).size(), 1024 * 1024);
    EXPECT_EQ(normalised(big), normalised(stored));

    // the same UID twice: one file, announced twice
    ASSERT_TRUE(test::waitUntil([&] { return announced_.size() == 1; }));
    announced_.clear();
    ASSERT_FALSE(maker_.make(ctDump(kCtUid), pixelsFor(16), {}, QStringLiteral("ct.dcm")).isEmpty());
    const auto twice =
        storescu(port, {QStringLiteral("--repeat"), QStringLiteral("2")}, maker_.path(QStringLiteral("ct.dcm")));
    EXPECT_EQ(twice.exitCode, 0) << twice.output.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return announced_.size() == 2; }));
    EXPECT_EQ(announced_[0], announced_[1]);
    EXPECT_EQ(incomingFiles(), QStringList{QString::fromLatin1(kCtUid) + ".dcm"});
    EXPECT_EQ(normalised(maker_.path(QStringLiteral("ct.dcm"))), normalised(stored));

    // a JPEG object: storescu finds no JPEG context and sends nothing
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(maker_.path(QStringLiteral("p.jpg")), "JPEG"));
    ASSERT_TRUE(runTool(QStringLiteral("img2dcm"),
                        {maker_.path(QStringLiteral("p.jpg")), maker_.path(QStringLiteral("j.dcm"))}));
    announced_.clear();
    const auto jpeg = storescu(port, {}, maker_.path(QStringLiteral("j.dcm")));
    EXPECT_NE(jpeg.exitCode, 0) << jpeg.output.toStdString();
    EXPECT_EQ(incomingFiles().size(), 1);

    // another service: its own response with 0x0211, nothing stored or announced
    const auto find =
        runPeer(QStringLiteral("findscu"),
                {QStringLiteral("-v"), QStringLiteral("-S"), QStringLiteral("-k"),
                 QStringLiteral("QueryRetrieveLevel=STUDY"), QStringLiteral("127.0.0.1"), QString::number(port)});
    EXPECT_TRUE(find.output.contains(QStringLiteral("Received Final Find Response (Unknown Status: 0x211)")))
        << find.output.toStdString();
    EXPECT_EQ(incomingFiles().size(), 1);
    test::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(announced_.isEmpty());
}

TEST_F(DicomScpTest, PortAlreadyTaken)
{
    const int port = freePort();
    QProcess storescp;
    QTemporaryDir out;
    storescp.start(QStringLiteral("storescp"), {QStringLiteral("-od"), out.path(), QString::number(port)});
    ASSERT_TRUE(storescp.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        return probe.waitForConnected(200);
    }));
    DicomScpSettings s = settings(port);
    s.listenAddress = QHostAddress(QHostAddress::AnyIPv4);
    DicomScpServer server(s, &clock_);
    EXPECT_FALSE(test::run(server.start()));
    EXPECT_FALSE(server.boundPort());
    EXPECT_TRUE(logHas(QStringLiteral("could not bind port %1: ").arg(port)));
    storescp.kill();
    storescp.waitForFinished();
}

TEST_F(DicomScpTest, AssociationLimit)
{
    auto server = startServer(settings());
    const int port = *server->boundPort();
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 8; ++i) {
        peers.push_back(std::make_unique<RawPeer>(port));
        ASSERT_TRUE(peers.back()->associate()) << i;
    }
    const auto rejected =
        runPeer(QStringLiteral("echoscu"), {QStringLiteral("-v"), QStringLiteral("127.0.0.1"), QString::number(port)});
    EXPECT_NE(rejected.exitCode, 0);
    EXPECT_TRUE(rejected.output.contains(QStringLiteral("Association Rejected"))) << rejected.output.toStdString();
    EXPECT_TRUE(rejected.output.contains(QStringLiteral("Rejected Transient"))) << rejected.output.toStdString();
    EXPECT_TRUE(rejected.output.contains(QStringLiteral("Reason: Local Limit Exceeded")))
        << rejected.output.toStdString();
    EXPECT_TRUE(logHas(QStringLiteral("rejected: 8 associations already open")));

    // the raw RJ bytes of a ninth raw peer
    RawPeer ninth(port);
    ninth.send(associateRq());
    ASSERT_TRUE(ninth.waitFor(10));
    EXPECT_EQ(ninth.take().toHex(), QByteArray("03000000000400020302"));
    EXPECT_TRUE(ninth.waitClosed());

    for (auto &peer : peers) {
        peer->send(pData(pdv(1, 3, echoCommand(9))));
        ASSERT_TRUE(peer->waitFor(12));
        EXPECT_TRUE(peer->take().startsWith(QByteArray::fromHex("0400")));
    }
    peers[0]->send(pduOf(5, QByteArray(4, '\0')));
    ASSERT_TRUE(peers[0]->waitClosed());
    const auto after = runPeer(QStringLiteral("echoscu"), {QStringLiteral("127.0.0.1"), QString::number(port)});
    EXPECT_EQ(after.exitCode, 0) << after.output.toStdString();
}

TEST_F(DicomScpTest, BadInputAbortsOneConnection)
{
    auto server = startServer(settings());
    const int port = *server->boundPort();
    ASSERT_FALSE(maker_.make(ctDump(kCtUid), pixelsFor(16), {}, QStringLiteral("ct.dcm")).isEmpty());
    const QByteArray abort = QByteArray::fromHex("07000000000400000200");
    const QByteArray noField = commandElement(0x0110, le16s({1}));
    const QByteArray overrun = commandElement(0x0100, le16s({1})) + le16s({0, 0x1000}) + le32(99) + "1.2";
    const QByteArray itemOverrun = pduOf(1, associateRq().mid(6) + QByteArray::fromHex("20000100"));
    struct Row {
        const char *name;
        bool associateFirst;
        QByteArray bytes;
        QString logLine;
    } rows[] = {
        {"67-byte A-ASSOCIATE-RQ", false, pduOf(1, QByteArray(67, '\0')),
         QStringLiteral("aborting: DicomProtocolException: A-ASSOCIATE-RQ too short")},
        {"PDU type 3", false, pduOf(3, QByteArray(4, '\0')),
         QStringLiteral("aborting: DicomProtocolException: unexpected PDU type 3")},
        {"A-ASSOCIATE-RQ item overrun", false, itemOverrun,
         QStringLiteral("aborting: DicomProtocolException: item 0x20 overruns the PDU")},
        {"P-DATA-TF before an association", false, pData(pdv(1, 3, echoCommand(1))),
         QStringLiteral("aborting: DicomProtocolException: P-DATA-TF before an association")},
        {"PDV overrun", true, pData(be32(40) + QByteArray::fromHex("0103") + "abcd"),
         QStringLiteral("aborting: DicomProtocolException: PDV length 40 overruns the PDU")},
        {"command without CommandField", true, pData(pdv(1, 3, noField)),
         QStringLiteral("aborting: DicomProtocolException: command set has no CommandField (0000,0100)")},
        {"command element overrun", true, pData(pdv(1, 3, overrun)),
         QStringLiteral("aborting: DicomProtocolException: command element (0,4096) overruns")},
        {"PDV on a rejected context", true, pData(pdv(5, 3, echoCommand(1))),
         QStringLiteral("aborting: DicomProtocolException: PDV on presentation context 5, which was not accepted")},
        {"PDV on a context never proposed", true, pData(pdv(9, 3, echoCommand(1))),
         QStringLiteral("PDV on presentation context 9, which was not accepted")},
        {"PDU over the PDU bound", true, QByteArray::fromHex("04 00 ff ff ff f0 00 00"),
         QStringLiteral("PDU of 4294967286 bytes over the limit of 4194304 bytes: association aborted")},
        {"object over the object bound", true,
         pData(pdv(3, 3, storeCommand(1, "1.2.3.4"))) + pData(pdv(3, 0, QByteArray(300000, 'a')))
             + pData(pdv(3, 0, QByteArray(300000, 'b'))),
         QStringLiteral("object over the limit of 524288 bytes: association aborted")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppLogger::resetForTests();
        RawPeer peer(port);
        ASSERT_TRUE(peer.connected());
        if (row.associateFirst) {
            ASSERT_TRUE(peer.associate());
        }
        peer.send(row.bytes);
        ASSERT_TRUE(peer.waitClosed());
        EXPECT_EQ(peer.take().toHex(), abort.toHex());
        EXPECT_EQ(logCount(row.logLine), 1) << AppLogger::recentLines().join(u'\n').toStdString();
        EXPECT_TRUE(incomingFiles().isEmpty()) << incomingFiles().join(u' ').toStdString();
        const auto follow = storescu(port, {}, maker_.path(QStringLiteral("ct.dcm")));
        EXPECT_EQ(follow.exitCode, 0) << follow.output.toStdString();
        EXPECT_EQ(incomingFiles().size(), 1);
        for (const QString &f : incomingFiles())
            QFile::remove(QDir(incoming_).filePath(f));
    }
}

TEST_F(DicomScpTest, SilentAndStalledPeersTimeOutOnTheClock)
{
    auto server = startServer(settings());
    const int port = *server->boundPort();
    const QByteArray abort = QByteArray::fromHex("07000000000400000200");

    RawPeer silent(port);
    ASSERT_TRUE(test::waitUntil([&] { return clock_.pendingSleeps() == 1; }));
    clock_.advance(29s);
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(silent.socket().state(), QAbstractSocket::ConnectedState);
    clock_.advance(1s);
    ASSERT_TRUE(silent.waitClosed());
    EXPECT_EQ(silent.take().toHex(), abort.toHex());
    EXPECT_EQ(logCount(QStringLiteral("no association request within 30 s: connection aborted")), 1);

    RawPeer stalled(port);
    ASSERT_TRUE(stalled.associate());
    stalled.send(pData(pdv(3, 3, storeCommand(1, "1.2.3.5"))) + pData(pdv(3, 0, QByteArray(1000, 'a'))));
    ASSERT_TRUE(test::waitUntil([&] { return incomingFiles() == QStringList{QStringLiteral("1.2.3.5.dcm.part")}; }));
    clock_.advance(299s);
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(stalled.socket().state(), QAbstractSocket::ConnectedState);
    clock_.advance(1s);
    ASSERT_TRUE(stalled.waitClosed());
    EXPECT_EQ(stalled.take().toHex(), abort.toHex());
    EXPECT_EQ(logCount(QStringLiteral("no data for 300 s: association aborted")), 1);
    EXPECT_TRUE(incomingFiles().isEmpty());

    // the peer's own close mid-object
    RawPeer quitter(port);
    ASSERT_TRUE(quitter.associate());
    quitter.send(pData(pdv(3, 3, storeCommand(1, "1.2.3.6"))) + pData(pdv(3, 0, QByteArray(1000, 'a'))));
    ASSERT_TRUE(test::waitUntil([&] { return !incomingFiles().isEmpty(); }));
    quitter.close();
    ASSERT_TRUE(test::waitUntil([&] { return incomingFiles().isEmpty(); }));

    const auto follow = runPeer(QStringLiteral("echoscu"), {QStringLiteral("127.0.0.1"), QString::number(port)});
    EXPECT_EQ(follow.exitCode, 0);
}

TEST_F(DicomScpTest, WireBytes)
{
    auto server = startServer(settings());
    const int port = *server->boundPort();

    RawPeer peer(port);
    peer.send(associateRq("ANY TITLE\nX", "CALLED"));
    ASSERT_TRUE(peer.waitFor(6));
    test::waitUntil([&] { return peer.received().size() >= 6 + 0xdd; }, 2000);
    const QByteArray expectedAc = QByteArray::fromHex("020000000000") + QByteArray::fromHex("00010000")
        + QByteArray("CALLED          ") + QByteArray("ANY TITLE\nX     ") + QByteArray(32, '\0')
        + QByteArray::fromHex("10000016") + QByteArray("1.2.840.10008.3.1.1.1", 22)
        + QByteArray::fromHex("2100001a"
                              "01000000"
                              "40000012")
        + QByteArray("1.2.840.10008.1.2", 18)
        + QByteArray::fromHex("2100001a"
                              "03000000"
                              "40000012")
        + QByteArray("1.2.840.10008.1.2", 18)
        + QByteArray::fromHex("2100001a"
                              "05000400"
                              "40000012")
        + QByteArray("1.2.840.10008.1.2", 18)
        + QByteArray::fromHex("50000026"
                              "51000004"
                              "00004000"
                              "5200000c")
        + QByteArray("2.25.1234.1", 12).left(11) + QByteArray(1, '\0') + QByteArray::fromHex("5500000a")
        + QByteArray("HALVARO_1", 10);
    QByteArray ac = peer.take();
    ASSERT_GE(ac.size(), 6);
    QByteArray expected = expectedAc;
    const quint32 bodyLength = quint32(expected.size() - 6);
    expected.replace(2, 4, be32(bodyLength));
    EXPECT_EQ(ac.toHex(), expected.toHex());
    EXPECT_TRUE(logHas(QStringLiteral("association from ANY TITLE\\x0aX → CALLED: 2/3 contexts accepted")));

    // C-ECHO without its class, in two PDUs of one chunk
    peer.send(pData(pdv(1, 3, echoCommand(7, false))) + pData(pdv(1, 3, echoCommand(8))));
    ASSERT_TRUE(peer.waitFor(2 * 88));
    const QByteArray rspRest = commandElement(0x0002, QByteArray("1.2.840.10008.1.1", 18))
        + commandElement(0x0100, le16s({0x8030})) + commandElement(0x0120, le16s({7}))
        + commandElement(0x0800, le16s({0x0101})) + commandElement(0x0900, le16s({0}));
    const QByteArray rsp = commandElement(0x0000, le32(quint32(rspRest.size()))) + rspRest;
    const QByteArray first = QByteArray::fromHex("04000000") + be16(int(rsp.size() + 6)) + be32(quint32(rsp.size() + 2))
        + QByteArray::fromHex("0103") + rsp;
    const QByteArray all = peer.take();
    EXPECT_EQ(all.left(first.size()).toHex(), first.toHex());
    EXPECT_EQ(all.size(), 2 * first.size());

    // a C-STORE without an instance UID, one PDU over three chunks
    const QByteArray store = pData(pdv(3, 3, storeCommand(3, QByteArray()))) + pData(pdv(3, 2, smallDataSet()));
    peer.send(store.left(5));
    test::waitUntil([] { return false; }, 30);
    peer.send(store.mid(5, 40));
    test::waitUntil([] { return false; }, 30);
    peer.send(store.mid(45));
    ASSERT_TRUE(peer.waitFor(12));
    test::waitUntil([&] { return peer.received().size() >= 6 + quint8(peer.received()[5]); }, 2000);
    const QByteArray storeRsp = peer.take();
    EXPECT_FALSE(storeRsp.contains(QByteArray::fromHex("00000010")));
    EXPECT_TRUE(storeRsp.contains(commandElement(0x0900, le16s({0}))));
    EXPECT_TRUE(storeRsp.contains(commandElement(0x0002, QByteArray("1.2.840.10008.5.1.4.1.1.2", 26))));
    const QStringList files = incomingFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(kConfiguredUid + u'.')) << files[0].toStdString();
    EXPECT_LT(files[0].size() - 4, 64);
    const QByteArray written = readFile(QDir(incoming_).filePath(files[0]));
    EXPECT_TRUE(written.endsWith(smallDataSet()));
    EXPECT_EQ(normalised(QDir(incoming_).filePath(files[0])).size() > 0, true);

    // release: the 10-byte answer, then the close
    peer.send(pduOf(5, QByteArray(4, '\0')));
    ASSERT_TRUE(peer.waitClosed());
    EXPECT_EQ(peer.take().toHex(), QByteArray("06000000000400000000"));
}

TEST_F(DicomScpTest, UnwritableFolderAnswersOutOfResources)
{
    auto server = startServer(settings());
    const int port = *server->boundPort();
    // the folder is gone and a file stands in its place: nothing can be created there, whatever the rights
    ASSERT_TRUE(QDir(incoming_).removeRecursively());
    writeFile(incoming_, "not a folder");
    RawPeer peer(port);
    ASSERT_TRUE(peer.associate());
    peer.send(pData(pdv(3, 3, storeCommand(4, "1.2.3.7"))) + pData(pdv(3, 2, smallDataSet())));
    ASSERT_TRUE(peer.waitFor(12));
    test::waitUntil([&] { return peer.received().size() >= 6 + quint8(peer.received()[5]); }, 2000);
    EXPECT_TRUE(peer.take().contains(commandElement(0x0900, le16s({0xA700}))));
    bool errorLevel = false;
    for (const QString &entry : AppLogger::recentLines())
        errorLevel = errorLevel
            || (entry.contains(QStringLiteral("store failed: "))
                && entry.contains(QStringLiteral("ERROR [ORVIK/DicomScp]")));
    EXPECT_TRUE(errorLevel) << AppLogger::recentLines().join(u'\n').toStdString();
    peer.send(pData(pdv(1, 3, echoCommand(5))));
    ASSERT_TRUE(peer.waitFor(12));
    EXPECT_EQ(peer.socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(announced_.isEmpty());
}

TEST_F(DicomScpTest, ReceiverLife)
{
    const int port = freePort();
    auto server = startServer(settings(port));
    EXPECT_TRUE(test::run(server->start())); // already listening
    EXPECT_EQ(server->boundPort(), port);

    // connect and close at once: nothing stored, nothing logged
    AppLogger::resetForTests();
    {
        RawPeer quick(port);
        ASSERT_TRUE(quick.connected());
        quick.close();
        quick.waitClosed();
    }
    test::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(AppLogger::recentLines().isEmpty()) << AppLogger::recentLines().join(u'\n').toStdString();

    // a transfer open across stop and start still completes and is announced
    RawPeer open(port);
    ASSERT_TRUE(open.associate());
    open.send(pData(pdv(3, 3, storeCommand(1, "1.2.3.8"))) + pData(pdv(3, 0, smallDataSet(100))));
    test::run(server->stop());
    EXPECT_FALSE(server->boundPort());
    EXPECT_TRUE(test::run(server->start()));
    EXPECT_EQ(server->boundPort(), port);
    open.send(pData(pdv(3, 2, QByteArray(10, 'z'))));
    ASSERT_TRUE(test::waitUntil([&] { return announced_.size() == 1; }));
    EXPECT_TRUE(announced_[0].endsWith(QStringLiteral("1.2.3.8.dcm")));
    open.take();

    // after dispose: written, not announced
    test::run(server->dispose());
    open.send(pData(pdv(3, 3, storeCommand(2, "1.2.3.9"))) + pData(pdv(3, 2, smallDataSet())));
    ASSERT_TRUE(test::waitUntil([&] { return incomingFiles().contains(QStringLiteral("1.2.3.9.dcm")); }));
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(announced_.size(), 1);

    const QStringList addresses = test::run(localLanAddresses());
    for (const QString &a : addresses) {
        const QHostAddress address(a);
        EXPECT_FALSE(address.isLoopback()) << a.toStdString();
        EXPECT_FALSE(address.isLinkLocal()) << a.toStdString();
    }
}

TEST_F(DicomScpTest, SettingsFromPreferences)
{
    auto prefs = PreferencesStore::inMemory();
    const DicomScpSettings defaults = DicomScpSettings::fromPreferences(prefs, incoming_);
    EXPECT_EQ(defaults.aeTitle, QStringLiteral("ORVIK_SCP"));
    EXPECT_EQ(defaults.port, 11112);
    EXPECT_EQ(defaults.listenAddress, QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_EQ(defaults.maxPduBytes, 4 * 1024 * 1024);
    EXPECT_EQ(defaults.maxObjectBytes, 2LL * 1024 * 1024 * 1024);
    EXPECT_EQ(defaults.maxAssociations, 8);
    EXPECT_EQ(defaults.requestTimeout, 30s);
    EXPECT_EQ(defaults.idleTimeout, 300s);
    EXPECT_EQ(defaults.implementationClassUid, QStringLiteral("2.25.70366172032558301871335848813155140800.1"));

    prefs->setString(QStringLiteral("radiograph_dicom_ae"), QStringLiteral("CLINIC"));
    prefs->setInt(QStringLiteral("radiograph_dicom_port"), 4242);
    prefs->setString(DicomScpSettings::kListenAddress, QStringLiteral("192.168.1.20"));
    prefs->setInt(DicomScpSettings::kMaxAssociations, 2);
    prefs->setInt(DicomScpSettings::kIdleTimeoutSeconds, -5);
    const DicomScpSettings chosen = DicomScpSettings::fromPreferences(prefs, incoming_);
    EXPECT_EQ(chosen.aeTitle, QStringLiteral("CLINIC"));
    EXPECT_EQ(chosen.port, 4242);
    EXPECT_EQ(chosen.listenAddress, QHostAddress(QStringLiteral("192.168.1.20")));
    EXPECT_EQ(chosen.maxAssociations, 2);
    EXPECT_EQ(chosen.idleTimeout, 300s);
    prefs->setString(DicomScpSettings::kListenAddress, QStringLiteral("not an address"));
    EXPECT_EQ(DicomScpSettings::fromPreferences(prefs, incoming_).listenAddress, QHostAddress(QHostAddress::AnyIPv4));
}
