/*
 * Keeps the latest lines of a text up to a fixed capacity, packed into blocks of BlockLines lines.
 * append() splits the text and appendLine() stores each piece, one byte per character where
 * Latin-1 suffices and as UTF-16 otherwise. Beyond the capacity, dropOldest() first only counts
 * lines as skipped and frees a block once all its lines are. Every block but the last is full,
 * which lets locate() compute a line's place by division; reading and searching go through it.
 */
#include "LineRing.h"

#include <algorithm>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

bool isLatin1(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

// At least one line is kept, so a line just added is never dropped at once.
LineRing::LineRing(qsizetype capacity) : m_capacity(std::max<qsizetype>(capacity, 1)) {}

// The piece after the last break is stored too, even when empty: "a\n" gives "a" and an empty
// line, and an empty text gives one empty line. CR LF counts as one break. The result is the
// number of lines dropped by this call.
qsizetype LineRing::append(QStringView text)
{
    const qint64 droppedBefore = m_dropped;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        appendLine(text.mid(start, i - start));
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    appendLine(text.mid(start));
    return static_cast<qsizetype>(m_dropped - droppedBefore);
}

void LineRing::appendLine(QStringView line)
{
    // A finished block gives back its spare memory, and its size serves as the estimate for the
    // next one.
    if (m_blocks.empty() || m_blocks.back().ends.size() == static_cast<std::size_t>(BlockLines)) {
        std::size_t expected = 0;
        if (!m_blocks.empty()) {
            m_blocks.back().bytes.shrink_to_fit();
            expected = m_blocks.back().bytes.size();
        }
        Block& block = m_blocks.emplace_back();
        block.bytes.reserve(expected);
        block.ends.reserve(static_cast<std::size_t>(BlockLines));
    }
    Block& block = m_blocks.back();
    const std::size_t row = block.ends.size();
    if (isLatin1(line)) {
        const std::size_t at = block.bytes.size();
        block.bytes.resize(at + static_cast<std::size_t>(line.size()));
        char* out = block.bytes.data() + at;
        for (QChar c : line)
            *out++ = static_cast<char>(c.unicode());
    } else {
        // UTF-16 lines start at an even offset, so they can be read in place.
        if (block.bytes.size() % 2 != 0)
            block.bytes.push_back('\0');
        // Example: after a Latin-1 line ending at byte 3, a padding byte goes to 3 and two UTF-16
        // characters to 4..7, so the end stored is 8. The padding lies between the previous end
        // and this line, and locate() skips it.
        block.bytes.append(reinterpret_cast<const char*>(line.utf16()),
                           static_cast<std::size_t>(line.size()) * sizeof(char16_t));
        block.utf16.set(row);
    }
    block.ends.push_back(static_cast<qsizetype>(block.bytes.size()));
    block.longest = std::max(block.longest, line.size());
    m_longest = std::max(m_longest, line.size());
    ++m_size;
    if (m_size > m_capacity)
        dropOldest();
}

void LineRing::dropOldest()
{
    --m_size;
    ++m_dropped;
    // The skipped lines still take up memory until the whole first block can go. Until then
    // m_longest may also belong to a dropped line, so it is an upper bound.
    if (++m_skip < BlockLines)
        return;
    m_blocks.pop_front();
    m_skip = 0;
    m_longest = 0;
    for (const Block& block : m_blocks)
        m_longest = std::max(m_longest, block.longest);
}

LineRing::Stored LineRing::locate(qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < m_size);
    // Indices count from the oldest kept line. With blocks of 4 lines and 3 skipped, index 2 is
    // slot 5: block 1, row 1.
    const qsizetype slot = m_skip + index;
    const Block& block = m_blocks[static_cast<std::size_t>(slot / BlockLines)];
    const std::size_t row = static_cast<std::size_t>(slot % BlockLines);
    qsizetype begin = row == 0 ? 0 : block.ends[row - 1];
    const qsizetype end = block.ends[row];
    if (!block.utf16.test(row))
        return {block.bytes.data() + begin, end - begin, false};
    begin += begin % 2; // the padding byte before a UTF-16 line
    return {block.bytes.data() + begin, (end - begin) / qsizetype(sizeof(char16_t)), true};
}

QAnyStringView LineRing::view(qsizetype index) const
{
    // The view points into the block's bytes, which an append may move or free, so it must not be
    // kept beyond the next append() or clear().
    const Stored line = locate(index);
    if (line.utf16)
        return QStringView(reinterpret_cast<const char16_t*>(line.data), line.length);
    return QLatin1StringView(line.data, line.length);
}

bool LineRing::lineContains(qsizetype index, QStringView needle, Qt::CaseSensitivity cs) const
{
    const Stored line = locate(index);
    if (line.utf16)
        return QStringView(reinterpret_cast<const char16_t*>(line.data), line.length).contains(needle, cs);
    return QLatin1StringView(line.data, line.length).contains(needle, cs);
}

qsizetype LineRing::find(QStringView needle, qsizetype index, bool backward, Qt::CaseSensitivity cs) const
{
    if (m_size == 0)
        return -1;
    // Going back is done by adding m_size - 1, which avoids negative values: with 5 lines, 0 leads
    // to (0 + 4) % 5 = 4. The start index is wrapped as well, so -1 means the last line. The start
    // line itself is tested first, and each line once.
    const qsizetype step = backward ? m_size - 1 : 1; // modulo m_size
    index = ((index % m_size) + m_size) % m_size;
    for (qsizetype n = 0; n < m_size; ++n, index = (index + step) % m_size)
        if (lineContains(index, needle, cs))
            return index;
    return -1;
}

void LineRing::clear()
{
    // Swapping with an empty deque frees the blocks and the deque's own storage right away.
    std::deque<Block>().swap(m_blocks);
    m_skip = 0;
    m_size = 0;
    m_dropped = 0;
    m_longest = 0;
#if defined(__GLIBC__)
    // The blocks are small enough to live on the heap, and glibc keeps freed heap
    // pages unless asked: without this a cleared log would give nothing back.
    malloc_trim(0);
#endif
}

qsizetype LineRing::storageBytes() const
{
    qsizetype bytes = 0;
    // Capacities are counted, not sizes, so memory reserved but not yet filled is included.
    for (const Block& block : m_blocks)
        bytes += static_cast<qsizetype>(sizeof(Block) + block.bytes.capacity() +
                                        block.ends.capacity() * sizeof(qsizetype));
    return bytes;
}
