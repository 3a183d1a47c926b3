// The traffic log on screen: following the newest line, staying put when the
// user scrolled up, selecting, copying, finding and saving lines, and the
// bounds of the log sinks.
#include "AppFixture.h"
#include "LogModel.h"
#include "LogView.h"
#include "Mnemonics.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A log view on the first page of two, as on the main window.
struct Pages {
    // The view goes into the page's layout and the page into the tab widget, so Qt's parent chain
    // deletes them. The view pointer is therefore never deleted here.
    explicit Pages(qsizetype capacity) : model(capacity)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        view = new LogView;
        layout->addWidget(view);
        tabs.addTab(page, QStringLiteral("USB"));
        tabs.addTab(new QWidget, QStringLiteral("Live"));
        view->setModel(&model);
        tabs.resize(500, 300);
        tabs.show();
        QApplication::setActiveWindow(&tabs);
        view->setFocus();
    }

    void append(int count)
    {
        for (int i = 0; i < count; ++i)
            model.append(QStringLiteral("line %1").arg(next++));
    }
    // The index counts from the oldest line still held. The same index therefore means another
    // line once the log is full and lines drop out, which is why tests remember texts and not
    // indices.
    QString line(qsizetype index) const { return model.lines().at(index); }
    qsizetype last() const { return model.lines().size() - 1; }

    // Declared before the tab widget and so destroyed after it: the view never outlives the model
    // it shows.
    LogModel model;
    QTabWidget tabs;
    LogView* view;
    int next = 0;
};

const QBoxLayout* layoutHolding(const QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    // indexOf finds only direct entries, so nested layouts are searched by the recursion below. An
    // item that is a widget has no layout and ends in the null check above. If the widget sits in
    // a layout that is not a box layout, the cast gives null and the search goes on.
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<const QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (const QBoxLayout* found = layoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

QStringList written(const LogModel& model)
{
    QStringList lines;
    for (qsizetype i = 0; i < model.lines().size(); ++i)
        lines << model.lines().at(i);
    return lines;
}

// Closes the next message box as soon as it shows, keeping its text.
struct MessageBoxWatch {
    // A message box runs its own event loop and blocks the caller, so it has to be closed from a
    // timer that fires inside that loop. The watch must exist before the call that opens the box.
    // The timer is not stopped, so later boxes are closed as well and the text is that of the last
    // one.
    MessageBoxWatch()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
        timer.start();
    }
    QTimer timer;
    QString text;
};

} // namespace

// Most tests drive a bare view with its own model through Pages; those that concern the main
// window, the log window or the transfer dialog use the whole application. Lines are appended
// directly, so none of them depends on traffic from a transmitter.
class TestLogView : public QObject {
    Q_OBJECT
private slots:
    void followsTheNewestLineAfterItWasHidden_data()
    {
        QTest::addColumn<bool>("logWindow");
        QTest::newRow("USB page") << false;
        QTest::newRow("log window") << true;
    }
    void followsTheNewestLineAfterItWasHidden()
    {
        QFETCH(bool, logWindow);
        AppFixture f(StoredPreferences{std::nullopt, prefs::ServiceModeCode}, false);
        auto* pages = f.find<QTabWidget>("PageControl1");
        auto* usb = f.find<QWidget>("TabSheet8");
        TForm5* window = f.form->form5();
        auto* log = logWindow ? window->memoLog() : f.find<LogView>("Memo_Log");
        DiagnosticLog& sinks = f.form->diagnosticLog();
        // A reference to the ring and not a copy, so that size() below gives the current number of
        // lines each time.
        const LineRing& lines = (logWindow ? sinks.windowLines() : sinks.mainLines()).lines();
        const auto append = [&](const QString& line) {
            logWindow ? sinks.appendToWindow(line) : sinks.append(line);
        };
        // Hides the log the way a user would: the main log by switching to the first page, the
        // other one by hiding its window.
        const auto show = [&](bool shown) {
            if (logWindow)
                window->setVisible(shown);
            else
                pages->setCurrentWidget(shown ? usb : pages->widget(0));
        };
        f.form->show();
        show(true);
        for (int i = 0; i < 100; ++i)
            append(QStringLiteral("before %1").arg(i));
        QCoreApplication::processEvents(); // the scroll bar is laid out
        QCOMPARE(log->lastVisibleLine(), lines.size() - 1);

        show(false);
        // More lines than the log keeps, so each line that was in sight before has dropped out. A
        // view that only remembered its old position would come back at the wrong place.
        for (int i = 0; i < DiagnosticLog::MaxLines + 500; ++i) // the log cycles meanwhile
            append(QStringLiteral("hidden %1").arg(i));
        show(true);
        // After being shown again the view may need the event loop to catch up. The line appended
        // afterwards must be in sight as soon as the call returns, so that check does not wait.
        QTRY_COMPARE(log->lastVisibleLine(), lines.size() - 1);
        QVERIFY(log->isFollowing());
        append(QStringLiteral("shown again"));
        QCOMPARE(log->lastVisibleLine(), lines.size() - 1);
        QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
    }

