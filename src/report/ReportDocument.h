#pragma once
// Turning a template into a report: every field is asked for its value, which
// goes into the document as plain text in the field's own character format.
#include "report/ReportTemplate.h"

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <functional>
#include <memory>

namespace report {

using VariableCallback = std::function<QString(const QString& name)>;

// The font of text for which a template sets none.
QFont defaultReportFont();

// Sets a document up as every template and report is written: the default
// font, and glyph metrics that do not depend on the device's resolution.
void setUpReportDocument(QTextDocument& document);

// In addition lays a document out at a fixed resolution, whatever the screen,
// so that the preview, the printout and the PDF break lines at the same places.
void setUpForPrinting(QTextDocument& document);

// The template's document with its fields still in it. Images named in the
// template are looked for relative to `baseFolder`.
std::unique_ptr<QTextDocument> templateDocument(const ReportTemplate& reportTemplate,
                                                const QString& baseFolder = {});

// The report: the template with each field replaced by the text `value` gives
// for its name. `value` is called once per field, in reading order.
std::unique_ptr<QTextDocument> prepareReport(const ReportTemplate& reportTemplate,
                                             const VariableCallback& value, const QString& baseFolder = {});

// Fills the fields of a document in place.
void fillFields(QTextDocument& document, const VariableCallback& value);

} // namespace report
