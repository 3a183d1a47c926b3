#pragma once
// An INI text held line by line, so that a configuration can be written into an
// existing file without disturbing what else the file holds: foreign sections,
// keys and comments keep their place and text, and so does a byte-order mark.
//
// Reading: empty lines are skipped; a line "[name]" opens a section; a key line
// is split at its first "="; lines, names and values are trimmed; section and key
// names are matched without regard to letter case. Lines starting with ";" or
// "#" are comments, and a line without "=" is kept as it stands; neither is a key.
//
// Writing: lines end in CR LF, one empty line separates two sections and none
// follows the last.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace config {

class IniDocument {
public:
    static IniDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // The value of the first line of `key` in a section called `section`.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // The values of every line of `key` in every section called `section`, in
    // file order; the first is the one value() gives.
    QStringList values(const QString& section, const QString& key) const;

    // Gives an existing key its new value in place; a missing key is added at the
    // end of its section, a missing section at the end of the document. Line
    // breaks in the value become blanks, so a value can never start a new line.
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QString text; // as read, or as last written
        QString key;  // trimmed name; empty unless this is a key line
        QString value;
    };
    struct Section {
        QString header; // the "[name]" line as read
        QString name;
        QList<Line> lines;
    };

    Line* findKey(const QString& section, const QString& key);
    const Line* findKey(const QString& section, const QString& key) const;

    QList<Line> m_preamble; // lines before the first section
    QList<Section> m_sections;
    int m_byteOrderMarks = 0;
    bool m_latin1 = false; // the text was not UTF-8; written back byte for byte
};

} // namespace config
