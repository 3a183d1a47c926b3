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
    if (m_main)
        m_main->appendPlainText(line);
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
    if (m_main)
        m_main->clear();
}
