// Every translatable text of the sources must be in the template and be
// translated in every shipped catalogue. When this fails after new texts were
// added: cmake --build build --target update-translations, then translate the
// new (empty or fuzzy) entries of languages/ksd-devo.*.po.
#include "TestRegistry.h"
#include "i18n/PoCatalogue.h"
#include "i18n/PoReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString languagesDir = QStringLiteral(KSD_SOURCE_DIR "/languages");

// A file that cannot be opened gives an empty PoFile, not an error. The caller then sees it as
// missing texts: an unreadable template reports every source text as lacking, and an unreadable
// extraction fails the size check.
i18n::PoFile readPo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return i18n::parsePo(file.readAll());
}

// Returns an empty string on success, otherwise a message with the program's merged output. The
// wait has no time limit. It also returns false when the program could not be started, and then
// errorString() holds the reason.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return program + QLatin1String(" failed: ") + QString::fromLocal8Bit(process.readAll()) +
               process.errorString();
    return {};
}

// describe() is both the key of the template comparison and the wording of the problem lines. It
// leaves out the disambiguation, which is passed to findExact() instead.
struct Text {
    QString context;
    QString disambiguation;
    QString source;
    QString describe() const { return context + QLatin1String(" | ") + source; }
};

QList<Text> textsOf(const i18n::PoFile& file)
{
    QList<Text> texts;
    for (const i18n::PoEntry& entry : file.entries) {
        Text text{entry.context, {}, entry.source};
        // Splits at the first bar: "TForm1|" becomes context "TForm1" with an empty
        // disambiguation. The tail has to be copied before truncate() cuts it off.
        const qsizetype bar = text.context.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            text.disambiguation = text.context.mid(bar + 1);
            text.context.truncate(bar);
        }
        texts << text;
    }
    return texts;
}

} // namespace

class TestCatalogueCoverage : public QObject {
    Q_OBJECT
private slots:
    void everySourceTextIsTranslated()
    {
#if defined(KSD_LUPDATE) && defined(KSD_LCONVERT)
        QTemporaryDir work;
        const QString ts = work.filePath(QStringLiteral("sources.ts"));
        const QString pot = work.filePath(QStringLiteral("sources.pot"));
        // The .ts file does not exist yet, so it holds just the texts found now, with no leftovers
        // of earlier runs.
        QString error = run(QStringLiteral(KSD_LUPDATE),
                            {QStringLiteral(KSD_SOURCE_DIR "/src"), QStringLiteral("-recursive"),
                             QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-silent"),
                             QStringLiteral("-ts"), ts});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Converting to PO lets the same reader handle the sources and the catalogues, so escapes
        // and contexts compare alike.
        error = run(QStringLiteral(KSD_LCONVERT),
                    {QStringLiteral("-if"), QStringLiteral("ts"), QStringLiteral("-of"), QStringLiteral("po"),
                     QStringLiteral("-i"), ts, QStringLiteral("-o"), pot});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<Text> sources = textsOf(readPo(pot));
        // Without this guard an empty extraction would leave the loops below nothing to compare,
        // and the test would pass.
        QVERIFY(sources.size() > 50);

        // The template lists every text.
        QSet<QString> inTemplate;
        for (const Text& text : textsOf(readPo(QDir(languagesDir).filePath(QStringLiteral("ksd-devo.pot")))))
            inTemplate.insert(text.describe());
        // Problems are collected, so one run lists them all instead of stopping at the first.
        QStringList problems;
        for (const Text& text : sources)
            if (!inTemplate.contains(text.describe()))
                problems << QStringLiteral("ksd-devo.pot lacks: ") + text.describe();

        // Every catalogue translates every text, exactly in its context.
        const QStringList catalogues =
            QDir(languagesDir).entryList({QStringLiteral("ksd-devo.*.po")}, QDir::Files, QDir::Name);
        // An empty listing would skip the loop, so these two catalogues must be there.
        QVERIFY(catalogues.contains(QStringLiteral("ksd-devo.de.po")));
        QVERIFY(catalogues.contains(QStringLiteral("ksd-devo.en.po")));
        for (const QString& name : catalogues) {
            const i18n::PoFile file = readPo(QDir(languagesDir).filePath(name));
            for (int line : file.skippedLines)
                problems << QStringLiteral("%1: unreadable line %2").arg(name).arg(line);
            const i18n::PoCatalogue catalogue(file);
            // find() falls back to the source text alone and would hide a text missing in its own
            // context; findExact() is used to catch that.
            for (const Text& text : sources)
                if (catalogue.findExact(text.context, text.source, text.disambiguation).isNull())
                    problems << name + QStringLiteral(" lacks: ") + text.describe();
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
#else
        QSKIP("Qt's lupdate and lconvert were not found when the build was configured");
#endif
    }
};

KSD_REGISTER_TEST(TestCatalogueCoverage);
#include "tst_cataloguecoverage.moc"
