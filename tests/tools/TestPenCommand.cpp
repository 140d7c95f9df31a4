// The command language of the virtual pen: what each command becomes, and what is refused.
#include "tools/vornpen/PenCommand.h"

#include <QtTest>

namespace {

std::vector<std::string> words(const QString& line) { return vornpen::splitWords(line.toStdString()); }

// "HEX|delay" per step.
QStringList steps(const vornpen::Command& c)
{
    QStringList out;
    for (const vornpen::ReportStep& s : c.steps)
        out << QString::fromStdString(vornpen::hexLine(s.report)) + "|" + QString::number(s.delayAfterMs);
    return out;
}

} // namespace

class TestPenCommand : public QObject
{
    Q_OBJECT

private slots:
    void reports_data();
    void reports();
    void rejected_data();
    void rejected();
    void controlCommands_data();
    void controlCommands();
    void deviceSets_data();
    void deviceSets();
};

void TestPenCommand::reports_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("send") << "send BA A4 F1 00 00 01 00" << QStringList { "BA A4 F1 00 00 01 00|0" };
    QTest::newRow("send lower case, one digit") << "send ba a4 f" << QStringList { "BA A4 0F|0" };
    QTest::newRow("send one byte") << "send 0" << QStringList { "00|0" };
    QTest::newRow("send 64 bytes") << "send" + QString(" 7E").repeated(64)
                                   << QStringList { "7E" + QString(" 7E").repeated(63) + "|0" };

    QTest::newRow("laser") << "press laser" << QStringList { "BA A4 F1 00 00 01 00|500", "BA A4 F1 00 00 00 00|0" };
    QTest::newRow("laser held") << "press laser --hold 1200"
                                << QStringList { "BA A4 F1 00 00 01 00|1200", "BA A4 F1 00 00 00 00|0" };
    QTest::newRow("laser tapped") << "press laser --hold 0"
                                  << QStringList { "BA A4 F1 00 00 01 00|0", "BA A4 F1 00 00 00 00|0" };
    QTest::newRow("click") << "press click" << QStringList { "BA A4 F5 00 00 00 00|0" };
    QTest::newRow("double") << "press double" << QStringList { "BA A4 F3 00 00 01 00|0" };
    QTest::newRow("page up") << "press pageup" << QStringList { "BA A4 F7 00 00 00 00|0" };
    QTest::newRow("page down") << "press pagedown" << QStringList { "BA A4 F8 00 00 00 00|0" };
    QTest::newRow("blank") << "press blank" << QStringList { "BA A4 B7 00 00 00 00|0" };
    QTest::newRow("mark click") << "press mark" << QStringList { "BA A4 F2 00 00 01 01|100", "BA A4 F2 00 00 01 00|0" };
    QTest::newRow("mark held") << "press mark --hold 800"
                               << QStringList { "BA A4 F2 00 00 01 02|800", "BA A4 F2 00 00 01 00|0" };
    QTest::newRow("erase click") << "press erase"
                                 << QStringList { "BA A4 F2 00 00 02 01|100", "BA A4 F2 00 00 02 00|0" };
    QTest::newRow("erase held") << "press erase --hold 60000"
                                << QStringList { "BA A4 F2 00 00 02 02|60000", "BA A4 F2 00 00 02 00|0" };

    QTest::newRow("online") << "online 2" << QStringList { "BA A4 B0 02 00 11 00|0" };
    QTest::newRow("online, leading zeros") << "online 007" << QStringList { "BA A4 B0 07 00 11 00|0" };
    QTest::newRow("offline") << "offline 4" << QStringList { "BA A4 B0 00 04 FF 00|0" };
    QTest::newRow("battery") << "battery 255" << QStringList { "BA A4 B1 00 00 FF 00|0" };
    QTest::newRow("battery empty") << "battery 0" << QStringList { "BA A4 B1 00 00 00 00|0" };
    QTest::newRow("aperture") << "aperture 1" << QStringList { "BA A4 F4 00 00 01 00|0" };
}

void TestPenCommand::reports()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    vornpen::Command c;
    std::string error;
    QVERIFY2(vornpen::parseCommand(words(line), &c, &error), error.c_str());
    QCOMPARE(int(c.kind), int(vornpen::Command::Reports));
    QCOMPARE(steps(c), expected);
    int total = 0;
    for (const QString& s : expected)
        total += s.section('|', 1).toInt();
    QCOMPARE(vornpen::commandDurationMs(c), total);
}

