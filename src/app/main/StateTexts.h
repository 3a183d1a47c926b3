#pragma once
// Labels that show state (live readings, transfer progress) but start with a
// fixed text from their window's .ui file. retranslateUi() writes the fixed text
// back into them; around it, a label that still shows its fixed text takes the
// new translation and one the program has written keeps what it shows.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class StateTexts {
public:
    // Call once the label shows its fixed text.
    void keep(QLabel* label);

    void retranslate(const std::function<void()>& retranslateUi);

private:
    struct Kept {
        QPointer<QLabel> label;
        QString fixedText; // as the last retranslation left it
    };
    std::vector<Kept> m_kept;
};
