// Build-time tool: renders one pen model's user manual from the common HTML text into a PDF.
//
//   vorn_manualwriter --model 73420 --features receiver,timer --version 1.0.6.0
//                     --template manual.html --out 73420说明书.pdf
//   vorn_manualwriter --language en ... --template manual_en.html --out 73420-manual.pdf
// The language (zh unless told, or en) names the manual in its title and footer.
//
// Exits 1, writing nothing, when an argument is missing, the text cannot be read or its
// marks do not match (the message names the line).

#include "resources/CjkFontResource.h"
#include "resources/VornResources.h"
#include "resources/manuals/ManualTemplate.h"

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

namespace {

// The manual's name in its language; empty for a language there is no manual in.
QString manualTitle(const QString& language, const QString& model)
{
    if (language == QLatin1String("zh"))
        return QStringLiteral("沃恩数码翻页笔 %1 使用说明书").arg(model);
    if (language == QLatin1String("en"))
        return QStringLiteral("Vorn Digital Presenter %1 User Manual").arg(model);
    return QString();
}

int failWith(const QString& message)
{
    std::fprintf(stderr, "vorn_manualwriter: %s\n", qPrintable(message));
    return 1;
}

// The bundled CJK font, so that the manual's glyphs do not depend on the build machine.
QString manualFontFamily()
{
    vornInitResources();
    const int id = addResourceFont(QStringLiteral(":/FZLTHJW.TTF"));
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

// Lays the document out on the writer's pages and paints them, each with a footer line
// naming the manual and the page.
bool paintPages(QPdfWriter& pdf, QTextDocument& document, const QString& footer, const QString& family)
{
    const int dpi = pdf.resolution();
    const QRect body = pdf.pageLayout().paintRectPixels(dpi);
    const double footerHeight = 8.0 / 25.4 * dpi; // 8 mm under the text
    const QSizeF textSize(body.width(), body.height() - footerHeight);

    document.documentLayout()->setPaintDevice(&pdf);
    document.setDocumentMargin(0);
    document.setPageSize(textSize);
    const int pages = document.pageCount();

    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    QFont footerFont(family, 8);
    footerFont.setPointSizeF(8);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            pdf.newPage();
        painter.save();
        // The paint rectangle starts at (0, 0): the writer applies the page margins.
        painter.setClipRect(QRectF(QPointF(0, 0), textSize));
        painter.translate(0, -page * textSize.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(QPointF(0, page * textSize.height()), textSize);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        const double lineY = body.height() - footerHeight * 0.7;
        painter.setPen(QPen(QColor(0xc8, 0xd6, 0xee), dpi / 150.0));
        painter.drawLine(QPointF(0, lineY), QPointF(body.width(), lineY));
        painter.setFont(QFont(footerFont, &pdf));
        painter.setPen(QColor(0x66, 0x66, 0x66));
        const QRectF footerRect(0, lineY, body.width(), body.height() - lineY);
        painter.drawText(footerRect, Qt::AlignLeft | Qt::AlignVCenter, footer);
        painter.drawText(footerRect, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
    }
    return painter.end();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption modelOption(QStringLiteral("model"), QStringLiteral("pen model name"),
                                         QStringLiteral("name"));
    const QCommandLineOption featuresOption(QStringLiteral("features"), QStringLiteral("comma-separated features"),
                                            QStringLiteral("list"));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("application version"),
                                           QStringLiteral("text"));
    const QCommandLineOption templateOption(QStringLiteral("template"), QStringLiteral("the manual's HTML text"),
                                            QStringLiteral("file"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("PDF to write"), QStringLiteral("file"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("the text's language: zh or en"),
                                            QStringLiteral("code"), QStringLiteral("zh"));
    parser.addOptions({ modelOption, featuresOption, versionOption, templateOption, outOption, languageOption });
    parser.process(app);
    for (const QCommandLineOption& required : { modelOption, versionOption, templateOption, outOption })
        if (parser.value(required).isEmpty())
            return failWith(QStringLiteral("--%1 is required").arg(required.names().first()));

    const QString title = manualTitle(parser.value(languageOption), parser.value(modelOption));
    if (title.isEmpty())
        return failWith(QStringLiteral("no manual in the language \"%1\": zh or en").arg(parser.value(languageOption)));

    QFile source(parser.value(templateOption));
    if (!source.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("cannot read %1: %2").arg(source.fileName(), source.errorString()));
    const QString text = QString::fromUtf8(source.readAll());

    QSet<QString> features;
    for (const QString& feature : parser.value(featuresOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        features.insert(feature.trimmed());
    const QString model = parser.value(modelOption);
    const QString family = manualFontFamily();
    if (family.isEmpty())
        return failWith(QStringLiteral("the bundled font cannot be loaded"));
    const QHash<QString, QString> values = {
        { QStringLiteral("MODEL"), model.toHtmlEscaped() },
        { QStringLiteral("VERSION"), parser.value(versionOption).toHtmlEscaped() },
        { QStringLiteral("FONT"), family.toHtmlEscaped() },
    };
    const ManualTemplateResult expanded = expandManualTemplate(text, features, values);
    if (!expanded.error.isEmpty())
        return failWith(QStringLiteral("%1: %2").arg(source.fileName(), expanded.error));

    const QString outPath = parser.value(outOption);
    if (!QDir().mkpath(QFileInfo(outPath).absolutePath()))
        return failWith(QStringLiteral("cannot create the folder of %1").arg(outPath));
    // Written beside the target and renamed at the end: a failed run leaves no half PDF.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return failWith(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
    bool painted = false;
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("VornApp"));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 12),
                                      QPageLayout::Millimeter));
        QTextDocument document;
        QFont font(family);
        font.setPointSizeF(10.5);
        document.setDefaultFont(font);
        document.setHtml(expanded.html);
        painted = paintPages(pdf, document, title, family);
    }
    if (!painted) {
        out.cancelWriting();
        return failWith(QStringLiteral("cannot paint %1").arg(outPath));
    }
    if (!out.commit())
        return failWith(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
    return 0;
}
