#include "hid/UsbPort.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace hid {

QString usbPortOfNode(const QString& node, const QString& sysRoot)
{
    static const QRegularExpression hidraw(QStringLiteral("^/dev/(hidraw\\d+)$"));
    const QRegularExpressionMatch match = hidraw.match(node);
    if (!match.hasMatch())
        return {};
    // The device link leads through the USB device's own directory, named after
    // its port ("1-1.2"), and its interface ("1-1.2:1.0") to the HID device.
    const QString device =
        QFileInfo(sysRoot + QStringLiteral("/class/hidraw/") + match.captured(1) + QStringLiteral("/device"))
            .canonicalFilePath();
    static const QRegularExpression port(QStringLiteral("^\\d+-\\d+(\\.\\d+)*$"));
    QString found;
    for (const QString& part : device.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (port.match(part).hasMatch())
            found = part;
    return found;
}

} // namespace hid
