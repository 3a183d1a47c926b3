// The window's decimal fields read a "." as the decimal comma, and every field
// that refuses a key says why at the field.
#include "AppFixture.h"
#include "TestRegistry.h"
#include "config/Settings.h"
#include "widgets/OutsideTextGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

namespace {

// Scans the settings for the one whose controlName equals the given name and returns its id, which
// lets a test compare the stored number with the one in the widget. An unknown name ends the
// program through qFatal(), so no return follows the loop.
config::SettingId idOf(const QString& controlName)
{
    for (const config::SettingInfo& info : config::allSettings())
        if (QString::fromLatin1(info.controlName) == controlName)
            return info.id;
    qFatal("no setting %s", qPrintable(controlName));
}

// Shows the page that holds `field` and gives it the focus, as a user's click would.
QWidget* showField(AppFixture& f, const QString& field)
{
    // A widget takes the focus at once only if it is visible and its window is active. The window
    // is therefore shown and activated first, and the page is switched before setFocus().
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    auto* widget = f.form->findChild<QWidget*>(field);
    auto* pages = f.find<QTabWidget>("PageControl1");
    // isAncestorOf() finds the field at any depth below a page. A field that lies on none of the
    // pages leaves the current page as it is.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(widget))
            pages->setCurrentIndex(i);
    widget->setFocus();
    // With the old text selected, the first accepted key replaces it. Without this, typed keys
    // would mix with the value already there, such as "0,0".
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
        spin->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    return widget;
}

// Gives the text as it stands in the field, even in the middle of an edit. Whatever is not a
// QDoubleSpinBox is taken for a QLineEdit without a check, so data rows may name just these two
// kinds.
QString shownText(QWidget* field)
{
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(field))
        return spin->text();
    return static_cast<QLineEdit*>(field)->text();
}

} // namespace

