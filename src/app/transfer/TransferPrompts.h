#pragma once
// What "Lesen" and "Schreiben" tell the user in a message of its own: why a
// configuration was not sent. Tests put a recording stand-in here, so nothing
// waits for a click in a headless run.
#include <QString>

class QWidget;

class TransferPrompts {
public:
    virtual ~TransferPrompts() = default;

    // The window's configuration cannot be sent as it stands; nothing was sent.
    virtual void refused(const QString& text) = 0;
};

// A message box over the given window that shows its text as written.
class DialogTransferPrompts : public TransferPrompts {
public:
    explicit DialogTransferPrompts(QWidget* parent) : m_parent(parent) {}

    void refused(const QString& text) override;

private:
    QWidget* m_parent;
};
