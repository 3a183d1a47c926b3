#pragma once
// The plain-text export of a prepared report: one line per paragraph, and a
// table as one line per row with its cells in aligned columns.
#include <QCoreApplication>
#include <QString>

class QTextDocument;

namespace report {

class PlainTextExport {
    Q_DECLARE_TR_FUNCTIONS(PlainTextExport)
public:
    static QString toText(const QTextDocument& document);

    // Writes the text as UTF-8 in one step; on failure `error` names the file.
    static bool exportToFile(const QTextDocument& document, const QString& path, QString* error);
};

} // namespace report