// Every test here runs once per row of the _data function that bears its name. A row builds a
// fresh window, focuses one field through showField(), types into it, and compares the outcome
// with the row's expected columns. Settings are therefore not carried over from row to row, but
// the tooltip and the clipboard belong to the whole application.
class TestDecimalFields : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every row. A tip left standing from one row would break the next
    // row that expects none.
    void cleanup() { QToolTip::hideText(); }

    void pointIsTheDecimalSeparator_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<double>("value");
        // Switch points then take the whole value the transmitter stores.
        QTest::newRow("switch point") << "FloatSpinEdit_relais_min"
                                      << "1.5" << false << 2.0;
        // 4501.5 lies halfway between 4501 and 4502 and goes to the even 4502. Rounding halves up
        // would give the same here; the row with 450,5 further down tells the two rules apart.
        QTest::newRow("upper switch point") << "FloatSpinEdit_relais_max"
                                            << "4501.5" << false << 4502.0;
        QTest::newRow("trim") << "FSE_ZK"
                              << "1.5" << false << 1.5;
        QTest::newRow("negative trim") << "FSE_ZK"
                                       << "-2.5" << false << -2.5;
        QTest::newRow("compensation") << "SE_TK_LIN"
                                      << "2.5" << false << 2.5;
        QTest::newRow("comma as before") << "SE_TK_LIN"
                                         << "1,5" << false << 1.5;
        QTest::newRow("whole number") << "FloatSpinEdit_relais_min"
                                      << "4000" << false << 4000.0;
        // After "1,5" the second point is refused, and the 2 would then be a second decimal, so it
        // is refused too and 1.5 remains.
        QTest::newRow("second separator refused") << "FSE_ZK"
                                                  << "1.5.2" << false << 1.5;
        // The 5 does not get into the field, so 1.2 is what was accepted up to then and not a
        // rounded 1.25.
        QTest::newRow("second decimal refused") << "FSE_ZK"
                                                << "1.25" << false << 1.2;
        // Pasted text arrives in one piece instead of key by key, so the point has to be handled
        // on that way in as well.
        QTest::newRow("pasted") << "FSE_ZK"
                                << "2.5" << true << 2.5;
    }
    void pointIsTheDecimalSeparator()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(double, value);
        // The false starts the window with no transmitter plugged in; entering values does not
        // need one.
        AppFixture f(StoredPreferences{}, false);
        auto* spin = static_cast<QDoubleSpinBox*>(showField(f, field));
        if (paste) {
            QApplication::clipboard()->setText(typed);
            QTest::keySequence(spin, QKeySequence::Paste);
        } else {
            QTest::keyClicks(spin, typed);
        }
        // Return finishes the edit. The expected values are those after this step, when a switch
        // point has become whole.
        QTest::keyClick(spin, Qt::Key_Return);
        // QCOMPARE compares doubles with a small relative tolerance, so a value like 1.2 need not
        // match to the last bit.
        QCOMPARE(spin->value(), value);
        QCOMPARE(f.form->settings().number(idOf(field)), value);
        // A correct number is not enough: the field must also show it with the comma.
        QVERIFY2(!spin->text().contains(QLatin1Char('.')), qPrintable(spin->text()));
    }

    void refusedKeyIsShown_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("tip");
        const QString delays = QStringLiteral("Nur ganze Sekunden von 0 bis 250");
        // 999 is within 5000, but a fourth 9 would make 9999, so that key and the fifth are
        // refused.
        QTest::newRow("above the bound") << "FloatSpinEdit_relais_min"
                                         << "99999"
                                         << "999" << QStringLiteral("Höchstens 5000 µS");
        // 7 is above 6 on its own. The refused key must not delete the selected text either, so
        // the old "3,0" stays.
        QTest::newRow("above the bound, percent") << "SE_TK_LIN"
                                                  << "7"
                                                  << "3,0" << QStringLiteral("Höchstens 6 %");
        // "-1" is a valid start, while "-13" would fall below -12, so the 3 is refused.
        QTest::newRow("below the bound") << "FSE_ZK"
                                         << "-13"
                                         << "-1" << QStringLiteral("Mindestens -12 %");
        QTest::newRow("not a number") << "FSE_ZK"
                                      << "x"
                                      << "0,0"
                                      << QStringLiteral("Nur Zahlen von -12 bis 12 % mit höchstens einer "
                                                        "Nachkommastelle");
        QTest::newRow("not a number, switch point")
            << "FloatSpinEdit_relais_max"
            << "x"
            << "5000,0"
            << QStringLiteral(
                   "Nur ganze Zahlen von 0 bis 5000 µS: die KSD speichert Schaltpunkte ganzzahlig");
        QTest::newRow("accepted") << "FloatSpinEdit_relais_min"
                                  << "4500"
                                  << "4500" << QString();
        // The comma is dropped and the 5 is still accepted, which gives 25. The tip raised by the
        // comma is expected to be there after that accepted key.
        QTest::newRow("comma in a delay") << "edit_relais_verz_ein"
                                          << "2,5"
                                          << "25" << delays;
        QTest::newRow("delay above the bound") << "edit_relais_verz_aus"
                                               << "251"
                                               << "25" << delays;
        QTest::newRow("delay of output 2") << "edit_relais_verz_ein2"
                                           << "a"
                                           << "0" << delays;
        // 250 is the upper bound itself and must pass without a tip.
        QTest::newRow("delay accepted") << "edit_relais_verz_ein"
                                        << "250"
                                        << "250" << QString();
    }
    void refusedKeyIsShown()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, tip);
        AppFixture f(StoredPreferences{}, false);
        QWidget* widget = showField(f, field);
        // No Return follows, so the text is compared in mid-edit: "4500" stands as typed, without
        // a decimal place.
        QTest::keyClicks(widget, typed);
        QCOMPARE(shownText(widget), shown);
        QCOMPARE(QToolTip::isVisible(), !tip.isEmpty());
        // The expected tip goes through literalToolTip() because the field's tip is set in that
        // form. Without a visible tip QToolTip::text() is empty, so the empty string is compared
        // as it is.
        QCOMPARE(QToolTip::text(), tip.isEmpty() ? tip : outsidetext::literalToolTip(tip));
    }

    // A switch point entered with a tenth takes the whole value the transmitter
    // stores (halves to the even one), and the field says why.
    void switchPointTakesItsWholeValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("tip");
        // 450,5 lies between 450 and 451 and takes the even 450, where rounding halves up would
        // give 451.
        QTest::newRow("half to even")
            << "FloatSpinEdit_relais_max"
            << "450,5" << 450.0
            << QStringLiteral("Die KSD speichert Schaltpunkte ganzzahlig: 450,5 µS wird 450 µS");
        QTest::newRow("half up to even")
            << "FloatSpinEdit_relais_min2"
            << "41,5" << 42.0
            << QStringLiteral("Die KSD speichert Schaltpunkte ganzzahlig: 41,5 °C wird 42 °C");
        QTest::newRow("tenth down")
            << "FloatSpinEdit_relais_min"
            << "4000,4" << 4000.0
            << QStringLiteral("Die KSD speichert Schaltpunkte ganzzahlig: 4000,4 µS wird 4000 µS");
        // Nothing is changed on Return, so there is nothing to explain.
        QTest::newRow("whole value, no tip") << "FloatSpinEdit_relais_min"
                                             << "4100" << 4100.0 << QString();
    }
    void switchPointTakesItsWholeValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, tip);
        AppFixture f(StoredPreferences{}, false);
        auto* function2 = f.find<QComboBox>("CB_relais_funktion2");
        function2->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. Emitting it makes the window react as it would to a real choice.
        emit function2->activated(0);
        auto* spin = static_cast<QDoubleSpinBox*>(showField(f, field));
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(f.form->settings().number(idOf(field)), value);
        QCOMPARE(spin->value(), value);
        QCOMPARE(QToolTip::isVisible(), !tip.isEmpty());
        QCOMPARE(QToolTip::text(), tip.isEmpty() ? tip : outsidetext::literalToolTip(tip));
    }
};

KSD_REGISTER_TEST(TestDecimalFields);
#include "tst_decimalfields.moc"
