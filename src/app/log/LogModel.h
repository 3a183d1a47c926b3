#pragma once
// One log sink's lines: a fixed-capacity ring that a LogView shows, with the
// notifications the view follows.
#include "common/LineRing.h"

#include <QObject>
#include <QStringList>

class LogModel : public QObject {
    Q_OBJECT
public:
    explicit LogModel(qsizetype capacity, QObject* parent = nullptr);

    const LineRing& lines() const { return m_lines; }

    // Appends the text as one or more lines (line breaks split it).
    void append(const QString& text);
    // Appends the texts with one notification.
    void append(const QStringList& texts);
    // Removes every line and gives their memory back.
    void clear();

signals:
    void appended();
    void cleared();

private:
    LineRing m_lines;
};
