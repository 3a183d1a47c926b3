#pragma once
// "Drucken" and "Report Setup": chooses the template of the selected language,
// loads it, and shows the report in the preview or the template in the designer.
#include "report/ReportEngine.h"
#include "report/ReportVariables.h"

#include <QObject>
#include <QString>
#include <functional>

class DiagnosticLog;
class QWidget;

class ReportController : public QObject {
    Q_OBJECT
public:
    struct Sources {
        // The language code of the report ("de" when no language is selected).
        std::function<QString()> languageCode;
        std::function<QString()> configFileName;
        std::function<QString()> programVersion;
    };

    ReportController(const config::Settings& settings, const config::EditingRules& rules, DiagnosticLog& log,
                     QWidget* window, Sources sources, QObject* parent = nullptr);

    void BtnDruckenClick();
    void BtnReportEditClick();

    // The folder of the templates; by default "reports" beside the program.
    void setTemplateFolder(const QString& folder) { m_folder = folder; }

    report::ReportEngine& engine() { return frReport1; }
    const report::ReportVariables& variables() const { return m_variables; }

private:
    void chooseAndLoadTemplate();

    DiagnosticLog& m_log;
    Sources m_sources;
    QString m_folder;
    report::ReportVariables m_variables;
    report::ReportEngine frReport1;
};
