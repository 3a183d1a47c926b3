/*
 * Watches the events of all widgets through one filter on the application object. When a button is
 * polished its width is limited, and when a tool tip is due the filter shows an escaped version
 * itself.
 */
#include "OutsideTextGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>

namespace outsidetext {

namespace {

constexpr int ButtonCharacters = 60;

class Guard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Polish:
            // A width the window gave the button itself is kept.
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button && button->maximumWidth() == QWIDGETSIZE_MAX)
                button->setMaximumWidth(maximumButtonWidth(*button));
            // Not consumed, so the widget still gets its own polish event.
            return false;
        case QEvent::ToolTip: {
            const QString tip = widget->toolTip();
            // Widgets without a tip of their own (item views) answer for themselves.
            if (tip.isEmpty())
                return false;
            const auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), literalToolTip(tip), widget, QRect(),
                               widget->toolTipDuration());
            // Consuming the event keeps the widget from showing the unescaped tip afterwards.
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

void install()
{
    // The application owns the guard; the QPointer becomes null when it is destroyed, so a later
    // application can install a new one.
    static QPointer<Guard> guard;
    if (guard || !qApp)
        return;
    guard = new Guard(qApp);
    qApp->installEventFilter(guard);
}

QString literalToolTip(const QString& text)
{
    // Escapes the markup characters; the normal white space mode lets long tips wrap.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

int maximumButtonWidth(const QAbstractButton& button)
{
    return button.fontMetrics().averageCharWidth() * ButtonCharacters;
}

} // namespace outsidetext
