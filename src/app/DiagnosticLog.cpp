/*
 * Passes log lines to the two text widgets, holding back those for the main one while a batch is
 * open.
 */
#include "DiagnosticLog.h"

#include "common/HexDump.h"

#include <QPlainTextEdit>

namespace {

void bound(QPlainTextEdit* memo)
{
    if (memo)
        memo->setMaximumBlockCount(DiagnosticLog::MaxLines);
}

} // namespace

void DiagnosticLog::setMainSink(QPlainTextEdit* memo)
{
    m_main = memo;
    bound(memo);
}

void DiagnosticLog::setWindowSink(QPlainTextEdit* memo)
{
    m_window = memo;
    bound(memo);
}

void DiagnosticLog::append(const QString& line)
{
    if (m_batchDepth > 0)
        m_pending.append(line);
    else if (m_main)
        m_main->appendPlainText(line);
}

void DiagnosticLog::endBatch()
{
    // Batches may nest; only the end of the outermost one writes. Without a main sink the held
    // lines are dropped.
    if (--m_batchDepth > 0 || m_pending.isEmpty())
        return;
    if (m_main)
        m_main->appendPlainText(m_pending.join(QLatin1Char('\n')));
    m_pending.clear();
}

void DiagnosticLog::hexDump(const QByteArray& bytes)
{
    for (const QString& line : hexdump::dumpLines(bytes))
        append(line);
}

void DiagnosticLog::appendToWindow(const QString& line)
{
    if (m_window)
        m_window->appendPlainText(line);
}

void DiagnosticLog::clear()
{
    // Held lines go too, or an open batch would bring them back after the clearing.
    m_pending.clear();
    if (m_main)
        m_main->clear();
}
