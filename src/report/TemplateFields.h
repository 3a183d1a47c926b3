#pragma once
// The fields of a template paragraph: "[Name]" stands for the value of the
// variable Name, and "[[" for a literal "[".
#include <QList>
#include <QString>

namespace report {

constexpr int MaxFieldNameLength = 64;

struct TemplateToken {
    enum class Kind { Field, LiteralBracket };
    Kind kind;
    qsizetype start;  // position in the paragraph text
    qsizetype length; // of the whole token, brackets included
    QString name;     // Field only

    bool operator==(const TemplateToken&) const = default;
};

// The tokens of one paragraph, in order. A field name is 1 to 64 characters
// without "[", "]" or a line break; a "[" that opens no field stays as it is.
QList<TemplateToken> findTokens(const QString& paragraph);

} // namespace report
