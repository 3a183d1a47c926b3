#pragma once
// A device that takes the first `capacity` bytes written to it and then fails,
// as a full disk or a pulled stick does. What it took stays in `sink`, which
// outlives the device.
#include <QIODevice>

class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray& sink, qint64 capacity) : m_sink(sink), m_capacity(capacity)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 room = m_capacity - m_sink.size();
        if (room <= 0) {
            setErrorString(QStringLiteral("Auf dem Gerät ist kein Speicherplatz mehr verfügbar"));
            return -1;
        }
        const qint64 taken = qMin(room, length);
        m_sink.append(data, taken);
        return taken;
    }

private:
    QByteArray& m_sink;
    qint64 m_capacity;
};
