#include "resources/manuals/ManualTemplate.h"

#include <QHash>
#include <QRegularExpression>

namespace {

const QRegularExpression& markPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("<!--\\s*(if\\s+([A-Za-z0-9_-]+)|else|endif)\\s*-->|\\{\\{([A-Za-z0-9_]+)\\}\\}"));
    return pattern;
}

int lineOf(const QString& text, int offset) { return text.leftRef(offset).count(QLatin1Char('\n')) + 1; }

} // namespace

ManualTemplateResult expandManualTemplate(const QString& text, const QSet<QString>& features,
                                          const QHash<QString, QString>& values)
{
    enum class Block { None, If, Else };
    Block block = Block::None;
    bool keeping = true; // inside the block: does the current part show?
    int blockStart = 0;
    QString out;
    int copied = 0;

    auto fail = [&](int offset, const QString& why) {
        return ManualTemplateResult { QString(), QStringLiteral("line %1: %2").arg(lineOf(text, offset)).arg(why) };
    };

    QRegularExpressionMatchIterator it = markPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (keeping)
            out += text.midRef(copied, m.capturedStart() - copied);
        copied = m.capturedEnd();

        if (!m.captured(3).isEmpty()) {
            const QString name = m.captured(3);
            if (!values.contains(name))
                return fail(m.capturedStart(), QStringLiteral("no value for {{%1}}").arg(name));
            if (keeping)
                out += values.value(name);
            continue;
        }
        const QString word = m.captured(1);
        if (word.startsWith(QLatin1String("if"))) {
            if (block != Block::None)
                return fail(m.capturedStart(),
                            QStringLiteral("\"if\" inside the block opened on line %1").arg(lineOf(text, blockStart)));
            block = Block::If;
            blockStart = m.capturedStart();
            keeping = features.contains(m.captured(2));
        } else if (word == QLatin1String("else")) {
            if (block != Block::If)
                return fail(m.capturedStart(), QStringLiteral("\"else\" without \"if\""));
            block = Block::Else;
            keeping = !keeping;
        } else {
            if (block == Block::None)
                return fail(m.capturedStart(), QStringLiteral("\"endif\" without \"if\""));
            block = Block::None;
            keeping = true;
        }
    }
    if (block != Block::None)
        return fail(blockStart, QStringLiteral("\"if\" without \"endif\""));
    out += text.midRef(copied);
    return ManualTemplateResult { out, QString() };
}
