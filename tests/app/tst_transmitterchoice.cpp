// The window with several virtual transmitters: it connects to none until one
// is chosen, keeps the chosen one, asks again when it is unplugged, and writes
// only to the one it names.
#include "AppFixture.h"
#include "TestRegistry.h"
#include "TransmitterChoice.h"
#include "TransmitterChoiceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

using config::SettingId;

namespace {

protocol::ConfigFields configurationOf(AppFixture& f, std::size_t unit)
{
    protocol::ConfigFields fields;
    f.backend->withTransmitter([&fields](sim::VirtualTransmitter& t) { fields = t.configuration(); }, unit);
    return fields;
}

QStringList serialsListed(const TransmitterChoiceDialog& dialog)
{
    QStringList serials;
    for (const hid::HidDeviceInfo& device : dialog.devices())
        serials << device.serialNumber;
    return serials;
}

// Picks a row as the user does: selects it and presses "OK".
void pick(TransmitterChoiceDialog& dialog, int row)
{
    dialog.selectRow(row);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

} // namespace

class TestTransmitterChoice : public QObject {
    Q_OBJECT

private slots:
    void severalTransmittersWaitForTheUsersChoice()
    {
        AppFixture f({}, true, 2);
        const std::size_t third = f.backend->addTransmitter(nullptr, false);
        TransmitterChoice& choice = f.form->transmitterChoice();
        bool shownInHandOver = false;
        connect(&f.form->easyHid(), &TEasyHID::OnDeviceChoiceNeeded, this, [&] {
            shownInHandOver = shownInHandOver || (choice.dialog() && choice.dialog()->isVisible());
        });
        QToolButton* button =
            f.form->statusBar()->findChild<QToolButton*>(QStringLiteral("transmitterButton"));
        QVERIFY(button);

        // No connection until one is chosen; the list opens by itself, after the hand-over.
        QTRY_VERIFY_WITH_TIMEOUT(choice.dialog() && choice.dialog()->isVisible(), 30000);
        QVERIFY(!shownInHandOver);
        TransmitterChoiceDialog& dialog = *choice.dialog();
        QCOMPARE(serialsListed(dialog), QStringList({"SIM-0001", "SIM-0002"}));
        QCOMPARE(dialog.findChild<QTreeWidget*>()->topLevelItem(1)->text(0), sim::SimHidBackend::product());
        QCOMPARE(dialog.findChild<QTreeWidget*>()->topLevelItem(1)->text(2), QStringLiteral("virtuell-2"));
        QTest::qWait(100);
        QVERIFY(!f.form->easyHid().IsConnected());
        QCOMPARE(button->text(), QStringLiteral("Transmitter wählen…"));

        pick(dialog, 1);
        QVERIFY(f.waitConnected());
        QCOMPARE(f.form->easyHid().connectedDevice().serialNumber, QStringLiteral("SIM-0002"));
        QCOMPARE(button->text(), QStringLiteral("SIM-0002"));
        QVERIFY(!dialog.isVisible());

        // A third one plugged in does not take over, and nobody is asked.
        f.backend->setPlugged(true, third);
        QVERIFY(
            f.pollUntil([&] { return !f.form->findChild<QLabel*>("TempLabel")->text().startsWith("n/a"); }));
        QCOMPARE(f.form->easyHid().connectedDevice().serialNumber, QStringLiteral("SIM-0002"));
        QVERIFY(!dialog.isVisible());

        // A write goes to the chosen one only.
        const protocol::ConfigFields untouched = configurationOf(f, 0);
        f.form->settings().setIndex(SettingId::CB_Messbereich, 9);
        f.form->BtnSchreibenClick();
        QTRY_COMPARE_WITH_TIMEOUT(configurationOf(f, 1).rangeIndex, quint8(9), 30000);
        QVERIFY(configurationOf(f, 0) == untouched);
        QVERIFY(configurationOf(f, third) == untouched);

        // A transfer in progress is not redirected.
        f.backend->setFault(sim::Fault::NoReply, 0, 1);
        f.form->BtnLesenClick();
        QVERIFY(f.form->form2()->isRunning());
        choice.choose(sim::SimHidBackend::devicePath(0));
        QCOMPARE(f.form->easyHid().connectedDevice().serialNumber, QStringLiteral("SIM-0002"));
        QVERIFY(f.form->statusBar()->currentMessage().contains(QStringLiteral("Übertragung")));
        f.backend->setFault(sim::Fault::None, 0, 1);
        f.timers.advance(TForm2::TickMs * (TForm2::Ticks + 1));
        QVERIFY(!f.form->form2()->isRunning());

        // Unplugging it disconnects; with two left the choice comes back.
        f.backend->setPlugged(false, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form->easyHid().IsConnected(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 30000);
        QCOMPARE(serialsListed(dialog), QStringList({"SIM-0001", "SIM-0003"}));
        QCOMPARE(button->text(), QStringLiteral("Transmitter wählen…"));
        pick(dialog, 1);
        QVERIFY(f.waitConnected());
        QCOMPARE(button->text(), QStringLiteral("SIM-0003"));

        // The status-bar control offers the choice at any time.
        button->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(serialsListed(dialog), QStringList({"SIM-0001", "SIM-0003"}));
        QCOMPARE(dialog.selectedPath(), sim::SimHidBackend::devicePath(2));
        pick(dialog, 0);
        QTRY_COMPARE_WITH_TIMEOUT(f.form->easyHid().connectedDevice().serialNumber,
                                  QStringLiteral("SIM-0001"), 30000);
    }

    // One transmitter: nothing is asked, and the status bar names it.
    void aSingleTransmitterIsTakenAsBefore()
    {
        AppFixture f;
        QVERIFY(f.waitConnected());
        QVERIFY(!f.form->transmitterChoice().dialog());
        QCOMPARE(f.form->transmitterChoice().button()->text(), QStringLiteral("SIM-0001"));
    }

    // The status bar names a transmitter by what tells it apart.
    void deviceName_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("name");
        QTest::newRow("serial number") << "A&B 7"
                                       << "1-1.2"
                                       << "A&B 7";
        QTest::newRow("only a port") << ""
                                     << "1-1.2"
                                     << "USB 1-1.2";
        QTest::newRow("only a path") << ""
                                     << ""
                                     << "/dev/hidraw3";
    }
    void deviceName()
    {
        QFETCH(QString, serial);
        QFETCH(QString, port);
        QFETCH(QString, name);
        hid::HidDeviceInfo device;
        device.path = QStringLiteral("/dev/hidraw3");
        device.serialNumber = serial;
        device.port = port;
        QCOMPARE(TransmitterChoice::deviceName(device), name);
    }
};

KSD_REGISTER_TEST(TestTransmitterChoice);
#include "tst_transmitterchoice.moc"
