/*
 * Shows comparison rows in a table and offers the actions that suit the source compared with.
 * showRows() stores the rows and their source, then renews the texts, fills the table and, when
 * needed, fits the window's size. The table, the count and the filter all read m_rows, where row r
 * of the table is entry r of the list. The buttons for taking over and writing only emit signals;
 * the receiver does the work and supplies new rows.
 */
#include "CompareDialog.h"

#include "ui_CompareDialog.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

namespace {

// The order is that of the header labels in showTexts() and of the texts in fillTable().
// ColumnCount must stay last, since it sizes both the table and the array of texts.
enum Column { MarkColumn, CaptionColumn, WindowColumn, OtherColumn, ColumnCount };

// Background and text colour are both fixed, so that a marked row has the same contrast under a
// light or a dark palette.
const QColor differingBackground(255, 214, 204);
const QColor differingText(0, 0, 0);

} // namespace

CompareDialog::CompareDialog(QWidget* parent) : QDialog(parent), ui(new Ui::CompareDialog)
{
    ui->setupUi(this);
    // The window behind stays usable, so settings can be changed while the comparison is open.
    setModal(false);
    QTableWidget* table = ui->TableVergleich;
    table->setColumnCount(ColumnCount);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    // Rows as high as a line of text needs, so that a whole configuration fits.
    table->verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    connect(ui->BtnUebernehmen, &QPushButton::clicked, this, &CompareDialog::takeOverRequested);
    connect(ui->BtnInKsdSchreiben, &QPushButton::clicked, this, &CompareDialog::writeRequested);
    connect(ui->BtnSchliessen, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->CB_NurUnterschiede, &QCheckBox::toggled, this, &CompareDialog::applyFilter);
    showTexts();
}

CompareDialog::~CompareDialog()
{
    delete ui;
}

QString CompareDialog::countText(int differences)
{
    // Zero and one have sentences of their own, as the plural text with %1 would read wrongly for
    // them.
    if (differences == 0)
        return tr("Keine Unterschiede");
    if (differences == 1)
        return tr("1 Einstellung unterscheidet sich");
    return tr("%1 Einstellungen unterscheiden sich").arg(differences);
}

void CompareDialog::showRows(Against against, const QString& fileName,
                             const QList<protocol::ComparisonRow>& rows)
{
    // Must be worked out before the members are overwritten. A refresh of a visible comparison
    // with the same source keeps the size the user gave the window; a switch from file to
    // transmitter fits it anew.
    const bool firstShow = m_rows.isEmpty() || m_against != against;
    m_against = against;
    m_fileName = fileName;
    m_rows = rows;
    showTexts();
    fillTable();
    if (firstShow || !isVisible())
        fitToContents();
}

void CompareDialog::setTakeOverRefused(const QString& reason)
{
    m_takeOverRefusal = reason;
    showTexts();
}

void CompareDialog::showTexts()
{
    const bool transmitter = m_against == Against::Transmitter;
    ui->LabelQuelle->setText(
        transmitter
            ? tr("Die Einstellungen des Fensters und die Konfiguration, die die KSD gespeichert hat.")
            : tr("Die Einstellungen des Fensters und die der Datei „%1“. Das Fenster bleibt, wie es ist.")
                  .arg(QDir::toNativeSeparators(m_fileName)));
    ui->TableVergleich->setHorizontalHeaderLabels(
        {QString(), tr("Einstellung"), tr("Fenster"), transmitter ? tr("KSD") : tr("Datei")});
    ui->LabelAnzahl->setText(countText(differences()));
    // A file comparison hides both buttons, since they act on the transmitter.
    ui->BtnUebernehmen->setVisible(transmitter);
    ui->BtnInKsdSchreiben->setVisible(transmitter);
    // The refusal text serves twice: if it is not empty it disables the button, and as the tooltip
    // it gives the reason.
    ui->BtnUebernehmen->setEnabled(m_takeOverRefusal.isEmpty());
    ui->BtnUebernehmen->setToolTip(m_takeOverRefusal);
}

void CompareDialog::fillTable()
{
    QTableWidget* table = ui->TableVergleich;
    // Fewer rows than before drop the surplus ones together with their items.
    table->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < table->rowCount(); ++r) {
        const protocol::ComparisonRow& row = m_rows.at(r);
        const std::array<QString, ColumnCount> texts{row.differs ? differenceMark() : QString(), row.caption,
                                                     row.first, row.second};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[static_cast<std::size_t>(c)]);
            if (c == MarkColumn)
                item->setTextAlignment(Qt::AlignCenter);
            if (row.differs) {
                item->setBackground(differingBackground);
                item->setForeground(differingText);
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            // The table takes ownership of the item and deletes the one that was in this cell, so
            // refilling needs no clearing first.
            table->setItem(r, c, item);
        }
    }
    table->setCurrentItem(nullptr);
    // Hiding belongs to the row number, not to its content, so the filter has to be applied again
    // after each refill.
    applyFilter();
}

void CompareDialog::applyFilter()
{
    // Also runs when the check box is toggled. It reads m_rows by table row, so both must have the
    // same length and order.
    const bool onlyDifferences = ui->CB_NurUnterschiede->isChecked();
    for (int r = 0; r < ui->TableVergleich->rowCount(); ++r)
        ui->TableVergleich->setRowHidden(r, onlyDifferences && !m_rows.at(r).differs);
}

void CompareDialog::fitToContents()
{
    QTableWidget* table = ui->TableVergleich;
    // What every column needs, the stretched last one included.
    table->horizontalHeader()->setStretchLastSection(false);
    table->resizeColumnsToContents();
    // Room for the vertical scroll bar is counted even if none shows, so that its appearance does
    // not narrow the columns.
    int width = table->frameWidth() * 2 + table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c);
    table->horizontalHeader()->setStretchLastSection(true);
    int height = table->frameWidth() * 2 + table->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < table->rowCount(); ++r)
        if (!table->isRowHidden(r))
            height += table->rowHeight(r);
    // The table takes the window's width inside its margins, and what the rest
    // of the window leaves of its height.
    const QMargins margins = layout()->contentsMargins();
    // Margins are added to the width only, because the window's height hint already contains them.
    // If the rows need 700, the window's hint is 400 and the table's share of it is 200, the
    // height becomes 700 + 400 - 200 = 900.
    QSize wanted(width + margins.left() + margins.right(),
                 height + sizeHint().height() - table->sizeHint().height());
    wanted = wanted.expandedTo(minimumSizeHint());
    // The screen limit comes last and so wins over the minimum size. With 1000 pixels of available
    // height, a wanted 1200 becomes 900 and the table scrolls.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
}

void CompareDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // This puts back the texts from the form, so showTexts() has to follow it. The captions
        // inside the rows were translated by whoever made them, hence the signal asking for new
        // rows.
        ui->retranslateUi(this);
        showTexts();
        emit languageChanged();
    }
    QDialog::changeEvent(event);
}
