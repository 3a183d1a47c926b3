#include "report/TemplateChoice.h"

#include <QDir>
#include <QFileInfo>

namespace report {

QString templateLanguageCode(const std::optional<QString>& selectedCaption)
{
    if (!selectedCaption)
        return QStringLiteral("de");
    QString code = selectedCaption->left(2);
    for (QChar& c : code)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return code;
}

TemplateChoice::TemplateChoice(QString folder, std::function<void(const QString&)> log)
    : m_folder(std::move(folder)), m_log(std::move(log))
{
}

QString TemplateChoice::fileNameFor(const QString& code)
{
    return QStringLiteral("devo_") + code + QStringLiteral(".lrf");
}

QString TemplateChoice::choose(const QString& code) const
{
    if (m_log)
        m_log(QStringLiteral("SP:") + code);
    const QDir dir(m_folder);
    // The code comes from a file name found on disk; one that could name a file
    // outside the template folder is not looked for.
    const bool plainName = !code.contains(QLatin1Char('/')) && !code.contains(QLatin1Char('\\')) &&
                           !code.contains(QLatin1Char(':'));
    if (plainName) {
        const QString own = dir.filePath(fileNameFor(code));
        if (QFileInfo(own).isFile())
            return own;
    }
    return dir.filePath(fileNameFor(QStringLiteral("de")));
}

} // namespace report