    void staysWhereTheUserScrolledUntilBackAtTheBottom()
    {
        Pages p(300);
        p.append(200);
        QScrollBar* bar = p.view->verticalScrollBar();
        bar->setValue(bar->maximum() - 40);
        QVERIFY(!p.view->isFollowing());
        // Remembered by its text, since the view has to hold on to the line itself and not to a
        // scroll position.
        const QString firstInSight = p.line(p.view->firstVisibleLine());

        p.append(50); // older lines drop out at the top meanwhile
        QCOMPARE(p.line(p.view->firstVisibleLine()), firstInSight);
        QVERIFY(p.view->lastVisibleLine() < p.last());

        QTest::keyClick(p.view, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(p.view->isFollowing());
        p.append(3);
        QCOMPARE(p.view->lastVisibleLine(), p.last());

        // Lines in sight that drop out leave the view at the oldest line held.
        bar->setValue(0);
        p.append(400);
        QCOMPARE(p.view->firstVisibleLine(), 0);
        QVERIFY(!p.view->isFollowing());
        bar->setValue(bar->maximum());
        QVERIFY(p.view->isFollowing());
    }

    void copyGivesBackTheSelectedLines()
    {
        Pages p(100);
        // Lines that could suffer on the way to the clipboard: leading and repeated spaces, an
        // umlaut, a long line, a control character (0x80) and a sign outside Latin-1.
        const QStringList lines{QStringLiteral(" 42 01 4D 00 00 00 00 00 : B.M....."),
                                QStringLiteral("Länge OK"),
                                QStringLiteral("HEXS:") + QString(128, QLatin1Char('A')),
                                QStringLiteral(" 7E 7F 80 : ~.") + QChar(0x80), QStringLiteral("Ω")};
        for (const QString& line : lines)
            p.model.append(line);
        p.view->verticalScrollBar()->setValue(0);
        // With the view at the top, line n starts at n times the row height, and half a row more
        // hits its middle. At 16 pixels, y = 24 lies in the second line and y = 56 in the fourth.
        const int row = p.view->fontMetrics().lineSpacing();

        // Click on the second line, Shift+click on the fourth.
        QTest::mouseClick(p.view->viewport(), Qt::LeftButton, {}, QPoint(5, row + row / 2));
        QTest::mouseClick(p.view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(5, 3 * row + row / 2));
        QTest::keyClick(p.view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), lines.mid(1, 3).join(QLatin1Char('\n')));

        // Keyboard: one line up, then one more with Shift.
        QTest::keyClick(p.view, Qt::Key_Up);
        QTest::keyClick(p.view, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(p.view->selectedText(), lines.mid(1, 2).join(QLatin1Char('\n')));

        QTest::keyClick(p.view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(p.view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), lines.join(QLatin1Char('\n')));
    }

    void saveWritesTheWholeLog()
    {
        Pages p(50);
        p.append(80);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        QVERIFY(p.view->saveTo(path));
        QFile file(path);
        // Text mode turns the platform's line ends into plain newlines, so the comparison holds on
        // Windows too. The last line must end with a newline as well.
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 written(p.model).join(QLatin1Char('\n')) + QLatin1Char('\n'));

        MessageBoxWatch watch;
        QVERIFY(!p.view->saveTo(dir.path())); // a folder cannot be written as a file
        QVERIFY2(watch.text.contains(QStringLiteral("nicht gespeichert")), qPrintable(watch.text));
    }

    void find_data()
    {
        QTest::addColumn<qsizetype>("from"); // line selected before, -1 for none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<qsizetype>("found"); // -1 for none
        QTest::newRow("next") << qsizetype(2) << QStringLiteral("match") << false << qsizetype(5);
        QTest::newRow("wraps round") << qsizetype(8) << QStringLiteral("match") << false << qsizetype(1);
        QTest::newRow("backward") << qsizetype(5) << QStringLiteral("match") << true << qsizetype(1);
        QTest::newRow("backward wraps") << qsizetype(1) << QStringLiteral("match") << true << qsizetype(8);
        QTest::newRow("ignores case") << qsizetype(0) << QStringLiteral("MATCH") << false << qsizetype(1);
        QTest::newRow("nothing selected: from the top")
            << qsizetype(-1) << QStringLiteral("match") << false << qsizetype(1);
        QTest::newRow("missing") << qsizetype(0) << QStringLiteral("absent") << false << qsizetype(-1);
    }
    void find()
    {
        QFETCH(qsizetype, from);
        QFETCH(QString, text);
        QFETCH(bool, backward);
        QFETCH(qsizetype, found);
        Pages p(20);
        for (int i = 0; i < 10; ++i)
            p.model.append(i == 1 || i == 5 || i == 8 ? QStringLiteral("a match %1").arg(i)
                                                      : QStringLiteral("other %1").arg(i));
        p.view->verticalScrollBar()->setValue(0);
        if (from >= 0) {
            QTest::keyClick(p.view, Qt::Key_Home);
            for (qsizetype i = 0; i < from; ++i)
                QTest::keyClick(p.view, Qt::Key_Down);
        }
        const QString before = p.view->selectedText();
        QCOMPARE(p.view->find(text, backward), found >= 0);
        // A failed search must leave the earlier selection as it was.
        QCOMPARE(p.view->selectedText(), found >= 0 ? p.line(found) : before);
    }

