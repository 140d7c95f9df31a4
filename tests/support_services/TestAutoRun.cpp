// Start with login: the autostart entry's file and its Exec line, read back the way a
// desktop's launcher reads it.
#include "platform/AutostartEntry.h"
#include "platform/DesktopEntryExec.h"
#include "support/SystemUtilities.h"
#include "tests/settings/TestHomeGuard.h"

#include <QDir>
#include <QtTest>

namespace {

// A launcher's reading of a string value: the escapes undone. Null when the value breaks
// the rules (an unknown escape, a backslash at the end).
QString parseString(const QString& value)
{
    QString text = QStringLiteral(""); // empty, not null
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\')) {
            text += value[i];
            continue;
        }
        if (++i == value.size())
            return {};
        switch (value[i].unicode()) {
        case 's': text += QLatin1Char(' '); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case '\\': text += QLatin1Char('\\'); break;
        default: return {};
        }
    }
    return text;
}

// A launcher's reading of an Exec value: undo the string escapes, split into arguments
// by the quoting rules, then turn "%%" back into "%". Empty list when the value breaks
// the rules (an unknown escape or an open quote).
QStringList parseExec(const QString& value)
{
    const QString exec = parseString(value);
    if (exec.isNull())
        return {};

    QStringList words;
    QString word;
    bool inWord = false;
    bool inQuotes = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\')) {
                if (++i == exec.size())
                    return {};
                const QChar next = exec[i];
                if (!QStringLiteral("\"`$\\").contains(next))
                    return {};
                word += next;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char(' ')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('"')) {
            inQuotes = inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inQuotes)
        return {};
    if (inWord)
        words << word;
    for (QString& w : words)
        w.replace(QLatin1String("%%"), QLatin1String("%"));
    return words;
}

// Key/value lines of a desktop entry file, with the group header kept as a line.
QStringList entryLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The value of the entry's KEY, null when it has none.
QString valueOf(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

QString execOf(const QStringList& lines) { return valueOf(lines, QStringLiteral("Exec")); }

QString entryPath()
{
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("autostart/VornApp.desktop"));
}

} // namespace

class TestAutoRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void execValueReadsBackAsTheArguments_data();
    void execValueReadsBackAsTheArguments();
    void execValueSpelling_data();
    void execValueSpelling();
    void onWritesTheEntry();
    void onTwiceLeavesOneEntry();
    void offRemovesTheEntry();
    void offWithoutAnEntryDoesNothing();
    void unwritableLocationFailsQuietly();
};

void TestAutoRun::initTestCase() { REQUIRE_OWN_TEST_HOME(); }

// No autostart directory at all, as in a fresh account.
void TestAutoRun::init()
{
    const QString dir = QFileInfo(entryPath()).absolutePath();
    if (QFileInfo(dir).isFile())
        QFile::remove(dir);
    QFile::remove(entryPath());
    QDir().rmdir(dir);
    QVERIFY(!QFileInfo::exists(dir));
}

void TestAutoRun::cleanupTestCase() { init(); }

void TestAutoRun::execValueReadsBackAsTheArguments_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    const QStringList autorun { QStringLiteral("-autorun") };
    const struct
    {
        const char* name;
        const char* program;
    } paths[] = {
        { "plain", "/usr/bin/vornapp" },
        { "spaces", "/opt/Vorn App/my  bin/vornapp" },
        { "double quotes", "/home/a\"b\"/vornapp" },
        { "dollar", "/home/$USER/${HOME}/vornapp" },
        { "backslashes", "/odd\\dir\\\\/vornapp\\" },
        { "backquotes", "/odd`id`/vornapp" },
        { "percent", "/100%/%f %u %%/vornapp" },
        { "single quote", "/it's/vornapp" },
        { "tab and newline", "/tab\there/new\nline/vornapp" },
        { "shell operators", "/a;b&c|d>e<f~g*h?i#j(k)/vornapp" },
        { "non-ascii", "/home/\xe7\x94\xa8\xe6\x88\xb7/vornapp" },
        { "everything at once", "/x \"$`\\%'/vornapp" },
    };
    for (const auto& row : paths)
        QTest::newRow(row.name) << QString::fromUtf8(row.program) << autorun;
    QTest::newRow("arguments that need quoting")
        << QStringLiteral("/usr/bin/vornapp")
        << QStringList { QStringLiteral("a b"), QString(), QStringLiteral("$x"), QStringLiteral("50%"),
                         QStringLiteral("back\\slash") };
}

