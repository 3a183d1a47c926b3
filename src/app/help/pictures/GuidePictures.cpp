// Takes the pictures of the user guide from the program itself, against the
// virtual transmitter: each window in the state the guide describes. Run by
// scripts/make-guide-pictures.sh on a virtual screen at two pixels per point.
//
// Usage: ksd-devo-bilder LANGUAGE-POSITION FOLDER
// The language position is that of the language list (0 German, 1 English);
// the pictures are written as FOLDER/<name>.png.
#include "ApplicationSetup.h"
#include "CompareController.h"
#include "CompareDialog.h"
#include "ConnectionCheckDialog.h"
#include "HelpMenu.h"
#include "LivePolling.h"
#include "LiveTrend.h"
#include "ManualWindow.h"
#include "Preferences.h"
#include "TForm1.h"
#include "TForm3.h"
#include "TrendWindow.h"
#include "common/WholeFile.h"
#include "hid/TEasyHID.h"
#include "sim/SimHidBackend.h"
#include "sim/VirtualTransmitter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Set once in main() before the first picture is taken; save() writes there.
QString g_folder;
// Failures are counted rather than ending the run, so the remaining pictures are still attempted;
// main() turns the count into the exit status.
int g_failures = 0;

void fail(const QString& what)
{
    std::fprintf(stderr, "ksd-devo-bilder: %s\n", qPrintable(what));
    ++g_failures;
}

