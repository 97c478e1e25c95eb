#include "data/datasources/local/twain/twain_worker_protocol.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

TEST(TwainWorkerProtocol, EncodesCommandsWithTheirKeysInOrder)
{
    WorkerCommand capture;
    capture.id = 7;
    capture.source = QString();
    capture.out = QStringLiteral("C:\\t\\capture.png");
    capture.timeoutMs = 180000;
    capture.showUi = false;
    WorkerCommand named = capture;
    named.source = QStringLiteral("Capteur é \"1\"");
    named.showUi = true;
    named.xfer = QStringLiteral("native");
    const std::pair<QByteArray, QByteArray> cases[] = {
        {encodeWorkerCommand(QStringLiteral("capture"), capture),
         R"({"cmd":"capture","id":7,"out":"C:\\t\\capture.png","timeoutMs":180000,"showUi":0})"},
        {encodeWorkerCommand(QStringLiteral("capture"), named),
         "{\"cmd\":\"capture\",\"id\":7,\"source\":\"Capteur \xC3\xA9 \\\"1\\\"\",\"out\":\"C:\\\\t\\\\capture.png\","
         "\"timeoutMs\":180000,\"showUi\":1,\"xfer\":\"native\"}"},
        {encodeWorkerCommand(QStringLiteral("cancel")), R"({"cmd":"cancel"})"},
        {encodeWorkerCommand(QStringLiteral("list"), WorkerCommand{1}), R"({"cmd":"list","id":1})"},
    };
    for (const auto &[encoded, expected] : cases)
        EXPECT_EQ(encoded, expected);
}

TEST(TwainWorkerProtocol, DecodesOnlyObjectsWithATextEvent)
{
    const auto pong = decodeWorkerEvent(QStringLiteral("  {\"event\":\"pong\",\"id\":2.0,\"dsm\":true}  \r"));
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->event, QStringLiteral("pong"));
    EXPECT_EQ(pong->id, 2);
    EXPECT_EQ(decodeWorkerEvent(QStringLiteral(R"({"event":"x","id":7.9})"))->id, 7);
    EXPECT_EQ(decodeWorkerEvent(QStringLiteral(R"({"event":"x","id":"7"})"))->id, std::nullopt);
    EXPECT_EQ(decodeWorkerEvent(QStringLiteral(R"({"event":"x","id":1e300})"))->id, std::nullopt);
    const QString none[] = {QStringLiteral(R"([{"event":"pong"}])"), QStringLiteral(R"({"event":""})"),
                            QStringLiteral(R"({"event":5})"), QStringLiteral(R"({"id":1})"),
                            QStringLiteral("not json"), QStringLiteral(R"({"event":"pong")"), QString(),
                            QStringLiteral("   ")};
    for (const auto &line : none)
        EXPECT_FALSE(decodeWorkerEvent(line)) << line.toStdString();
}

TEST(TwainWorkerProtocol, EventAccessorsReadTheirKindOrRefuseAnother)
{
    const auto e = decodeWorkerEvent(QStringLiteral(
        R"({"event":"captured","path":"a.png","width":1500,"height":1000.0,"bitDepth":16,"ok":1,"sources":["A",3,"B"],)"
        R"("details":[{"name":"A","version":"2.1","manufacturer":"Acme"},{"name":""},7,{"name":"B"}]})"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path(), QStringLiteral("a.png"));
    EXPECT_EQ(e->width(), 1500);
    EXPECT_EQ(e->height(), 1000);
    EXPECT_EQ(e->code(), std::nullopt);
    EXPECT_FALSE(e->ok()); // only the boolean true counts
    EXPECT_EQ(e->sources(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    const QList<TwainSourceDetail> details{{QStringLiteral("A"), QStringLiteral("2.1"), QStringLiteral("Acme")},
                                           {QStringLiteral("B"), QString(), QString()}};
    EXPECT_EQ(e->sourceDetails(), details);

    const auto bad = decodeWorkerEvent(QStringLiteral(R"({"event":"state","state":3,"width":"wide","details":[{"name":1}]})"));
    ASSERT_TRUE(bad);
    EXPECT_THROW(bad->state(), WorkerEventTypeError);
    EXPECT_THROW(bad->width(), WorkerEventTypeError);
    EXPECT_THROW(bad->sourceDetails(), WorkerEventTypeError);
    EXPECT_TRUE(bad->sources().isEmpty());
}

TEST(TwainWorkerProtocol, SourceLabelLeavesOutWhatIsUnknown)
{
    EXPECT_EQ((TwainSourceDetail{QStringLiteral("Scan 1"), QStringLiteral("2.1"), QStringLiteral("Acme")}.label()),
              QStringLiteral("Acme Scan 1 v2.1"));
    EXPECT_EQ((TwainSourceDetail{QStringLiteral("Scan 1"), QString(), QString()}.label()), QStringLiteral("Scan 1"));
    EXPECT_EQ((TwainSourceDetail{QStringLiteral("Scan 1"), QStringLiteral("3.2 (x64)"), QString()}.label()),
              QStringLiteral("Scan 1 v3.2 (x64)"));
}

} // namespace
