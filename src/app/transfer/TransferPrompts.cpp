#include "TransferPrompts.h"

#include "common/ResourceStrings.h"
#include "widgets/MessageBoxes.h"

void DialogTransferPrompts::refused(const QString& text)
{
    // Nothing waits for the answer: the user corrects the setting and writes again.
    messagebox::inform(m_parent, QMessageBox::Warning, rs::rsname(), text);
}
