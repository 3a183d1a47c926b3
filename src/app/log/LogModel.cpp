/*
 * Stores log lines in a LineRing and tells listeners once per call that lines came or went; an
 * empty list sends no signal.
 */
#include "LogModel.h"

LogModel::LogModel(qsizetype capacity, QObject* parent) : QObject(parent), m_lines(capacity) {}

void LogModel::append(const QString& text)
{
    m_lines.append(text);
    emit appended();
}

void LogModel::append(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    for (const QString& text : texts)
        m_lines.append(text);
    emit appended();
}

void LogModel::clear()
{
    m_lines.clear();
    emit cleared();
}
