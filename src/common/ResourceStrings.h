#pragma once
// The program's translatable resource strings. Each is looked up at the moment
// of use, so that a language switch reaches every text set afterwards.
#include <QCoreApplication>
#include <QString>

namespace rs {

#define KSD_RS(fn, text)                                                                                     \
    inline QString fn()                                                                                      \
    {                                                                                                        \
        return QCoreApplication::translate("rs", text);                                                      \
    }

KSD_RS(rsname, "KSD-2x OK")
KSD_RS(rsversion, "Version")
KSD_RS(rsusb_verbunden, "USB Verbunden")
KSD_RS(rsusb_getrennt, "USB Getrennt")
KSD_RS(rsquellelf, "LF")
KSD_RS(rsquelletemp, "Temperatur")
KSD_RS(rsfunktionsp, "Schaltpunkt")
KSD_RS(rsfunktionpf, "Impulse prop Messwert")
KSD_RS(rsleseconfig, "Lese Konfiguration")
KSD_RS(rsschreibeconfig, "Schreibe Konfiguration")
KSD_RS(rskommunikationsfehler, "Kommunikationsfehler")
KSD_RS(rserneutsenden, "Bitte die Konfiguration erneut senden.")
KSD_RS(rscrc, "CRC Fehler bei der KSD.")
KSD_RS(rslangenotok, "Länge nicht OK, Erwartet 37, empfangen: ")
KSD_RS(rsfalschemesszelle, "Falsche Messzelle.")
KSD_RS(rsversionskonflikt, "Versionskonflikt.")
KSD_RS(rscrc1, "CRC Fehler. ")
KSD_RS(rscrc2, "Erwartet: ")
KSD_RS(rscrc3, "Empfangen: ")
KSD_RS(rstimeout, "Die Zeit ist abgelaufen. Verbindungsproblem.")
KSD_RS(rsrelais, "Optokoppler")
KSD_RS(rsfreqausgaben, "Frequenz auf Optokoppler")
KSD_RS(rsinvertiert, "Invertiert")
KSD_RS(rsnormal, "Normal")

#undef KSD_RS

} // namespace rs
