/*
 * Joins the settings to the report engine. The constructor routes the engine's variable lookups to
 * m_variables, and both buttons load the template anew before they show or design it, so a changed
 * language counts at the next click.
 */
#include "ReportController.h"

#include "DiagnosticLog.h"
#include "WindowPlacement.h"
#include "common/DataFolders.h"
#include "report/TemplateChoice.h"

// m_sources is declared before m_variables, so the moved functions are in place when m_variables
// is built from them; the parameter is moved from by then.
ReportController::ReportController(const config::Settings& settings, const config::EditingRules& rules,
                                   DiagnosticLog& log, QWidget* window, Sources sources, QObject* parent)
    : QObject(parent), m_log(log), m_sources(std::move(sources)),
      m_folder(datafolders::programDataFolder(QStringLiteral("reports"))),
      m_variables(settings, rules, {m_sources.configFileName, m_sources.programVersion}), frReport1(window)
{
    frReport1.setVariableCallback(
        [this](const QString& name) { return m_variables.frReport1GetValue(name); });
    frReport1.setVariableNames(report::ReportVariables::names());
    frReport1.setBeforeShow(
        [](QWidget& shown, QWidget& openedFrom) { placement::fitOver(shown, openedFrom); });
}

void ReportController::chooseAndLoadTemplate()
{
    // Calling an empty std::function would throw, hence the fixed code.
    const QString code = m_sources.languageCode ? m_sources.languageCode() : QStringLiteral("de");
    const report::TemplateChoice choice(m_folder, [this](const QString& line) { m_log.append(line); });
    frReport1.loadFromFile(choice.choose(code));
}

void ReportController::BtnDruckenClick()
{
    chooseAndLoadTemplate();
    frReport1.showReport();
}

void ReportController::BtnReportEditClick()
{
    chooseAndLoadTemplate();
    frReport1.designReport();
}
