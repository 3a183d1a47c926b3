#pragma once
// The window's spin edit for decimal numbers. It shows no thousands separator,
// so a typed or pasted "." can only mean the decimal separator and is read as
// the locale's one (the decimal comma of the program's number format). A key or paste that the edit refuses
// is reported, so that the window can say why.
#include <QDoubleSpinBox>

class DecimalSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;

    // Has `text` told at the field: when the key being handled is released, or
    // at once when no key is (the value was taken on a change of focus).
    void tellAfterKey(const QString& text);

signals:
    // The text the refused input would have left in the edit. Sent when the
    // refused key is released: on some platforms the release closes a tool tip.
    void inputRefused(const QString& candidate);
    // A text given to tellAfterKey() is due.
    void noteDue(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QString withDecimalPoint(QString text) const;

    QString m_refused;         // the candidate of a refused key not yet released
    QString m_note;            // a text to tell when the key is released
    bool m_inKeyPress = false; // a key press is being handled
};
