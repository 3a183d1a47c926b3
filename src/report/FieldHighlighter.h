#pragma once
// Marks the fields of a template while it is edited: known variables in blue,
// unknown names in red, so that a mistyped name shows before it is printed.
#include <QSet>
#include <QSyntaxHighlighter>

namespace report {

class FieldHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit FieldHighlighter(QTextDocument* document);

    void setKnownNames(const QStringList& names);

protected:
    void highlightBlock(const QString& text) override;

private:
    QSet<QString> m_known;
};

} // namespace report
