/*
 * Returns fixed German texts through QCoreApplication::translate, under the context "rs". The
 * German literal is both the key of the lookup and the text shown when no translation is found, so
 * changing one letter cuts it off from its translations until those are updated. The functions
 * keep no state, and being inline they can be included in several source files. None has a
 * placeholder, so a value has to be appended by the caller.
 */
#pragma once
// The program's translatable resource strings. Each is looked up at the moment
// of use, so that a language switch reaches every text set afterwards. They are
// written out one by one so that lupdate finds every text.
#include <QCoreApplication>
#include <QString>

namespace rs {

inline QString rsname()
{
    return QCoreApplication::translate("rs", "KSD-2x OK");
}
inline QString rsversion()
{
    return QCoreApplication::translate("rs", "Version");
}
inline QString rsusb_verbunden()
{
    return QCoreApplication::translate("rs", "USB Verbunden");
}
inline QString rsusb_getrennt()
{
    return QCoreApplication::translate("rs", "USB Getrennt");
}
inline QString rsquellelf()
{
    return QCoreApplication::translate("rs", "LF");
}
inline QString rsquelletemp()
{
    return QCoreApplication::translate("rs", "Temperatur");
}
inline QString rsfunktionsp()
{
    return QCoreApplication::translate("rs", "Schaltpunkt");
}
inline QString rsfunktionpf()
{
    return QCoreApplication::translate("rs", "Impulse prop Messwert");
}
inline QString rsleseconfig()
{
    return QCoreApplication::translate("rs", "Lese Konfiguration");
}
inline QString rsschreibeconfig()
{
    return QCoreApplication::translate("rs", "Schreibe Konfiguration");
}
inline QString rskommunikationsfehler()
{
    return QCoreApplication::translate("rs", "Kommunikationsfehler");
}
inline QString rserneutsenden()
{
    return QCoreApplication::translate("rs", "Bitte die Konfiguration erneut senden.");
}
inline QString rscrc()
{
    return QCoreApplication::translate("rs", "CRC Fehler bei der KSD.");
}
// The 37 is part of the literal, so another expected length means changing this text and its
// translations. The "ä" relies on this file being UTF-8, which translate() expects of its source
// text.
inline QString rslangenotok()
{
    return QCoreApplication::translate("rs", "Länge nicht OK, Erwartet 37, empfangen: ");
}
inline QString rsfalschemesszelle()
{
    return QCoreApplication::translate("rs", "Falsche Messzelle.");
}
inline QString rsversionskonflikt()
{
    return QCoreApplication::translate("rs", "Versionskonflikt.");
}
// This text and the next two each end in a space, so that more text can follow directly.
inline QString rscrc1()
{
    return QCoreApplication::translate("rs", "CRC Fehler. ");
}
inline QString rscrc2()
{
    return QCoreApplication::translate("rs", "Erwartet: ");
}
inline QString rscrc3()
{
    return QCoreApplication::translate("rs", "Empfangen: ");
}
inline QString rstimeout()
{
    return QCoreApplication::translate("rs", "Die Zeit ist abgelaufen. Verbindungsproblem.");
}
// The text shown is "Optokoppler", despite the function's name.
inline QString rsrelais()
{
    return QCoreApplication::translate("rs", "Optokoppler");
}
inline QString rsfreqausgaben()
{
    return QCoreApplication::translate("rs", "Frequenz auf Optokoppler");
}
inline QString rsinvertiert()
{
    return QCoreApplication::translate("rs", "Invertiert");
}
inline QString rsnormal()
{
    return QCoreApplication::translate("rs", "Normal");
}

} // namespace rs
