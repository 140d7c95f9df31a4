#include "platform/DesktopEntryExec.h"

namespace {

bool needsQuoting(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (argument.isEmpty())
        return true;
    for (const QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

// Inside double quotes the characters " ` $ and \ take a backslash.
QString quoted(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace

QString desktopEntryStringValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString desktopEntryExecValue(const QString& program, const QStringList& arguments)
{
    QStringList words { quoted(program) };
    for (const QString& argument : arguments)
        words << (needsQuoting(argument) ? quoted(argument) : argument);
    // A literal percent sign would otherwise start a field code.
    QString exec = words.join(QLatin1Char(' '));
    exec.replace(QLatin1Char('%'), QLatin1String("%%"));
    // The key's value is a string, whose own escapes are undone before the quoting is
    // read, so every backslash from the quoting doubles again.
    return desktopEntryStringValue(exec);
}
