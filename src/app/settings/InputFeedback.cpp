/*
 * Words the German messages for a refused or altered input and shows them at the field with a
 * beep. The range texts first look for a broken bound and only then fall back to a sentence on the
 * allowed form, so the more specific reason wins. No state is kept between calls; the caller
 * passes bounds and unit each time.
 */
#include "InputFeedback.h"

#include "common/NumberFormat.h"
#include "widgets/OutsideTextGuard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QRect>
#include <QToolTip>
#include <QWidget>

namespace inputfeedback {

namespace {

// "5000 µS", "12 %"; without a unit just the number.
QString withUnit(double value, const QString& unit)
{
    const QString number = numfmt::formatGeneral(value);
    return unit.trimmed().isEmpty() ? number : number + QLatin1Char(' ') + unit.trimmed();
}

} // namespace

void showRefused(QWidget* field, const QString& text)
{
    QApplication::beep();
    if (!field)
        return;
    // The tip hangs at the field's lower left corner. The empty rectangle means that moving the
    // mouse does not end it early.
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), outsidetext::literalToolTip(text),
                       field, QRect(), ToolTipMs);
}

QString delayText(int bound)
{
    return QCoreApplication::translate("InputFeedback", "Nur ganze Sekunden von 0 bis %1").arg(bound);
}

namespace {

// Above the maximum or below the minimum; empty otherwise.
QString boundText(const QString& candidate, double minimum, double maximum, const QString& unit)
{
    // A value equal to a bound breaks neither. With bounds 1 to 5, "7" gives "Höchstens 5", while
    // "3" and text that is no number give an empty result.
    if (const std::optional<double> value = numfmt::parseNumber(candidate)) {
        if (*value > maximum)
            return QCoreApplication::translate("InputFeedback", "Höchstens %1").arg(withUnit(maximum, unit));
        if (*value < minimum)
            return QCoreApplication::translate("InputFeedback", "Mindestens %1").arg(withUnit(minimum, unit));
    }
    return {};
}

} // namespace

QString numberText(const QString& candidate, double minimum, double maximum, const QString& unit)
{
    const QString bound = boundText(candidate, minimum, maximum, unit);
    if (!bound.isEmpty())
        return bound;
    // Also reached by a number inside the bounds that has too many decimals. The unit follows the
    // upper bound only: "von 1 bis 5 %".
    return QCoreApplication::translate("InputFeedback",
                                       "Nur Zahlen von %1 bis %2 mit höchstens einer Nachkommastelle")
        .arg(numfmt::formatGeneral(minimum), withUnit(maximum, unit));
}

QString switchPointText(const QString& candidate, double minimum, double maximum, const QString& unit)
{
    const QString bound = boundText(candidate, minimum, maximum, unit);
    if (!bound.isEmpty())
        return bound;
    return QCoreApplication::translate("InputFeedback",
                                       "Nur ganze Zahlen von %1 bis %2: die KSD speichert Schaltpunkte "
                                       "ganzzahlig")
        .arg(numfmt::formatGeneral(minimum), withUnit(maximum, unit));
}

QString wholeSwitchPointText(double entered, double stored, const QString& unit)
{
    return QCoreApplication::translate("InputFeedback",
                                       "Die KSD speichert Schaltpunkte ganzzahlig: %1 wird %2")
        .arg(withUnit(entered, unit), withUnit(stored, unit));
}

} // namespace inputfeedback
