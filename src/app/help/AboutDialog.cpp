/*
 * Fills a form with version numbers, legal texts and library notices, and rebuilds those texts
 * whenever the interface language changes. The constructor sets up the form and then uses the same
 * text routine as the language change, so both paths give the same result. The two version strings
 * are kept as members because each rebuild needs them again.
 */
#include "AboutDialog.h"

#include "ui_AboutDialog.h"

#include <QMessageBox>

AboutDialog::AboutDialog(QString programVersion, QString hidapiVersion, QWidget* parent)
    : QDialog(parent), ui(new Ui::AboutDialog), m_programVersion(std::move(programVersion)),
      m_hidapiVersion(std::move(hidapiVersion))
{
    ui->setupUi(this);
    QFont title = ui->titleLabel->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.5);
    ui->titleLabel->setFont(title);
    connect(ui->aboutQtButton, &QPushButton::clicked, this, [this] { QMessageBox::aboutQt(this); });
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    retranslate();
    // Only the height follows the content, and only now, since the labels get their final texts in
    // retranslate().
    resize(width(), sizeHint().height());
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

void AboutDialog::retranslate()
{
    // Must come first: it puts the form's own texts back into the widgets, which would overwrite
    // the labels composed below.
    ui->retranslateUi(this);
    ui->titleLabel->setText(tr("ksd-devo %1").arg(m_programVersion));
    ui->legalLabel->setText(legalText());
    const auto link = [](const char* url) {
        return QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(url));
    };
    // Each entry becomes one HTML paragraph, so translated text and versions are escaped, while
    // the line breaks and links are appended afterwards to stay markup.
    const QStringList paragraphs{
        tr("Qt %1 unter der GNU Lesser General Public License, Version 3 (LGPL-3.0)")
            .arg(QString::fromLatin1(qVersion()))
            .toHtmlEscaped(),
        tr("hidapi %1 unter einer BSD-artigen Lizenz").arg(m_hidapiVersion).toHtmlEscaped(),
        tr("Beide Bibliotheken sind dynamisch gebunden und lassen sich gegen eigene Fassungen austauschen. "
           "Lizenztexte und Quelltext:")
                .toHtmlEscaped() +
            QStringLiteral("<br>") + link("https://www.qt.io/licensing/") + QStringLiteral("<br>") +
            link("https://github.com/libusb/hidapi"),
    };
    ui->librariesLabel->setText(QStringLiteral("<p>") + paragraphs.join(QStringLiteral("</p><p>")) +
                                QStringLiteral("</p>"));
}

QString AboutDialog::legalText()
{
    return QStringList{tr("© %1").arg(QStringLiteral(KSD_COPYRIGHT_HOLDER)),
                       tr("Lizenz: %1").arg(QStringLiteral(KSD_LICENSE)),
                       tr("Unterstützung: %1").arg(QStringLiteral(KSD_SUPPORT_CONTACT))}
        .join(QLatin1Char('\n'));
}

void AboutDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
