#include "hid/TEasyHID.h"

#include "hid/HandOver.h"

#include <QMetaMethod>
#include <QtDebug>

TEasyHID::TEasyHID(hid::HidBackend& backend, QObject* parent)
    : QObject(parent), device_(backend), handOver_(new hid::HandOver(this))
{
}

TEasyHID::~TEasyHID()
{
    SetReading(false);
    device_.close();
}

void TEasyHID::Start()
{
    SetReading(true);
}

void TEasyHID::SetReading(bool on)
{
    if (stopping_) {
        // A handler running while a reader is being stopped cannot start or stop
        // another one: the stop in progress owns the reader until it has ended.
        qWarning("TEasyHID::SetReading(%d) ignored while the reader is being stopped", on);
        return;
    }
    if (!on) {
        if (reader_) {
            stopReader();
            DoDisconnected(false);
        }
        return;
    }
    if (reader_) {
        DoShowStatus(QStringLiteral("ReadThread läuft schon und wird erst beendet."));
        stopReader();
    }
    if (device_.isOpen()) {
        DoShowStatus(QStringLiteral("EasyHIDDevice wird erst noch gekillt."));
        device_.close();
    }
    DoShowStatus(QStringLiteral("ReadThread wird nun gestartet"));
    startReader();
}

void TEasyHID::startReader()
{
    reader_ = std::make_unique<TUsbHidBackgroundThread>(device_, *handOver_);
    TUsbHidBackgroundThread::Targets targets;
    targets.status = [this](const QString& status) { DoShowStatus(status); };
    targets.connected = [this](bool connected) { DoConnected(connected); };
    targets.disconnected = [this](bool connected) { DoDisconnected(connected); };
    targets.data = [this](const unsigned char* data, qint64 length) { DoRecvData(data, length); };
    targets.text = [this](const QString& text) { DoRecvText(text); };
    targets.textWanted = [this] { return isSignalConnected(QMetaMethod::fromSignal(&TEasyHID::OnRecvText)); };
    reader_->setTargets(std::move(targets));
    reader_->setIdentifiers(usbSettings_.VID, usbSettings_.PID);
    reader_->setTiming(readerTiming_);
    handOver_->readerStarting();
    reader_->start();
}

void TEasyHID::stopReader()
{
    stopping_ = true;
    reader_->requestStop();
    // Runs the notifications the reader still hands over, so a reader waiting for
    // one can finish it and end.
    handOver_->serveUntilReaderEnded();
    reader_->wait();
    reader_.reset();
    stopping_ = false;
}

qint64 TEasyHID::WriteReport(const QByteArray& buffer)
{
    if (buffer.size() != OutputReportByteLength + 1) {
        qWarning("TEasyHID::WriteReport: a buffer of %lld bytes is not a report; nothing sent",
                 static_cast<long long>(buffer.size()));
        return -1;
    }
    return device_.write(reinterpret_cast<const unsigned char*>(buffer.constData()),
                         static_cast<std::size_t>(buffer.size()));
}

QString TEasyHID::GetProductString()
{
    return device_.productString();
}

void TEasyHID::DoShowStatus(const QString& status)
{
    emit OnShowStatus(status);
}

void TEasyHID::DoConnected(bool connected)
{
    isConnected_ = connected;
    emit OnConnectionEvent(connected);
}

void TEasyHID::DoDisconnected(bool connected)
{
    isConnected_ = connected;
    emit OnConnectionEvent(connected);
}

void TEasyHID::DoRecvData(const unsigned char* data, qint64 length)
{
    emit OnRecvData(data, length);
}

void TEasyHID::DoRecvText(const QString& text)
{
    emit OnRecvText(text);
}
