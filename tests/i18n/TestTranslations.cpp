// The translation file against the sources: lupdate extracts every translatable text
// from the sources as the build's vorn_lupdate target does, into a copy of the committed
// file. A text the file lacks, an unfinished translation, a text the sources no longer
// have or a translation that drops a placeholder fails, naming the texts.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message
{
    QString context;
    QString source;
    QString translation;
    bool finished = true;
};

QList<Message> readTs(const QString& path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            message = Message { context, QString(), QString(), true };
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            message.finished = type.isEmpty();
            message.translation = xml.readElementText();
            if (message.translation.isEmpty())
                message.finished = false;
            messages.append(message);
        }
    }
    if (xml.hasError())
        messages.clear();
    return messages;
}

QString named(const Message& m) { return m.context + QStringLiteral(": \"") + m.source + QLatin1Char('"'); }

// The %1, %2 ... of a text, sorted.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%\\d"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    return found;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyTextTranslated_data();
    void everyTextTranslated();
};

void TestTranslations::everyTextTranslated_data()
{
    QTest::addColumn<QString>("committed");
    for (const QString& ts : QStringLiteral(VORN_TS_FILES).split(QLatin1Char(';')))
        QTest::newRow(qPrintable(ts.section(QLatin1Char('/'), -1))) << ts;
}

void TestTranslations::everyTextTranslated()
{
    QFETCH(QString, committed);
    const QList<Message> before = readTs(committed);
    QVERIFY2(!before.isEmpty(), qPrintable(committed + QStringLiteral(" is missing, empty or no translation file")));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
    QVERIFY(QFile::copy(committed, fresh));
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(VORN_SOURCE_DIR));
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments = QStringList { "-silent", "-locations", "none", "-no-obsolete", "-I", VORN_SOURCE_DIR }
        + QStringLiteral(VORN_TR_SOURCE_DIRS).split(QLatin1Char(';')) + QStringList { "-ts", fresh };
    lupdate.start(QStringLiteral(VORN_LUPDATE), arguments);
    QVERIFY(lupdate.waitForFinished(60000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());
    const QList<Message> after = readTs(fresh);
    QVERIFY(!after.isEmpty());

    QStringList untranslated, dropped, stale;
    QSet<QString> inSources;
    for (const Message& m : after) {
        inSources.insert(named(m));
        if (!m.finished)
            untranslated.append(named(m));
        else if (placeholders(m.source) != placeholders(m.translation))
            dropped.append(named(m) + QStringLiteral(" -> \"") + m.translation + QLatin1Char('"'));
    }
    for (const Message& m : before)
        if (!inSources.contains(named(m)))
            stale.append(named(m));
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("not translated (cmake --build build --target vorn_lupdate, "
                                       "then translate them in %1):\n  %2")
                            .arg(committed, untranslated.join(QStringLiteral("\n  ")))));
    QVERIFY2(dropped.isEmpty(),
             qPrintable(QStringLiteral("placeholders lost:\n  ") + dropped.join(QStringLiteral("\n  "))));
    QVERIFY2(stale.isEmpty(),
             qPrintable(QStringLiteral("no longer in the sources (vorn_lupdate drops them):\n  ")
                        + stale.join(QStringLiteral("\n  "))));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "TestTranslations.moc"
