#pragma once
// The small list from which the user picks the transmitter to work with when
// several are connected: product string, serial number and USB port of each.
// Non-modal: the readings and the reader go on while it is open.
#include "hid/HidBackend.h"

#include <QDialog>
#include <vector>

namespace Ui {
class TransmitterChoiceDialog;
}

class TransmitterChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransmitterChoiceDialog(QWidget* parent = nullptr);
    ~TransmitterChoiceDialog() override;

    // Lists the devices and selects the one with `current` as its path, else the first.
    void setDevices(const std::vector<hid::HidDeviceInfo>& devices, const QString& current = {});
    const std::vector<hid::HidDeviceInfo>& devices() const { return m_devices; }

    // Selects the row of `index`; for tests and keyboard users alike.
    void selectRow(int index);
    // The path of the selected device; empty when none is selected.
    QString selectedPath() const;

signals:
    // The user chose this device ("OK" or a double click).
    void deviceChosen(const QString& path);

protected:
    void changeEvent(QEvent* event) override;

private:
    void choose();

    Ui::TransmitterChoiceDialog* ui;
    std::vector<hid::HidDeviceInfo> m_devices;
};
