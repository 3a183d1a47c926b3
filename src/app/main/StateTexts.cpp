/*
 * Remembers each label's fixed text and compares it with what the label shows, to decide which
 * text survives a retranslation.
 */
#include "StateTexts.h"

void StateTexts::keep(QLabel* label)
{
    if (label)
        m_kept.push_back({label, label->text()});
}

void StateTexts::retranslate(const std::function<void()>& retranslateUi)
{
    // Taken before retranslateUi() overwrites the labels; cleared pointers get an empty entry to
    // keep the indexes matched.
    std::vector<QString> shown;
    shown.reserve(m_kept.size());
    for (const Kept& kept : m_kept)
        shown.push_back(kept.label ? kept.label->text() : QString());
    retranslateUi();
    for (std::size_t i = 0; i < m_kept.size(); ++i) {
        Kept& kept = m_kept[i];
        if (!kept.label)
            continue;
        const bool wasFixed = shown[i] == kept.fixedText;
        kept.fixedText = kept.label->text();
        if (!wasFixed)
            kept.label->setText(shown[i]);
    }
}
