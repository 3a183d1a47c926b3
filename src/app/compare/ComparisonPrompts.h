#pragma once
// What the comparisons and the unsaved-work question ask of the user and tell
// the user. Tests put a recording stand-in here, so nothing blocks a headless run.
#include <QCoreApplication>
#include <QString>

class QWidget;

class ComparisonPrompts {
public:
    virtual ~ComparisonPrompts() = default;

    enum class UnsavedChoice { Save, Discard, Cancel };

    // The configuration file to compare the window with; empty when cancelled.
    virtual QString compareFileName(const QString& folder) = 0;
    // A note the user acknowledges (no transmitter, a file that cannot be compared).
    virtual void message(const QString& text) = 0;
    // The window's configuration is neither saved nor in the transmitter.
    virtual UnsavedChoice askUnsavedWork(const QString& text) = 0;
};

// The real dialogs and message boxes, over the given window.
class DialogComparisonPrompts : public ComparisonPrompts {
    Q_DECLARE_TR_FUNCTIONS(DialogComparisonPrompts)
public:
    explicit DialogComparisonPrompts(QWidget* parent) : m_parent(parent) {}

    QString compareFileName(const QString& folder) override;
    void message(const QString& text) override;
    UnsavedChoice askUnsavedWork(const QString& text) override;

private:
    QWidget* m_parent;
};