void TestAutoRun::execValueReadsBackAsTheArguments()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const QString value = desktopEntryExecValue(program, arguments);
    QVERIFY2(!value.contains(QLatin1Char('\n')), qPrintable(value)); // one line in the file
    QCOMPARE(parseExec(value), QStringList { program } + arguments);
    // TryExec names the same program, unquoted.
    const QString tryExec = desktopEntryStringValue(program);
    QVERIFY2(!tryExec.contains(QLatin1Char('\n')), qPrintable(tryExec));
    QCOMPARE(parseString(tryExec), program);
}

// The exact forms, as the Desktop Entry rules spell them.
void TestAutoRun::execValueSpelling_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/vornapp") << QStringLiteral("\"/usr/bin/vornapp\" -autorun");
    QTest::newRow("space") << QStringLiteral("/opt/Vorn App/vornapp")
                           << QStringLiteral("\"/opt/Vorn App/vornapp\" -autorun");
    QTest::newRow("backslash takes four") << QStringLiteral("/a\\b") << QStringLiteral("\"/a\\\\\\\\b\" -autorun");
    QTest::newRow("dollar takes two") << QStringLiteral("/a$b") << QStringLiteral("\"/a\\\\$b\" -autorun");
    QTest::newRow("quote takes two") << QStringLiteral("/a\"b") << QStringLiteral("\"/a\\\\\"b\" -autorun");
    QTest::newRow("percent doubles") << QStringLiteral("/a%b") << QStringLiteral("\"/a%%b\" -autorun");
}

void TestAutoRun::execValueSpelling()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(desktopEntryExecValue(program, { QStringLiteral("-autorun") }), exec);
}

void TestAutoRun::onWritesTheEntry()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    QCOMPARE(autostartEntryPath(QStringLiteral("VornApp")), entryPath());

    setAutoRun(true);

    const QStringList lines = entryLines(entryPath());
    QVERIFY2(!lines.isEmpty(), qPrintable(entryPath()));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Name=VornApp")));
    QVERIFY(lines.contains(QStringLiteral("X-GNOME-Autostart-enabled=true")));
    QCOMPARE(parseExec(execOf(lines)),
             (QStringList { QCoreApplication::applicationFilePath(), QStringLiteral("-autorun") }));
    // A desktop starts the entry only while TryExec names an executable file: this
    // program now; nothing once it is uninstalled and the entry stays behind.
    const QString tryExec = parseString(valueOf(lines, QStringLiteral("TryExec")));
    QCOMPARE(tryExec, QCoreApplication::applicationFilePath());
    QVERIFY(QFileInfo(tryExec).isExecutable());
}

void TestAutoRun::onTwiceLeavesOneEntry()
{
    setAutoRun(true);
    const QStringList once = entryLines(entryPath());
    setAutoRun(true);
    const QStringList twice = entryLines(entryPath());
    QCOMPARE(twice, once);
    QCOMPARE(twice.filter(QRegularExpression(QStringLiteral("^Exec="))).size(), 1);
    QCOMPARE(QDir(QFileInfo(entryPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList { QStringLiteral("VornApp.desktop") });
}

void TestAutoRun::offRemovesTheEntry()
{
    setAutoRun(true);
    QVERIFY(QFileInfo::exists(entryPath()));
    setAutoRun(false);
    QVERIFY(!QFileInfo::exists(entryPath()));
    setAutoRun(false);
    QVERIFY(!QFileInfo::exists(entryPath()));
}

void TestAutoRun::offWithoutAnEntryDoesNothing()
{
    QVERIFY(!QFileInfo::exists(QFileInfo(entryPath()).absolutePath()));
    QVERIFY(removeAutostartEntry(QStringLiteral("VornApp")));
    setAutoRun(false);
    QVERIFY(!QFileInfo::exists(QFileInfo(entryPath()).absolutePath()));
}

// A file where the autostart directory belongs: nothing can be written, nothing breaks.
void TestAutoRun::unwritableLocationFailsQuietly()
{
    const QString autostartDir = QFileInfo(entryPath()).absolutePath();
    QFile blocker(autostartDir);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QVERIFY(!writeAutostartEntry(QStringLiteral("VornApp"), QStringLiteral("/usr/bin/vornapp"),
                                 { QStringLiteral("-autorun") }));
    setAutoRun(true);
    QVERIFY(QFileInfo(autostartDir).isFile());
}

QTEST_GUILESS_MAIN(TestAutoRun)
#include "TestAutoRun.moc"
