#pragma once
// The lines of a log that runs for days: a ring of fixed capacity that keeps the
// newest lines and drops the oldest one for each line beyond it. Lines are kept
// in blocks of a fixed number of lines, one byte a character when the line is
// Latin-1 (nearly every log line is) and as UTF-16 otherwise. So appending costs
// the same on a full ring as on an empty one, a full ring of short lines holds a
// few MiB, and clearing it gives that memory back.
#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <bitset>
#include <deque>
#include <string>
#include <vector>

class LineRing {
public:
    static constexpr qsizetype BlockLines = 1024;

    // capacity: lines kept, at least 1.
    explicit LineRing(qsizetype capacity);

    qsizetype capacity() const { return m_capacity; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Every line appended since the last clear has a sequence number, counting
    // from 0. The ring holds the lines firstSequence() up to endSequence() - 1;
    // a sequence number keeps naming the same line while older ones are dropped.
    qint64 firstSequence() const { return m_dropped; }
    qint64 endSequence() const { return m_dropped + m_size; }

    // Appends the text as lines, as a text box shows it: "\n", "\r\n", "\r" and
    // the Unicode line and paragraph separators each end a line. Returns the
    // number of old lines dropped to make room.
    qsizetype append(QStringView text);

    // index 0 is the oldest line held. The view is valid until the next append or clear.
    QAnyStringView view(qsizetype index) const;
    QString at(qsizetype index) const { return view(index).toString(); }
    bool lineContains(qsizetype index, QStringView needle, Qt::CaseSensitivity cs) const;
    // The first line from index on (backwards: back from index) that contains
    // needle, going round past the end; -1 when none does. index may lie one
    // outside the lines held.
    qsizetype find(QStringView needle, qsizetype index, bool backward, Qt::CaseSensitivity cs) const;

    // Characters of the longest line held. A line dropped lately may still count
    // until the rest of its block has gone too.
    qsizetype longestLine() const { return m_longest; }

    // Empties the ring, frees its storage and starts the sequence numbers again at 0.
    void clear();
    // Bytes allocated for the lines held.
    qsizetype storageBytes() const;

private:
    struct Block {
        std::string bytes;
        std::vector<qsizetype> ends; // end offset of each line in bytes
        std::bitset<BlockLines> utf16;
        qsizetype longest = 0;
    };

    struct Stored {
        const char* data;
        qsizetype length; // in characters
        bool utf16;
    };
    Stored locate(qsizetype index) const;
    void appendLine(QStringView line);
    void dropOldest();

    qsizetype m_capacity;
    std::deque<Block> m_blocks;
    qsizetype m_skip = 0; // lines of the first block that were dropped already
    qsizetype m_size = 0;
    qint64 m_dropped = 0;
    qsizetype m_longest = 0;
};