// Lets the program run until `ready` holds, at most `limitMs`.
bool waitFor(const std::function<bool()>& ready, int limitMs, const char* what)
{
    // The condition is tested before the time, so one that already holds returns at once. Events
    // are handled between the tests, since the program under way runs in this same thread.
    const QDeadlineTimer limit(limitMs);
    while (!ready()) {
        if (limit.hasExpired()) {
            fail(QStringLiteral("waited in vain for: %1").arg(QLatin1String(what)));
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

// Keeps the event loop going for the whole time given, for states that have no condition to wait
// for, such as finished painting or a few more readings.
void settle(int ms = 400)
{
    const QDeadlineTimer limit(ms);
    while (!limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

// Takes the window as it is drawn at that moment. A null window counts as a failure, so callers
// can pass the result of a search without testing it.
void save(QWidget* window, const QString& name)
{
    if (!window) {
        fail(QStringLiteral("no window for %1").arg(name));
        return;
    }
    window->raise();
    window->activateWindow();
    settle(300);
    // The picture is encoded in memory first, so a failed grab or encoding does not touch the
    // file.
    QByteArray png;
    QBuffer buffer(&png);
    const QString file = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    // The tests run in order and stop at the first failure; wholefile::write() reports success by
    // an empty text.
    if (!buffer.open(QIODevice::WriteOnly) || !window->grab().save(&buffer, "PNG") ||
        !wholefile::write(file, png).isEmpty()) {
        fail(QStringLiteral("could not write %1").arg(file));
        return;
    }
    std::printf("%s\n", qPrintable(file));
}

// inherits() compares the full class name, including a namespace, and also accepts derived
// classes. The first visible match is returned, or null.
QWidget* visibleWindowOf(const char* className)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->inherits(className))
            return window;
    return nullptr;
}

// Starts from an empty store, so that settings left by an earlier run or scene do not show in the
// pictures.
void storePreferences(int language, int intern)
{
    QSettings store = prefs::openStore();
    store.clear();
    store.setValue(QStringLiteral("lang"), language);
    // The key is left out for 0 instead of being stored as 0.
    if (intern != 0)
        store.setValue(QStringLiteral("intern"), intern);
    store.sync();
}

// One run of the program with its simulated transmitters. The form holds on to the backend, so the
// backend is made first and outlives it.
struct Program {
    std::unique_ptr<sim::SimHidBackend> backend;
    std::unique_ptr<TForm1> form;

    Program(int language, int intern, std::size_t transmitters)
    {
        // Comes first, so that the stored language is in place when the form is built.
        storePreferences(language, intern);
        backend = std::make_unique<sim::SimHidBackend>();
        // Starts at 1 because the backend already has its first transmitter: for two, this loop
        // adds one and the next plugs in indexes 0 and 1.
        for (std::size_t i = 1; i < transmitters; ++i)
            backend->addTransmitter();
        for (std::size_t i = 0; i < transmitters; ++i)
            backend->setPlugged(true, i);
        // The library is started on this backend before the form that uses it exists.
        appsetup::startHidLibrary(*backend);
        form = std::make_unique<TForm1>(*backend);
        form->show();
    }
    ~Program()
    {
        // Other windows are hidden before the form goes, so none stays visible for the next scene,
        // where visibleWindowOf() might find it.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != form.get())
                window->hide();
        // Destroyed explicitly, ahead of the member order, because exit() must not run while the
        // form can still use the backend.
        form.reset();
        backend->exit();
    }

    // Looks up a child of the form by object name and gives null if there is none of that name and
    // type.
    template <typename T> T* find(const char* name) { return form->findChild<T*>(QString::fromLatin1(name)); }
    // Works the button as a user would; a name that is not found is recorded as a failure and the
    // scene goes on.
    void click(const char* name)
    {
        if (auto* button = find<QAbstractButton>(name))
            button->click();
        else
            fail(QStringLiteral("no button %1").arg(QLatin1String(name)));
    }
    bool reading()
    {
        // A temperature of exactly 0.0 counts as "no reading yet", so being connected is not
        // enough.
        return waitFor([this] { return form->easyHid().IsConnected() && form->polling().LiveTemp() != 0.0; },
                       15000, "the first reading");
    }
    void page(const char* name)
    {
        // Both the tab widget and the page are looked up, and the page changes if both exist.
        auto* pages = find<QTabWidget>("PageControl1");
        if (QWidget* page = find<QWidget>(name); pages && page)
            pages->setCurrentWidget(page);
    }
};

// A configuration file with a switch point above the scale and a
// compensation with a decimal comma: the program takes the first clamped.
constexpr char ClampedFile[] = "[Prog]\r\nType=KSD-Devo\r\nVersion=1.0.0.1\r\n\r\n"
                               "[Device]\r\nVersion=1\r\nZellenkonstante=0\r\nMessbereich=5\r\nZKabw=0\r\n"
                               "TK_Nat=1\r\nTK_Lin=0\r\nLinWert=3\r\nRef20=0\r\nRef25=1\r\n\r\n"
                               "[RELAIS1]\r\nquelle=0\r\nFunktion=0\r\nvon=6000\r\nbis=5000\r\nVerzEin=0\r\n"
                               "VerzAus=0\r\nInvertiert=0\r\nOut1k=1\r\n\r\n"
                               "[RELAIS2]\r\nquelle=1\r\nFunktion=1\r\nvon=0\r\nbis=100\r\nVerzEin=0\r\n"
                               "VerzAus=0\r\nInvertiert=0\r\nOut1k=0\r\n";

// The pictures form one continuous session: each step starts from the state the last one left, so
// moving a step changes what the later pictures show.
void oneTransmitter(int language, const QTemporaryDir& temporary)
{
    Program p(language, 0, 1);
    // The pictures after this need a connected transmitter with readings; reading() has already
    // recorded the failure.
    if (!p.reading())
        return;
    settle(1500);
    save(p.form.get(), QStringLiteral("hauptfenster"));

    // "Lesen": the transfer dialog with its report.
    p.click("BtnLesen");
    waitFor([&p] { return p.form->form2() && p.form->form2()->isVisible(); }, 5000, "the transfer dialog");
    settle(600);
    save(p.form->form2(), QStringLiteral("lesen"));
    // Hidden again so that it does not cover or disturb the windows that follow.
    p.form->form2()->hide();
    settle(1200);

    // The transmitter runs another configuration than the window's.
    p.backend->withTransmitter([](sim::VirtualTransmitter& transmitter) {
        // Changes the simulated transmitter behind the program's back; the wait below is for the
        // program to notice it by itself.
        protocol::ConfigFields fields = transmitter.configuration();
        fields.out[0].lower -= 15000;
        transmitter.setConfiguration(fields);
    });
    waitFor([&p] { return p.form->form3() && p.form->form3()->isVisible(); }, 5000, "the mismatch warning");
    save(p.form->form3(), QStringLiteral("abweichung"));
    p.form->form3()->hide();

    // The comparison shows the difference.
    p.click("BtnVergleichen");
    waitFor([&p] { return p.form->comparison().dialog()->isVisible(); }, 5000, "the comparison");
    settle(800);
    save(p.form->comparison().dialog(), QStringLiteral("vergleich"));
    p.form->comparison().dialog()->hide();
    // Reads once more after the comparison, before the next step opens a file.
    p.click("BtnLesen");
    waitFor([&p] { return p.form->polling().livePolling(); }, 5000, "readings after Lesen");
    if (p.form->form2())
        p.form->form2()->hide();

    // A file whose switch point lies above the scale.
    const QString file = temporary.filePath(QStringLiteral("anlage.vek"));
    if (!wholefile::write(file, QByteArray(ClampedFile)).isEmpty())
        fail(QStringLiteral("could not write %1").arg(file));
    // Started before openConfigFile(), because a modal box keeps that call from returning. The
    // timer fires inside the box's own event loop, takes the picture and closes the box, which
    // lets the call go on.
    QTimer::singleShot(1000, [] {
        QWidget* box = QApplication::activeModalWidget();
        save(box, QStringLiteral("nicht-uebernommen"));
        if (box)
            box->close();
    });
    p.form->openConfigFile(file);
    settle(500);

    // The print preview.
    p.click("BtnDrucken");
    waitFor([] { return visibleWindowOf("report::ReportPreviewWindow") != nullptr; }, 8000,
            "the print preview");
    settle(800);
    QWidget* preview = visibleWindowOf("report::ReportPreviewWindow");
    // Passed on even if null, so that a missing preview is recorded as a failure.
    save(preview, QStringLiteral("druckvorschau"));
    if (preview)
        preview->close();
    settle(500);

    // Live readings and their trend.
    p.page("TabSheet7");
    p.form->polling().SB_AutogetClick();
    waitFor([&p] { return p.form->polling().livePolling(); }, 5000, "readings on the Live page");
    settle(2500);
    save(p.form.get(), QStringLiteral("live"));
    p.click("BtnVerlauf");
    // Forty seconds of live readings give the trend window a curve to show.
    settle(40000);
    save(p.form->trend().trendWindow(), QStringLiteral("verlauf"));
    p.form->trend().trendWindow()->hide();
    p.page("TabSheet1");

    // Unplugged: the status bar and the connection check.
    p.backend->setPlugged(false);
    waitFor([&p] { return !p.form->easyHid().IsConnected(); }, 5000, "the disconnection");
    settle(800);
    save(p.form.get(), QStringLiteral("getrennt"));
    p.form->helpMenu().connectionCheckAction()->trigger();
    settle(800);
    save(p.form->helpMenu().connectionCheckDialog(), QStringLiteral("verbindung"));
    p.form->helpMenu().connectionCheckDialog()->hide();
    // Plugged in again, so that the session goes on with a connected transmitter.
    p.backend->setPlugged(true);
    waitFor([&p] { return p.form->easyHid().IsConnected(); }, 5000, "the connection");

    // The guide itself.
    p.form->helpMenu().showManual(QStringLiteral("1"));
    settle(800);
    save(p.form->helpMenu().manualWindow(), QStringLiteral("handbuch"));
}

// Needs a program of its own, since the choice is offered when two transmitters are plugged in
// from the start.
void twoTransmitters(int language)
{
    Program p(language, 0, 2);
    // If the dialog does not appear, the scene still goes on and save() records the missing
    // window.
    waitFor([] { return visibleWindowOf("TransmitterChoiceDialog") != nullptr; }, 8000, "the choice");
    settle(800);
    save(visibleWindowOf("TransmitterChoiceDialog"), QStringLiteral("auswahl"));
}

void serviceView(int language)
{
    // The stored service code is what sets this run apart; the other two scenes pass 0.
    Program p(language, prefs::ServiceModeCode, 1);
    waitFor([&p] { return p.form->easyHid().IsConnected(); }, 5000, "the connection");
    p.page("TabSheet8");
    p.click("BtnLesen");
    settle(1500);
    if (p.form->form2())
        p.form->form2()->hide();
    p.click("BtnGetVersion");
    settle(1000);
    save(p.form.get(), QStringLiteral("service"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    appsetup::setUpApplication();
    const QStringList arguments = QCoreApplication::arguments();
    bool numeric = false;
    const int language = arguments.value(1).toInt(&numeric);
    // A missing first argument gives an empty text, which is not a number either, so both cases
    // end in the usage line.
    if (arguments.size() != 3 || !numeric) {
        std::fprintf(stderr, "usage: ksd-devo-bilder LANGUAGE-POSITION FOLDER\n");
        return 2;
    }
    g_folder = arguments.at(2);
    QDir().mkpath(g_folder);
    // Holds the configuration file of the first scene and is deleted with its contents when main()
    // ends.
    const QTemporaryDir temporary;

    // One after the other, as each stores its own preferences and the earlier program is gone
    // before the next one starts.
    oneTransmitter(language, temporary);
    twoTransmitters(language);
    serviceView(language);
    // 0 means that no failure was recorded, 1 that at least one was, and 2 above stands for wrong
    // arguments.
    return g_failures == 0 ? 0 : 1;
}
