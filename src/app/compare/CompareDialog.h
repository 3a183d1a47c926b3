#pragma once
// The comparison window: the window's settings beside the transmitter's or a
// file's, the differing rows marked by colour and by a sign, and their count.
#include "protocol/ConfigComparison.h"

#include <QDialog>

namespace Ui {
class CompareDialog;
}
class QTableWidget;

class CompareDialog : public QDialog {
    Q_OBJECT
public:
    enum class Against { Transmitter, File };

    // The sign of a differing row, so that it reads without colour too.
    static QString differenceMark() { return QStringLiteral("≠"); }

    explicit CompareDialog(QWidget* parent = nullptr);
    ~CompareDialog() override;

    // Shows a comparison of the window (first column) with the transmitter or
    // with the file `fileName` (second column).
    void showRows(Against against, const QString& fileName, const QList<protocol::ComparisonRow>& rows);
    // Why the transmitter's values cannot be taken over; empty when they can.
    void setTakeOverRefused(const QString& reason);

    Against against() const { return m_against; }
    const QList<protocol::ComparisonRow>& rows() const { return m_rows; }
    int differences() const { return protocol::differenceCount(m_rows); }
    // The count as the window shows it: "3 Einstellungen unterscheiden sich".
    static QString countText(int differences);

signals:
    void takeOverRequested(); // "Werte der KSD übernehmen"
    void writeRequested();    // "Fenster in die KSD schreiben"
    // The language changed: the rows should be made again in the new one.
    void languageChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTexts();
    void fillTable();
    void applyFilter();
    void fitToContents();

    Ui::CompareDialog* ui;
    Against m_against = Against::Transmitter;
    QString m_fileName;
    QList<protocol::ComparisonRow> m_rows;
    QString m_takeOverRefusal;
};
