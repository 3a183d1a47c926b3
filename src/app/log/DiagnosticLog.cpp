/*
 * Routes lines into two models: those for the traffic log wait in a pending list while a batch is
 * open, those for the log window go straight in or are dropped.
 */
#include "DiagnosticLog.h"

#include "LogView.h"
#include "common/HexDump.h"

DiagnosticLog::DiagnosticLog() : m_main(MaxLines), m_window(MaxLines) {}

void DiagnosticLog::setMainSink(LogView* view)
{
    if (view)
        view->setModel(&m_main);
}

void DiagnosticLog::setWindowSink(LogView* view)
{
    m_windowView = view;
    if (view)
        view->setModel(&m_window);
}

void DiagnosticLog::append(const QString& line)
{
    if (m_batchDepth > 0)
        m_pending.append(line);
    else
        m_main.append(line);
}

void DiagnosticLog::endBatch()
{
    // Batches may nest: at depth 2 the first close leaves 1 and flushes nothing.
    if (--m_batchDepth > 0 || m_pending.isEmpty())
        return;
    m_main.append(m_pending);
    m_pending.clear();
}

void DiagnosticLog::hexDump(const QByteArray& bytes)
{
    for (const QString& line : hexdump::dumpLines(bytes))
        append(line);
}

void DiagnosticLog::appendToWindow(const QString& line)
{
    if (m_windowOpen || m_windowView)
        m_window.append(line);
}

void DiagnosticLog::clear()
{
    // Otherwise an open batch would bring these lines back when it closes.
    m_pending.clear();
    m_main.clear();
}
