#pragma once
// Every window of the program that a user can reach, each opened once: the
// main window, its dialogs and secondary windows (the guide among them), and
// the list that asks which of several transmitters to use. The keyboard and screen-reader walks go over
// the same list.
#include "AboutDialog.h"
#include "AppFixture.h"
#include "CompareController.h"
#include "CompareDialog.h"
#include "ConnectionCheckDialog.h"
#include "HelpMenu.h"
#include "LiveTrend.h"
#include "ManualWindow.h"
#include "TransmitterChoiceDialog.h"
#include "TrendWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QList>

namespace programwindows {

// The list of transmitters, with two of them, over `window`.
inline QWidget* transmitterChoiceOver(QWidget* window)
{
    auto* choice = new TransmitterChoiceDialog(window);
    hid::HidDeviceInfo first;
    first.path = QStringLiteral("/dev/hidraw1");
    first.product = QStringLiteral("KSD-2x-Devo");
    first.serialNumber = QStringLiteral("A-1");
    hid::HidDeviceInfo second = first;
    second.path = QStringLiteral("/dev/hidraw2");
    second.serialNumber = QStringLiteral("A-2");
    choice->setDevices({first, second});
    return choice;
}

inline QList<QWidget*> all(AppFixture& f)
{
    f.form->findChild<QAction*>(QStringLiteral("connectionCheckAction"))->trigger();
    f.form->findChild<QAction*>(QStringLiteral("aboutAction"))->trigger();
    f.find<QAbstractButton>("BtnVerlauf")->click();
    f.form->helpMenu().showManual();
    return {f.form.get(),
            f.form->form2(),
            f.form->form3(),
            f.form->form5(),
            f.form->comparison().dialog(),
            f.form->helpMenu().connectionCheckDialog(),
            f.form->helpMenu().aboutDialog(),
            f.form->trend().trendWindow(),
            f.form->helpMenu().manualWindow(),
            transmitterChoiceOver(f.form.get())};
}

} // namespace programwindows
