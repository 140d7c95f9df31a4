// The user manuals: the text's model marks as the writer expands them (also malformed
// ones), the writer tool's outcome for bad input, and the four PDFs of the build, opened
// as PDFs: their header and end, their page tree and their title.

#include "resources/manuals/ManualTemplate.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <cctype>

namespace {

struct PdfFacts
{
    bool header = false; // starts with "%PDF-1."
    bool ending = false; // ends with "%%EOF"
    int pageObjects = 0; // objects of type /Page
    int pageCount = -1;  // the page tree's /Count
    QString title;
};

// The Info dictionary's title: a literal string, UTF-16 with a byte-order mark.
QString pdfTitle(const QByteArray& pdf)
{
    const int start = pdf.indexOf("/Title (");
    if (start < 0)
        return QString();
    QByteArray raw;
    for (int i = start + 8; i < pdf.size(); ++i) {
        const char c = pdf.at(i);
        if (c == '\\' && i + 1 < pdf.size()) {
            raw += pdf.at(++i);
            continue;
        }
        if (c == ')')
            break;
        raw += c;
    }
    if (!raw.startsWith("\xfe\xff"))
        return QString::fromLatin1(raw);
    return QTextCodec::codecForName("UTF-16BE")->toUnicode(raw.mid(2));
}

PdfFacts readPdf(const QString& path)
{
    PdfFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray pdf = file.readAll();
    facts.header = pdf.startsWith("%PDF-1.");
    facts.ending = pdf.trimmed().endsWith("%%EOF");
    // Whole-file patterns are kept off the binary streams: plain searches find the objects.
    const QByteArray pageType("/Type /Page");
    for (int at = pdf.indexOf(pageType); at >= 0; at = pdf.indexOf(pageType, at + 1)) {
        const char next = at + pageType.size() < pdf.size() ? pdf.at(at + pageType.size()) : ' ';
        if (!std::isalpha(static_cast<unsigned char>(next)))
            ++facts.pageObjects;
    }
    const int tree = pdf.indexOf("/Type /Pages");
    if (tree >= 0) {
        const QByteArray dictionary = pdf.mid(tree, pdf.indexOf(">>", tree) - tree);
        const QRegularExpressionMatch count =
            QRegularExpression(QStringLiteral("/Count\\s+(\\d+)")).match(QString::fromLatin1(dictionary));
        if (count.hasMatch())
            facts.pageCount = count.captured(1).toInt();
    }
    facts.title = pdfTitle(pdf);
    return facts;
}

// The build's manual of a model in a language, named as the home page looks for it.
QString manualPath(const QString& model, const QString& language)
{
    const QString name =
        language == QLatin1String("en") ? QStringLiteral("%1-manual.pdf") : QStringLiteral("%1说明书.pdf");
    return QDir(qEnvironmentVariable("VORN_BIN_DIR")).filePath(QStringLiteral("plugins/Help/") + name.arg(model));
}

struct Run
{
    int exitCode = -1;
    QString errors;
};

Run runWriter(const QStringList& arguments)
{
    QProcess writer;
    writer.start(QStringLiteral(VORN_MANUALWRITER), arguments);
    if (!writer.waitForFinished(60000))
        return Run();
    return Run { writer.exitStatus() == QProcess::NormalExit ? writer.exitCode() : -1,
                 QString::fromUtf8(writer.readAllStandardError()) };
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class TestManuals : public QObject
{
    Q_OBJECT

private slots:
    void expand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QString>("error");

        const QString both = QStringLiteral("a<!--if timer-->T<!--else-->N<!--endif-->b");
        QTest::newRow("feature on") << both << QStringList { "timer" } << "aTb"
                                    << "";
        QTest::newRow("feature off") << both << QStringList { "receiver" } << "aNb"
                                     << "";
        QTest::newRow("no else part") << "<!--if bluetooth-->B<!--endif-->." << QStringList {} << "."
                                      << "";
        QTest::newRow("spaces in marks") << "<!-- if timer -->T<!-- endif -->" << QStringList { "timer" } << "T"
                                         << "";
        QTest::newRow("values, also inside a dropped part")
            << "{{MODEL}}<!--if timer-->{{MODEL}}<!--endif-->" << QStringList {} << "73410"
            << "";
        QTest::newRow("plain comments stay") << "<!-- note -->x" << QStringList {} << "<!-- note -->x"
                                             << "";
        QTest::newRow("two blocks") << "<!--if a-->1<!--endif--><!--if b-->2<!--else-->3<!--endif-->"
                                    << QStringList { "a" } << "13"
                                    << "";
        QTest::newRow("nested if") << "\n<!--if a--><!--if b-->x<!--endif--><!--endif-->" << QStringList {} << ""
                                   << "line 2: \"if\" inside the block opened on line 2";
        QTest::newRow("else without if") << "x<!--else-->" << QStringList {} << ""
                                         << "line 1: \"else\" without \"if\"";
        QTest::newRow("second else") << "<!--if a-->1<!--else-->2<!--else-->3<!--endif-->" << QStringList {} << ""
                                     << "line 1: \"else\" without \"if\"";
        QTest::newRow("endif without if") << "\n\n<!--endif-->" << QStringList {} << ""
                                          << "line 3: \"endif\" without \"if\"";
        QTest::newRow("if without endif") << "x\n<!--if timer-->T" << QStringList { "timer" } << ""
                                          << "line 2: \"if\" without \"endif\"";
        QTest::newRow("unknown value") << "{{COLOUR}}" << QStringList {} << ""
                                       << "line 1: no value for {{COLOUR}}";
    }
    void expand()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, features);
        QFETCH(QString, expanded);
        QFETCH(QString, error);
        const QSet<QString> set(features.begin(), features.end());
        const ManualTemplateResult result =
            expandManualTemplate(text, set, { { QStringLiteral("MODEL"), QStringLiteral("73410") } });
        QCOMPARE(result.error, error);
        QCOMPARE(result.html, expanded);
    }

    // The real text, expanded for each kind of pen: what it says about connecting and the
    // timer follows the model.
    void manualText_data()
    {
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("never");

        const QString receiver = QStringLiteral("点击“对码”按钮");
        const QString bluetooth = QStringLiteral("选择 VORN-73420W 进行连接");
        const QString timer = QStringLiteral("剩余 5 分钟时翻页笔振动一次");
        const QString noTimer = QStringLiteral("没有振动功能");
        QTest::newRow("73410, 73410P") << QStringList { "receiver" } << QStringList { receiver, noTimer }
                                       << QStringList { bluetooth, timer };
        QTest::newRow("73420") << QStringList { "receiver", "timer" } << QStringList { receiver, timer }
                               << QStringList { bluetooth, noTimer };
        QTest::newRow("73420W") << QStringList { "bluetooth", "timer" } << QStringList { bluetooth, timer }
                                << QStringList { receiver, noTimer };
    }
    void manualText()
    {
        QFETCH(QStringList, features);
        QFETCH(QStringList, says);
        QFETCH(QStringList, never);
        QFile source(QStringLiteral(VORN_MANUAL_SOURCE));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QSet<QString> set(features.begin(), features.end());
        const ManualTemplateResult result =
            expandManualTemplate(QString::fromUtf8(source.readAll()), set,
                                 { { QStringLiteral("MODEL"), QStringLiteral("73420W") },
                                   { QStringLiteral("VERSION"), QStringLiteral("1.0.6.0") },
                                   { QStringLiteral("FONT"), QStringLiteral("any") } });
        QCOMPARE(result.error, QString());
        for (const QString& text : says)
            QVERIFY2(result.html.contains(text), qPrintable(text));
        for (const QString& text : never)
            QVERIFY2(!result.html.contains(text), qPrintable(text));
        for (const char* section : { "按键说明", "演示效果", "自定义按键", "配对与连接", "演讲计时器" })
            QVERIFY(result.html.contains(QString::fromUtf8(section)));
    }

    // The four manuals of the build in each language, where "使用说明书" looks for them.
    void builtManuals_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("pages"); // English takes more room than Chinese
        for (const char* model : { "73410", "73420", "73410P", "73420W" }) {
            QTest::addRow("%s", model) << model << "zh" << QStringLiteral("沃恩数码翻页笔 %1 使用说明书").arg(model)
                                       << 2;
            QTest::addRow("%s, English", model)
                << model << "en" << QStringLiteral("Vorn Digital Presenter %1 User Manual").arg(model) << 3;
        }
    }
    void builtManuals()
    {
        QFETCH(QString, model);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(int, pages);
        const PdfFacts pdf = readPdf(manualPath(model, language));
        QVERIFY2(pdf.header, qPrintable(manualPath(model, language)));
        QVERIFY(pdf.ending);
        QCOMPARE(pdf.pageCount, pages);
        QCOMPARE(pdf.pageObjects, pdf.pageCount);
        QCOMPARE(pdf.title, title);
    }

    // The writer on bad input: exit 1, a message naming the problem, no PDF written and an
    // earlier one left as it was.
    void writerRefusesBadInput_data()
    {
        QTest::addColumn<QByteArray>("text");   // the template; empty: no such file
        QTest::addColumn<QStringList>("drop");  // options left out
        QTest::addColumn<QStringList>("extra"); // options added
        QTest::addColumn<QString>("message");

        QTest::newRow("unclosed block") << QByteArray("<p>\n<!--if timer-->x</p>") << QStringList {} << QStringList {}
                                        << "line 2: \"if\" without \"endif\"";
        QTest::newRow("unknown value") << QByteArray("{{PRICE}}") << QStringList {} << QStringList {}
                                       << "no value for {{PRICE}}";
        QTest::newRow("no template file") << QByteArray() << QStringList {} << QStringList {} << "cannot read";
        QTest::newRow("no model") << QByteArray("<p>x</p>") << QStringList { "--model" } << QStringList {}
                                  << "--model is required";
        QTest::newRow("no output") << QByteArray("<p>x</p>") << QStringList { "--out" } << QStringList {}
                                   << "--out is required";
        QTest::newRow("no such language") << QByteArray("<p>x</p>") << QStringList {}
                                          << QStringList { "--language", "fr" } << "no manual in the language \"fr\"";
    }
    void writerRefusesBadInput()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, drop);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("manual.html"));
        if (!text.isEmpty())
            QVERIFY(writeText(source, text));
        const QString out = dir.filePath(QStringLiteral("Help/73410说明书.pdf"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Help"))));
        QVERIFY(writeText(out, "earlier"));

        QStringList arguments;
        const QList<QPair<QString, QString>> options = { { "--model", "73410" },
                                                         { "--features", "receiver" },
                                                         { "--version", "1.0.6.0" },
                                                         { "--template", source },
                                                         { "--out", out } };
        for (const auto& option : options)
            if (!drop.contains(option.first))
                arguments << option.first << option.second;
        arguments << extra;
        const Run run = runWriter(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        QFile earlier(out);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    // A small text of its own renders into a PDF in a folder made on the way.
    void writerMakesPdf()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("manual.html"));
        QVERIFY(writeText(source, "<h2>{{MODEL}}</h2><!--if timer--><p>计时器</p><!--endif-->"));
        const QString out = dir.filePath(QStringLiteral("a/b/73420W说明书.pdf"));
        const Run run = runWriter({ "--model", "73420W", "--features", "bluetooth,timer", "--version", "1.0.6.0",
                                    "--template", source, "--out", out });
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.errors.isEmpty());
        const PdfFacts pdf = readPdf(out);
        QVERIFY(pdf.header && pdf.ending);
        QCOMPARE(pdf.pageCount, 1);
        QCOMPARE(pdf.pageObjects, 1);
        QCOMPARE(pdf.title, QStringLiteral("沃恩数码翻页笔 73420W 使用说明书"));
    }
};

QTEST_MAIN(TestManuals)
#include "TestManuals.moc"