    void findBarFromTheKeyboard()
    {
        // The 2501 lines stay below the capacity, so nothing drops out and the line sought keeps
        // index 2000.
        Pages p(3000);
        p.append(2000);
        p.model.append(QStringLiteral("Gerätetyp NOK"));
        p.append(500);
        p.view->verticalScrollBar()->setValue(0);
        QTest::keyClick(p.view, Qt::Key_F, Qt::ControlModifier);
        auto* edit = p.view->findChild<QLineEdit*>(QStringLiteral("LogFindText"));
        QVERIFY(edit && edit->isVisible());
        // No Enter follows: the search runs while typing. The text starts in the middle of a word
        // and differs in case from the line, yet has to find it.
        QTest::keyClicks(edit, QStringLiteral("TETYP nok"));
        QCOMPARE(p.view->selectedText(), QStringLiteral("Gerätetyp NOK"));
        QVERIFY(p.view->firstVisibleLine() <= 2000 && p.view->lastVisibleLine() >= 2000);
        // The match lies 500 lines above the end. Jumping there must not make the view follow new
        // lines, which would carry the match out of sight.
        QVERIFY(!p.view->isFollowing());
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!edit->isVisible());
    }

    void saveButtonsBesideClear_data()
    {
        QTest::addColumn<bool>("logWindow");
        QTest::addColumn<QString>("clearName");
        QTest::newRow("USB page") << false << QStringLiteral("BtnClear");
        QTest::newRow("log window") << true << QStringLiteral("Button1");
    }
    void saveButtonsBesideClear()
    {
        QFETCH(bool, logWindow);
        QFETCH(QString, clearName);
        AppFixture f;
        // The cast gives both branches the common type QWidget*, which the conditional needs for
        // two different window classes.
        QWidget* window = logWindow ? static_cast<QWidget*>(f.form->form5()) : f.form.get();
        auto* clear = window->findChild<QPushButton*>(clearName);
        auto* save = window->findChild<QPushButton*>(QStringLiteral("BtnLogSpeichern"));
        QVERIFY(clear && save);
        QCOMPARE(mnemonics::stripped(save->text()), QStringLiteral("Log speichern…"));
        const QBoxLayout* row = layoutHolding(clear->parentWidget()->layout(), clear);
        QVERIFY(row);
        // indexOf gives -1 for a widget that is not in this row, while the right side is at least
        // 1. The check therefore covers both the same row and the place directly after the clear
        // button.
        QCOMPARE(row->indexOf(save), row->indexOf(clear) + 1);
    }

    // Error replies that come while no transfer runs must not fill the dialog's
    // failure log for ever; a transfer starts it empty.
    void transferFailureLogIsBounded()
    {
        AppFixture f(StoredPreferences{}, false);
        // A 64-byte report whose 'C' at byte 0 and 'E' at byte 3 make it an error reply. It is
        // handed straight to the receive handler, so no connection is needed.
        QByteArray error(64, '\0');
        error[0] = 'C';
        error[3] = 'E';
        for (int i = 0; i < 3000; ++i)
            f.form->EasyHID1RecvData(reinterpret_cast<const unsigned char*>(error.constData()), 64);
        auto* log = f.form->form2()->findChild<QPlainTextEdit*>(QStringLiteral("Log"));
        // Exactly the limit, not just below it: the 3000 replies have filled the log. The check
        // after it shows that the newest text is kept and the oldest dropped.
        QCOMPARE(log->blockCount(), TForm2::LogMaxLines);
        QVERIFY(log->toPlainText().endsWith(QStringLiteral("Bitte die Konfiguration erneut senden.")));

        // Starting a transfer clears the log within the call, so failures from before cannot be
        // taken for those of the new transfer.
        f.form->form2()->BeginTransfer(QStringLiteral("Lese Konfiguration"));
        QCOMPARE(log->toPlainText(), QString());
    }
};

KSD_REGISTER_TEST(TestLogView);
#include "tst_logview.moc"
