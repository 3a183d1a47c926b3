// The "Kommunikation" dialog shows each of its texts whole, in German and in a
// longer language, centred over the main window; "Lesen" and "Schreiben"
// without a transmitter say so instead of doing nothing visible.
#include "AppFixture.h"
#include "ConfigTransfer.h"
#include "ManualTimers.h"
#include "TForm2.h"
#include "TestRegistry.h"
#include "common/ResourceStrings.h"
#include "i18n/TranslationSwitch.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>

namespace {

// A failure as the transfer reports it: its lines joined by carriage returns.
QString failureText(const QString& kind)
{
    const QChar cr = QLatin1Char('\r');
    if (kind == QLatin1String("length"))
        return rs::rslangenotok() + QStringLiteral("38");
    if (kind == QLatin1String("crc"))
        return rs::rscrc1() + cr + rs::rscrc2() + QStringLiteral("B4D2") + cr + rs::rscrc3() +
               QStringLiteral("0D1F");
    if (kind == QLatin1String("error reply"))
        return rs::rskommunikationsfehler() + cr + rs::rserneutsenden();
    if (kind == QLatin1String("receiver crc"))
        return rs::rscrc() + cr + rs::rserneutsenden();
    if (kind == QLatin1String("device type"))
        return rs::rsfalschemesszelle();
    return rs::rsversionskonflikt();
}

// The catalogue of a language other than the built-in German: the shipped
// English one, or a made-up one whose texts are half as long again.
QString catalogueOf(const QString& language)
{
    if (language == QLatin1String("long"))
        return QStringLiteral(KSD_TEST_DATA_DIR "/i18n/long.po");
    return QStringLiteral(KSD_LANGUAGES_DIR "/ksd-devo.%1.po").arg(language);
}

// Wide enough for `text` on one line (a word-wrapping label breaks otherwise).
bool fitsOnOneLine(const QLabel& label, const QString& text)
{
    return label.contentsRect().width() >= QFontMetrics(label.font()).horizontalAdvance(text);
}

} // namespace

class TestTransferDialog : public QObject {
    Q_OBJECT
private slots:
    void showsEveryTextWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("failure");
        for (const char* language : {"de", "en", "long"})
            for (const char* failure :
                 {"length", "crc", "error reply", "receiver crc", "device type", "version"})
                QTest::addRow("%s, %s", language, failure)
                    << QString::fromLatin1(language) << QString::fromLatin1(failure);
    }
    void showsEveryTextWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, failure);
        ManualTimers timers;
        TForm2 dialog(timers); // made in German; a switch must fit it anew
        dialog.show();
        i18n::TranslationSwitch translation;
        if (language != QLatin1String("de"))
            QVERIFY(translation.switchTo(language, catalogueOf(language)));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
        auto* log = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Log"));
        // The title bar holds the caption beside an icon and three buttons.
        const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        QVERIFY(dialog.width() >= title.horizontalAdvance(dialog.windowTitle()) + 4 * title.height());

        for (const QString& text : {rs::rsleseconfig(), rs::rsschreibeconfig()}) {
            dialog.BeginTransfer(text);
            QVERIFY2(fitsOnOneLine(*label, text), qPrintable(text));
        }
        timers.advance((TForm2::Ticks + 1) * TForm2::TickMs);
        QCOMPARE(label->text(), rs::rstimeout());
        QVERIFY2(fitsOnOneLine(*label, rs::rstimeout()), qPrintable(rs::rstimeout()));

        dialog.BeginTransfer(rs::rsleseconfig());
        dialog.TransferFailed(failureText(failure));
        QVERIFY(log->isVisible());
        const QFontMetrics metrics(log->font());
        const int margin = static_cast<int>(log->document()->documentMargin());
        const QStringList lines = failureText(failure).split(QLatin1Char('\r'));
        for (const QString& line : lines)
            QVERIFY2(log->viewport()->width() - 2 * margin >= metrics.horizontalAdvance(line),
                     qPrintable(line));
        QVERIFY(log->viewport()->height() - 2 * margin >= lines.size() * metrics.lineSpacing());
    }

    void dialogIsCentredOverTheWindow()
    {
        AppFixture f;
        f.form->show();
        QVERIFY(f.waitConnected());
        f.find<QAbstractButton>("BtnLesen")->click();
        TForm2* dialog = f.form->form2();
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->width() >= TForm2::DesignWidth);
        QCOMPARE(dialog->frameGeometry().center(), f.form->frameGeometry().center());
    }

    void transferWithoutATransmitterSaysSo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Lesen") << "BtnLesen";
        QTest::newRow("Schreiben") << "BtnSchreiben";
    }
    void transferWithoutATransmitterSaysSo()
    {
        QFETCH(QString, button);
        AppFixture f(StoredPreferences{}, false);
        auto* status = f.find<QStatusBar>("StatusBar1");
        f.form->findChild<QAbstractButton*>(button)->click();
        QVERIFY(!f.form->form2()->isVisible());
        QCOMPARE(status->currentMessage(), ConfigTransfer::notConnectedText());
        QVERIFY(status->currentMessage().startsWith(
            QStringLiteral("Keine KSD verbunden – bitte USB-Kabel prüfen")));

        // Once the transmitter is there, the message is out of date.
        f.backend->setPlugged(true);
        QVERIFY(f.waitConnected());
        QTRY_COMPARE(status->currentMessage(), QString());
    }
};

KSD_REGISTER_TEST(TestTransferDialog);
#include "tst_transferdialog.moc"
