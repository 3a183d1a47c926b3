#pragma once
// The "Inbetriebnahme-Protokoll" of one entry: who, what, when, every setting as
// found and as left, the result, and the entry's hash that ties the paper to the
// journal. As text for the console and as a document for printing, in the
// interface language.
#include "journal/JournalEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace journal {

struct Certificate {
    struct Field {
        QString label;
        QString value;
    };
    struct Row {
        QString setting;
        QString asFound;
        QString asLeft;
        bool changed = false;   // as found and as left differ
        bool notAsSent = false; // read back differently from what was sent
    };
    QString title;
    QList<Field> fields; // transmitter, time, operator, measuring point, source, program, result
    QString foundHeading, leftHeading, settingHeading;
    QList<Row> rows;
    QString legend; // what the marks mean
    QString hashLine;
};

Certificate certificateOf(const Entry& entry);

// For a terminal: fields aligned, the table in columns, marks in the first column.
QStringList certificateLines(const Certificate& certificate);

// For printing: HTML whose every outside text is escaped.
QString certificateHtml(const Certificate& certificate);

} // namespace journal
