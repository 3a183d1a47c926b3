#include "MeasurementRecorder.h"

#include "common/NumberFormat.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstdlib>

#if defined(Q_OS_WIN)
#include <io.h>
#elif defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// Hands what the system still holds of a file to the disk, so that a line
// counts as written only once it is there, and a removed stick shows at once.
// Empty on success, else why not.
QString syncToDisk(QIODevice& device)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file)
        return {};
    if (!file->flush())
        return file->errorString();
#if defined(Q_OS_WIN)
    if (_commit(file->handle()) != 0)
        return qt_error_string(errno);
#elif defined(Q_OS_UNIX)
    if (::fsync(file->handle()) != 0)
        return qt_error_string(errno);
#endif
    return {};
}

// A translated column name must not split the header into more columns.
QString column(const QString& name, const QString& unit)
{
    QString text = name;
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    return unit.isEmpty() ? text : text + QStringLiteral(" (") + unit + QLatin1Char(')');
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
        m_error = device ? device->errorString() : QString();
        return false;
    }
    m_device = std::move(device);
    const QString bom(QChar(0xFEFF));
    if (!write(bom + headerLine())) {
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
            *error = file->errorString();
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
    const QByteArray bytes = text.toUtf8() + LineEnd;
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
        m_error = m_device->errorString();
    }
    // A line written in part is taken back where the file allows it, so the
    // file ends with the last whole line.
    if (auto* file = qobject_cast<QFileDevice*>(m_device.get()); file && written != 0)
        file->resize(before);
    return false;
}

QString MeasurementRecorder::headerLine()
{
    return QStringList{
        column(tr("Zeit"), QString()), column(tr("Leitwert kompensiert"), QStringLiteral("µS")),
        column(tr("Leitwert unkompensiert"), QStringLiteral("µS")),
        column(tr("Temperatur"), QStringLiteral("°C")), column(tr("Widerstand"), QStringLiteral("Ohm"))}
        .join(QLatin1Char(';'));
}

QString MeasurementRecorder::line(const StampedReading& reading)
{
    const protocol::Measurement& m = reading.measurement;
    return QStringList{timeText(reading.time), numfmt::formatFixedPlain(m.lfCompensatedNs / 1000.0, 3),
                       numfmt::formatFixedPlain(m.lfUncompensatedNs / 1000.0, 3),
                       numfmt::formatFixedPlain(m.tempRaw / 10.0, 1),
                       numfmt::formatFixedPlain(m.ohmRaw / 10.0, 1)}
        .join(QLatin1Char(';'));
}

QString MeasurementRecorder::timeText(const QDateTime& time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1Char(offset < 0 ? '-' : '+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
