#pragma once
// The settings and their rules as the main window holds them, the report
// variables on top, and small helpers for template files.
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "report/ReportDocument.h"
#include "report/ReportVariables.h"

#include <QFile>
#include <QString>

struct ReportFixture {
    config::Settings settings;
    config::EditingRules rules{settings};
    QString fileName;
    QString version = QStringLiteral("1.0.0.1");
    report::ReportVariables variables{
        settings, rules, {[this] { return fileName; }, [this] { return version; }}};

    ReportFixture() { rules.updateRange(); }

    report::VariableCallback callback() const
    {
        return [this](const QString& name) { return variables.frReport1GetValue(name); };
    }
};

inline QString shippedTemplate(const QString& code)
{
    return QStringLiteral(KSD_REPORTS_DIR "/devo_") + code + QStringLiteral(".lrf");
}

// A template file of this program's format holding `html`.
inline QByteArray templateBytes(const QString& html)
{
    return QByteArrayLiteral("<!-- ksd-devo report template 1 -->\n") + html.toUtf8();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