void TestPenCommand::rejected_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("says");

    QTest::newRow("nothing") << ""
                             << "no command";
    QTest::newRow("unknown") << "explode"
                             << "unknown command";
    QTest::newRow("run is not for the pen") << "run -- true"
                                            << "unknown command";
    QTest::newRow("send nothing") << "send"
                                  << "hex bytes";
    QTest::newRow("send not hex") << "send BA GG"
                                  << "'GG'";
    QTest::newRow("send three digits") << "send BA 123"
                                       << "'123'";
    QTest::newRow("send with prefix") << "send 0xBA"
                                      << "'0xBA'";
    QTest::newRow("send 65 bytes") << "send" + QString(" 00").repeated(65) << "64 bytes";
    QTest::newRow("press nothing") << "press"
                                   << "name a button";
    QTest::newRow("press unknown") << "press volume"
                                   << "unknown button";
    QTest::newRow("hold on a click") << "press click --hold 100"
                                     << "only for laser";
    QTest::newRow("hold on page down") << "press pagedown --hold 5"
                                       << "only for laser";
    QTest::newRow("hold without time") << "press laser --hold"
                                       << "milliseconds";
    QTest::newRow("hold not a number") << "press laser --hold soon"
                                       << "milliseconds";
    QTest::newRow("hold negative") << "press mark --hold -5"
                                   << "milliseconds";
    QTest::newRow("hold too long") << "press erase --hold 60001"
                                   << "milliseconds";
    QTest::newRow("hold twice") << "press laser --hold 10 --hold 20"
                                << "twice";
    QTest::newRow("press extra word") << "press mark now"
                                      << "unexpected";
    QTest::newRow("online without model") << "online"
                                          << "MODEL";
    QTest::newRow("online 256") << "online 256"
                                << "0 to 255";
    QTest::newRow("offline negative") << "offline -1"
                                      << "MODEL";
    QTest::newRow("online two models") << "online 1 2"
                                       << "MODEL";
    QTest::newRow("battery word") << "battery full"
                                  << "LEVEL";
    QTest::newRow("aperture 2") << "aperture 2"
                                << "0|1";
    QTest::newRow("plug nothing") << "plug"
                                  << "receiver or bluetooth";
    QTest::newRow("plug usb") << "plug usb"
                              << "receiver or bluetooth";
    QTest::newRow("unplug both words") << "unplug receiver bluetooth"
                                       << "receiver or bluetooth";
    QTest::newRow("frames option") << "frames --tail"
                                   << "unexpected";
    QTest::newRow("ack nothing") << "ack"
                                 << "on or off";
    QTest::newRow("ack yes") << "ack yes"
                             << "on or off";
    QTest::newRow("status argument") << "status now"
                                     << "no arguments";
}

void TestPenCommand::rejected()
{
    QFETCH(QString, line);
    QFETCH(QString, says);
    vornpen::Command c;
    std::string error;
    QVERIFY(!vornpen::parseCommand(words(line), &c, &error));
    const QString text = QString::fromStdString(error);
    QVERIFY2(text.contains(says), qPrintable(text));
    QVERIFY(!text.contains('\n'));
}

void TestPenCommand::controlCommands_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail"); // device, ack state or frames flags

    QTest::newRow("plug receiver") << "plug receiver" << int(vornpen::Command::Plug) << "receiver";
    QTest::newRow("unplug bluetooth") << "unplug bluetooth" << int(vornpen::Command::Unplug) << "bluetooth";
    QTest::newRow("ack off") << "ack off" << int(vornpen::Command::Ack) << "off";
    QTest::newRow("ack on") << "ack on" << int(vornpen::Command::Ack) << "on";
    QTest::newRow("frames") << "frames" << int(vornpen::Command::Frames) << "";
    QTest::newRow("frames all flags") << "frames --clear --verbose --follow" << int(vornpen::Command::Frames)
                                      << "follow clear verbose";
    QTest::newRow("status") << "status" << int(vornpen::Command::Status) << "";
}

void TestPenCommand::controlCommands()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, detail);
    vornpen::Command c;
    std::string error;
    QVERIFY2(vornpen::parseCommand(words(line), &c, &error), error.c_str());
    QCOMPARE(int(c.kind), kind);
    QVERIFY(c.steps.empty());
    QString seen;
    if (c.kind == vornpen::Command::Plug || c.kind == vornpen::Command::Unplug)
        seen = vornpen::deviceName(c.device);
    else if (c.kind == vornpen::Command::Ack)
        seen = c.ackOn ? "on" : "off";
    else if (c.kind == vornpen::Command::Frames)
        seen = QStringList { c.follow ? "follow" : "", c.clear ? "clear" : "", c.verbose ? "verbose" : "" }
                   .join(' ')
                   .simplified();
    QCOMPARE(seen, detail);
}

void TestPenCommand::deviceSets_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("receiver");
    QTest::addColumn<bool>("bluetooth");
    QTest::newRow("receiver") << "receiver" << true << true << false;
    QTest::newRow("bluetooth") << "bluetooth" << true << false << true;
    QTest::newRow("both") << "both" << true << true << true;
    QTest::newRow("none") << "none" << true << false << false;
    QTest::newRow("upper case") << "BOTH" << false << false << false;
    QTest::newRow("empty") << "" << false << false << false;
}

void TestPenCommand::deviceSets()
{
    QFETCH(QString, word);
    QFETCH(bool, valid);
    QFETCH(bool, receiver);
    QFETCH(bool, bluetooth);
    vornpen::DeviceSet set;
    QCOMPARE(vornpen::parseDeviceSet(word.toStdString(), &set), valid);
    if (!valid)
        return;
    QCOMPARE(set.receiver, receiver);
    QCOMPARE(set.bluetooth, bluetooth);
    QCOMPARE(QString(vornpen::deviceSetName(set)), word);
}

QTEST_GUILESS_MAIN(TestPenCommand)
#include "TestPenCommand.moc"
