/*
 * Fills a tree with one row per device and turns the selected row back into a device path. Rows
 * are added in the order of m_devices, so a row's index is also the index into that copy, and
 * selectedPath relies on the two staying in step. OK and a double click both end in choose, which
 * closes the list and emits the path.
 */
#include "TransmitterChoiceDialog.h"

#include "ui_TransmitterChoiceDialog.h"

#include <QEvent>
#include <QPushButton>

TransmitterChoiceDialog::TransmitterChoiceDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::TransmitterChoiceDialog)
{
    ui->setupUi(this);
    setModal(false);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &TransmitterChoiceDialog::choose);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->deviceList, &QTreeWidget::itemDoubleClicked, this, &TransmitterChoiceDialog::choose);
    connect(ui->deviceList, &QTreeWidget::itemSelectionChanged, this,
            [this] { ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!selectedPath().isEmpty()); });
}

TransmitterChoiceDialog::~TransmitterChoiceDialog()
{
    delete ui;
}

void TransmitterChoiceDialog::setDevices(const std::vector<hid::HidDeviceInfo>& devices,
                                         const QString& current)
{
    m_devices = devices;
    ui->deviceList->clear();
    // For an empty list the index stays -1: topLevelItem(-1) is null, so selectRow selects nothing
    // and OK is disabled below.
    int selected = devices.empty() ? -1 : 0;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const hid::HidDeviceInfo& device = devices[i];
        // Item texts are plain text: a product string from the device is shown as it is.
        auto* item = new QTreeWidgetItem(ui->deviceList,
                                         QStringList{device.product, device.serialNumber,
                                                     device.port.isEmpty() ? device.path : device.port});
        item->setToolTip(0, device.path);
        if (!current.isEmpty() && device.path == current)
            selected = static_cast<int>(i);
    }
    for (int column = 0; column < ui->deviceList->columnCount(); ++column)
        ui->deviceList->resizeColumnToContents(column);
    selectRow(selected);
    // Set directly as well, because an empty list need not raise the selection signal that
    // otherwise updates OK.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(selected >= 0);
}

void TransmitterChoiceDialog::selectRow(int index)
{
    if (QTreeWidgetItem* item = ui->deviceList->topLevelItem(index))
        ui->deviceList->setCurrentItem(item);
}

QString TransmitterChoiceDialog::selectedPath() const
{
    // Without a current item the index is -1, which the range check turns into an empty path.
    const int row = ui->deviceList->indexOfTopLevelItem(ui->deviceList->currentItem());
    return row >= 0 && row < static_cast<int>(m_devices.size()) ? m_devices[std::size_t(row)].path
                                                                : QString();
}

void TransmitterChoiceDialog::choose()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    // The list is hidden before the path goes out, so a connection event raised while a slot
    // handles it finds no visible dialog to reject.
    accept();
    emit deviceChosen(path);
}

void TransmitterChoiceDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
