#include <QtTest>

#include "EventLog.h"
#include "device/CommandFrames.h"

// The frame catalogue: every frame the program sends, byte for byte.
class TestCommandFrames : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void clearQueueMarker_data();
    void clearQueueMarker();
};

void TestCommandFrames::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("expected");

    using namespace CommandFrames;
    QTest::newRow("host online") << hostOnline() << "BA A4 B0 00 00 11 00";
    QTest::newRow("host offline") << hostOffline() << "BA A4 B0 00 00 FF 00";
    QTest::newRow("link lost reads as pen off line, model 0") << linkLost() << "BA A4 B0 00 00 FF 00";
    QTest::newRow("leave bluetooth") << leaveBluetooth() << "BA A4 BB 00 00 00 00";
    QTest::newRow("match code 92") << matchCode92() << "BA A4 92 00 00 00 00";
    QTest::newRow("match code 91") << matchCode91() << "BA A4 91 00 00 00 00";
    QTest::newRow("vibrate") << vibrate() << "BA A4 B2 00 00 01 00";
    QTest::newRow("annotation on") << annotationOn() << "BA A4 B6 00 00 01 00";

    QTest::newRow("mouse speed 4") << mouseSpeed(4) << "BA A4 B8 00 00 04 00";
    QTest::newRow("mouse speed 260 keeps the low byte") << mouseSpeed(260) << "BA A4 B8 00 00 04 00";
    QTest::newRow("mouse speed 255") << mouseSpeed(255) << "BA A4 B8 00 00 FF 00";
    QTest::newRow("mouse speed 256") << mouseSpeed(256) << "BA A4 B8 00 00 00 00";
    QTest::newRow("mouse speed -1") << mouseSpeed(-1) << "BA A4 B8 00 00 FF 00";

    QTest::newRow("key mapping 0 5 2 6") << keyMapping(0, 5, 2, 6) << "BA A4 B9 01 20 04 00";
    QTest::newRow("key mapping 1 3 4 0") << keyMapping(1, 3, 4, 0) << "BA A4 B9 02 08 10 01";
    QTest::newRow("key mapping outside 0..5 sends 0") << keyMapping(-1, 6, 31, 32) << "BA A4 B9 00 00 00 00";
    QTest::newRow("key mapping large index") << keyMapping(0x7FFFFFFF, 0, 0, 0) << "BA A4 B9 00 01 01 01";
}

void TestCommandFrames::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, expected);
    QCOMPARE(EventLog::hex(frame), expected);
    QCOMPARE(frame.size(), CommandFrames::FrameLength);
}

void TestCommandFrames::clearQueueMarker_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("isMarker");

    QTest::newRow("the marker") << CommandFrames::clearQueueMarker() << true;
    QTest::newRow("marker text") << QByteArray("CLEARQUEUE\r\n") << true;
    QTest::newRow("marker with more after it") << QByteArray("CLEARQUEUE\r\nxyz") << true;
    QTest::newRow("without line end") << QByteArray("CLEARQUEUE") << false;
    QTest::newRow("lower case") << QByteArray("clearqueue\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("a frame") << CommandFrames::mouseSpeed(3) << false;
}

void TestCommandFrames::clearQueueMarker()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, isMarker);
    QCOMPARE(CommandFrames::isClearQueueMarker(data), isMarker);
}

QTEST_GUILESS_MAIN(TestCommandFrames)
#include "TestCommandFrames.moc"
