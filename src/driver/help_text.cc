/*
 * Builds the German texts that explain the command line. help_text embeds short_usage, so the
 * forms of the call are written once and read the same in the full help and after an unknown
 * option. Both return plain text with its line feeds and leave the printing to the caller.
 */
#include "driver/help_text.h"

namespace korvan {

// The second line is indented by eight spaces to stand under the first, behind "Aufruf: ". The
// closing line feed matters to help_text, which adds one more to get an empty line.
std::string short_usage() {
  return "Aufruf: korvan [-q] [Datei1] [Datei2] [COMn | Geraet]\n"
         "        korvan -h | --help | -V | --version | --list-ports\n";
}

// Repeats facts that the code sets elsewhere, such as the exit statuses, the highest port number
// and the option names; a change there has to be made here by hand. Umlauts are spelled out (ae,
// ue), which keeps the text pure ASCII.
std::string help_text() {
  // Neighbouring literals are joined before + applies, so each + has the std::string from
  // short_usage on one side; two literals could not be added. Backslashes are doubled: four in the
  // source print as two.
  return "korvan - Fernsehprogramm-Dateien ins Nox-EPG-Format (filminfo.bin) wandeln und\n"
         "in den Receiver laden\n"
         "\n" +
         short_usage() +
         "\n"
         "Ablauf:\n"
         "  korvan guide.txt [guide2.txt] [COMn]\n"
         "      wandelt eine oder zwei Dateien in filminfo.bin und laedt das Abbild\n"
         "      danach in den Receiver (ohne Portangabe ueber COM1).\n"
         "  korvan guide.txt COM0\n"
         "      wandelt nur; COM0 laedt nichts hoch.\n"
         "  korvan filminfo.bin [COMn]\n"
         "      laedt ein fertiges Abbild (Name endet auf .bin) ohne Wandlung.\n"
         "\n"
         "Dateien:\n"
         "  Movieguide-Monatsdateien (mguide_d_s_10_03.txt) und TVgenial-Tagesexporte\n"
         "  (erste Zeile \"TVgenial ...\") werden am Inhalt erkannt. Nur Sendetermine ab\n"
         "  heute kommen ins Abbild. Dateinamen gelten relativ zum Ordner des Programms,\n"
         "  wie Windows ihn nennt; ein absoluter Pfad gilt, wie er ist.\n"
         "\n"
         "sender.txt:\n"
         "  Liegt sender.txt in diesem Ordner, ersetzt sie die eingebaute Sendertabelle.\n"
         "  Jede Zeile: Name: ,Service-ID,Transport-Stream-ID,Original-Network-ID\n"
         "  zum Beispiel  ARD: ,28106,1101,1\n"
         "  Sender, die die Tabelle nicht kennt, meldet korvan nach der Wandlung mit\n"
         "  fertigen Zeilen fuer sender.txt.\n"
         "  Fuer XMLTV-Listen schreibt korvan-channels die Zeilen aus einer Kanalliste:\n"
         "    korvan-channels --map kanalliste.xml -o sender.txt liste.xml\n"
         "    korvan liste.xml COM1\n"
         "\n"
         "Ports:\n"
         "  COM1 bis COM255; Gross- und Kleinschreibung egal (com2).\n"
         "  Windows: COMn ist \\\\.\\COMn; auch \\\\.\\COMn selbst ist als Port erlaubt.\n"
         "  Linux: COMn ist /dev/ttyS<n-1>, ausser die Variable KORVAN_COM<n> nennt ein\n"
         "  anderes Geraet (KORVAN_COM1=/dev/ttyUSB0). Ein Geraetepfad wie /dev/ttyUSB0\n"
         "  ist selbst als Port erlaubt.\n"
         "  korvan --list-ports zeigt die seriellen Ports dieses Rechners.\n"
         "\n"
         "Optionen:\n"
         "  -h, --help     diese Hilfe\n"
         "  -V, --version  Versionsnummer\n"
         "  --list-ports   serielle Ports mit ihrer COM-Nummer\n"
         "  -q             keine Hinweise, kein Fortschritt, kein Fazit auf der\n"
         "                 Fehlerausgabe (Fehler selbst erscheinen weiter)\n"
         "  --             Ende der Optionen (danach z. B. eine Datei namens -x)\n"
         "\n"
         "Variablen:\n"
         "  KORVAN_COM<n>  Geraet fuer Port n (Linux)\n"
         "  KORVAN_TODAY   JJJJ-MM-TT: dieses Datum gilt als heute\n"
         "\n"
         "Rueckgabewert:\n"
         "  0 erledigt, 1 fehlgeschlagen, 2 Aufruf fehlerhaft, 130 abgebrochen\n";
}

}  // namespace korvan
