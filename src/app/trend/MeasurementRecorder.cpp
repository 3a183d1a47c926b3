#include "MeasurementRecorder.h"

#include "common/FileErrorText.h"
#include "protocol/MeasurementCsv.h"

#include <QFile>
#include <QFileDevice>
#include <QStringList>
#include <cerrno>
#include <cstdlib>

#if defined(Q_OS_WIN)
#include <io.h>
#elif defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

// Hands what the system still holds of a file to the disk, so that a line
// counts as written only once it is there, and a removed stick shows at once.
// Empty on success, else why not.
QString syncToDisk(QIODevice& device)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file)
        return {};
    if (!file->flush())
        return fileerror::reason(*file);
#if defined(Q_OS_WIN)
    if (_commit(file->handle()) != 0)
        return fileerror::systemReason(errno);
#elif defined(Q_OS_UNIX)
    if (::fsync(file->handle()) != 0)
        return fileerror::systemReason(errno);
#endif
    return {};
}

QString reasonOf(const QIODevice* device)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(device))
        return fileerror::reason(*file);
    return device ? device->errorString() : QString();
}

} // namespace

MeasurementRecorder::~MeasurementRecorder()
{
    stop();
}

bool MeasurementRecorder::start(std::unique_ptr<QIODevice> device, const QString& fileName)
{
    stop();
    m_fileName = fileName;
    m_lines = 0;
    m_error.clear();
    if (!device || !device->isWritable()) {
        m_error = reasonOf(device.get());
        return false;
    }
    m_device = std::move(device);
    if (!write(protocol::csv::ByteOrderMark + headerLine())) {
        stop();
        return false;
    }
    return true;
}

std::unique_ptr<QIODevice> MeasurementRecorder::openFile(const QString& fileName, QString* error)
{
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (error)
            *error = fileerror::reason(*file);
        return nullptr;
    }
    return file;
}

void MeasurementRecorder::stop()
{
    if (!m_device)
        return;
    m_device->close();
    m_device.reset();
}

bool MeasurementRecorder::append(const StampedReading& reading)
{
    if (!m_device)
        return false;
    if (!write(line(reading))) {
        stop();
        emit failed(m_fileName, m_error);
        return false;
    }
    ++m_lines;
    emit lineWritten(m_lines);
    return true;
}

bool MeasurementRecorder::write(const QString& text)
{
    const QByteArray bytes = (text + protocol::csv::LineEnd).toUtf8();
    const qint64 before = m_device->pos();
    // A device may take a line in parts; the part it refuses tells why.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 taken = m_device->write(bytes.constData() + written, bytes.size() - written);
        if (taken <= 0)
            break;
        written += taken;
    }
    if (written == bytes.size()) {
        m_error = syncToDisk(*m_device);
        if (m_error.isEmpty())
            return true;
    } else {
        m_error = reasonOf(m_device.get());
    }
    // A line written in part is taken back where the file allows it, so the
    // file ends with the last whole line.
    if (auto* file = qobject_cast<QFileDevice*>(m_device.get()); file && written != 0)
        file->resize(before);
    return false;
}

QString MeasurementRecorder::headerLine()
{
    return protocol::csv::headerLine();
}

QString MeasurementRecorder::line(const StampedReading& reading)
{
    return protocol::csv::line(reading.measurement, reading.time);
}
