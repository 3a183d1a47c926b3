#include "TForm2.h"

#include "common/ResourceStrings.h"
#include "ui_TForm2.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

// Room in the title bar for the icon and the window buttons, in text heights.
constexpr int TitleBarReserve = 6;
// Lines the failure box shows without scrolling; the CRC failure takes three.
constexpr int LogLines = 4;

} // namespace

TForm2::TForm2(timing::TimerSource& timers, QWidget* parent)
    : QDialog(parent), ui(new Ui::TForm2), m_timer(timers.createTimer())
{
    ui->setupUi(this);
    m_stateTexts.keep(ui->Label1);
    setModal(false);
    ui->Log->setMaximumBlockCount(LogMaxLines);
    m_timer->setInterval(TickMs);
    connect(m_timer.get(), &timing::Timer::timeout, this, &TForm2::Timer1Timer);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::close);
    fitToTexts();
}

QStringList TForm2::shownTexts()
{
    // The widest numbers a failure can carry: a length byte and two CRC values.
    const QString length = QStringLiteral("255");
    const QString crc = QStringLiteral("FFFF");
    return {rs::rsleseconfig(),
            rs::rsschreibeconfig(),
            rs::rstimeout(),
            rs::rskommunikationsfehler(),
            rs::rserneutsenden(),
            rs::rscrc(),
            rs::rslangenotok() + length,
            rs::rsfalschemesszelle(),
            rs::rsversionskonflikt(),
            rs::rscrc1(),
            rs::rscrc2() + crc,
            rs::rscrc3() + crc};
}

void TForm2::fitToTexts()
{
    // Wide enough that every text of the dialog stands on one line, in the label
    // and in the failure box (inside its frame, margin and a scroll bar), and
    // that the title bar shows the caption whole.
    const QFontMetrics label(ui->Label1->font());
    const QFontMetrics log(ui->Log->font());
    int textWidth = 0;
    for (const QString& text : shownTexts())
        textWidth = std::max({textWidth, label.horizontalAdvance(text), log.horizontalAdvance(text)});
    const int margin = static_cast<int>(std::ceil(ui->Log->document()->documentMargin()));
    const int logChrome = 2 * ui->Log->frameWidth() + 2 * margin +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ui->Log);
    const QMargins around = layout()->contentsMargins();
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int width =
        std::max({textWidth + logChrome + around.left() + around.right(),
                  title.horizontalAdvance(windowTitle()) + TitleBarReserve * title.height(), DesignWidth});
    setMinimumWidth(width);
    ui->Log->setFixedHeight(LogLines * log.lineSpacing() + 2 * ui->Log->frameWidth() + 2 * margin);
    fitHeight();
}

void TForm2::fitHeight()
{
    // The width stays; the height follows what is shown (the failure box or not).
    layout()->activate();
    const int width = std::max(this->width(), minimumWidth());
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalSizeHint().height();
    resize(width, height);
}

TForm2::~TForm2()
{
    delete ui;
}

void TForm2::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_stateTexts.retranslate([this] { ui->retranslateUi(this); });
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange)
        fitToTexts();
}

void TForm2::BeginTransfer(const QString& text)
{
    emit transferStarted();
    m_tickCount = 0;
    ui->ProgressBar1->setValue(0);
    m_timer->start();
    ui->Label1->setText(text);
    ui->Log->clear();
    ui->Log->hide();
    fitHeight();
}

void TForm2::Timer1Timer()
{
    if (m_tickCount < Ticks) {
        ++m_tickCount;
        ui->ProgressBar1->setValue(m_tickCount);
        return;
    }
    ui->Label1->setText(rs::rstimeout());
    m_timer->stop();
    fitHeight();
}

void TForm2::TransferDone()
{
    m_timer->stop();
    close();
}

void TForm2::TransferFailed(const QString& text)
{
    m_timer->stop();
    if (text.isEmpty())
        return;
    ui->Log->show();
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ui->Log->appendPlainText(shown);
    fitHeight();
}
