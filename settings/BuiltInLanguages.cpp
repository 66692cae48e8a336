// Data: the texts of the languages that come with the program, one text per language.
#include "settings/BuiltInLanguages.h"

#include <string_view>

namespace {

// A built-in language: its file name and its text. The texts are UTF-8, as the window shows
// text; the loader takes their bytes as they are.
struct BuiltInLanguage {
    const char* fileName;
    std::string_view text;
};

constexpr BuiltInLanguage kLanguages[] = {
    {"German - Deutsch - Zorvik Rurez developers.kpw",
     "Language=Sprache\r\n"
     "Standard (English)=Standard (Englisch)\r\n"
     "Open=Öffnen\r\n"
     "Save=Speichern\r\n"
     "Save As=Speichern unter\r\n"
     "Cancel=Abbrechen\r\n"
     "Yes=Ja\r\n"
     "No=Nein\r\n"
     "Name=Name\r\n"
     "Author=Autor\r\n"
     "Description=Beschreibung\r\n"
     "Preset=Voreinstellung\r\n"
     "File name:=Dateiname:\r\n"
     "All files=Alle Dateien\r\n"},
    {"French - Français - Zorvik Rurez developers.kpw",
     "Language=Langue\r\n"
     "Standard (English)=Standard (anglais)\r\n"
     "Open=Ouvrir\r\n"
     "Save=Enregistrer\r\n"
     "Save As=Enregistrer sous\r\n"
     "Cancel=Annuler\r\n"
     "Yes=Oui\r\n"
     "No=Non\r\n"
     "Name=Nom\r\n"
     "Author=Auteur\r\n"
     "Description=Description\r\n"
     "Preset=Préréglage\r\n"
     "File name:=Nom du fichier :\r\n"
     "All files=Tous les fichiers\r\n"},
    {"Spanish - Español - Zorvik Rurez developers.kpw",
     "Language=Idioma\r\n"
     "Standard (English)=Estándar (inglés)\r\n"
     "Open=Abrir\r\n"
     "Save=Guardar\r\n"
     "Save As=Guardar como\r\n"
     "Cancel=Cancelar\r\n"
     "Yes=Sí\r\n"
     "No=No\r\n"
     "Name=Nombre\r\n"
     "Author=Autor\r\n"
     "Description=Descripción\r\n"
     "Preset=Preajuste\r\n"
     "File name:=Nombre de archivo:\r\n"
     "All files=Todos los archivos\r\n"},
    {"Italian - Italiano - Zorvik Rurez developers.kpw",
     "Language=Lingua\r\n"
     "Standard (English)=Standard (inglese)\r\n"
     "Open=Apri\r\n"
     "Save=Salva\r\n"
     "Save As=Salva con nome\r\n"
     "Cancel=Annulla\r\n"
     "Yes=Sì\r\n"
     "No=No\r\n"
     "Name=Nome\r\n"
     "Author=Autore\r\n"
     "Description=Descrizione\r\n"
     "Preset=Preset\r\n"
     "File name:=Nome file:\r\n"
     "All files=Tutti i file\r\n"},
    {"Dutch - Nederlands - Zorvik Rurez developers.kpw",
     "Language=Taal\r\n"
     "Standard (English)=Standaard (Engels)\r\n"
     "Open=Openen\r\n"
     "Save=Opslaan\r\n"
     "Save As=Opslaan als\r\n"
     "Cancel=Annuleren\r\n"
     "Yes=Ja\r\n"
     "No=Nee\r\n"
     "Name=Naam\r\n"
     "Author=Auteur\r\n"
     "Description=Beschrijving\r\n"
     "Preset=Voorinstelling\r\n"
     "File name:=Bestandsnaam:\r\n"
     "All files=Alle bestanden\r\n"},
    {"Portuguese - Português - Zorvik Rurez developers.kpw",
     "Language=Idioma\r\n"
     "Standard (English)=Padrão (inglês)\r\n"
     "Open=Abrir\r\n"
     "Save=Guardar\r\n"
     "Save As=Guardar como\r\n"
     "Cancel=Cancelar\r\n"
     "Yes=Sim\r\n"
     "No=Não\r\n"
     "Name=Nome\r\n"
     "Author=Autor\r\n"
     "Description=Descrição\r\n"
     "Preset=Predefinição\r\n"
     "File name:=Nome do ficheiro:\r\n"
     "All files=Todos os ficheiros\r\n"},
    {"Swedish - Svenska - Zorvik Rurez developers.kpw",
     "Language=Språk\r\n"
     "Standard (English)=Standard (engelska)\r\n"
     "Open=Öppna\r\n"
     "Save=Spara\r\n"
     "Save As=Spara som\r\n"
     "Cancel=Avbryt\r\n"
     "Yes=Ja\r\n"
     "No=Nej\r\n"
     "Name=Namn\r\n"
     "Author=Författare\r\n"
     "Description=Beskrivning\r\n"
     "Preset=Förinställning\r\n"
     "File name:=Filnamn:\r\n"
     "All files=Alla filer\r\n"},
    {"Danish - Dansk - Zorvik Rurez developers.kpw",
     "Language=Sprog\r\n"
     "Standard (English)=Standard (engelsk)\r\n"
     "Open=Åbn\r\n"
     "Save=Gem\r\n"
     "Save As=Gem som\r\n"
     "Cancel=Annuller\r\n"
     "Yes=Ja\r\n"
     "No=Nej\r\n"
     "Name=Navn\r\n"
     "Author=Forfatter\r\n"
     "Description=Beskrivelse\r\n"
     "Preset=Forudindstilling\r\n"
     "File name:=Filnavn:\r\n"
     "All files=Alle filer\r\n"},
    {"Norwegian - Norsk - Zorvik Rurez developers.kpw",
     "Language=Språk\r\n"
     "Standard (English)=Standard (engelsk)\r\n"
     "Open=Åpne\r\n"
     "Save=Lagre\r\n"
     "Save As=Lagre som\r\n"
     "Cancel=Avbryt\r\n"
     "Yes=Ja\r\n"
     "No=Nei\r\n"
     "Name=Navn\r\n"
     "Author=Forfatter\r\n"
     "Description=Beskrivelse\r\n"
     "Preset=Forhåndsinnstilling\r\n"
     "File name:=Filnavn:\r\n"
     "All files=Alle filer\r\n"},
    {"Polish - Polski - Zorvik Rurez developers.kpw",
     "Language=Język\r\n"
     "Standard (English)=Standardowy (angielski)\r\n"
     "Open=Otwórz\r\n"
     "Save=Zapisz\r\n"
     "Save As=Zapisz jako\r\n"
     "Cancel=Anuluj\r\n"
     "Yes=Tak\r\n"
     "No=Nie\r\n"
     "Name=Nazwa\r\n"
     "Author=Autor\r\n"
     "Description=Opis\r\n"
     "Preset=Ustawienie wstępne\r\n"
     "File name:=Nazwa pliku:\r\n"
     "All files=Wszystkie pliki\r\n"},
    {"Finnish - Suomi - Zorvik Rurez developers.kpw",
     "Language=Kieli\r\n"
     "Standard (English)=Vakio (englanti)\r\n"
     "Open=Avaa\r\n"
     "Save=Tallenna\r\n"
     "Save As=Tallenna nimellä\r\n"
     "Cancel=Peruuta\r\n"
     "Yes=Kyllä\r\n"
     "No=Ei\r\n"
     "Name=Nimi\r\n"
     "Author=Tekijä\r\n"
     "Description=Kuvaus\r\n"
     "Preset=Esiasetus\r\n"
     "File name:=Tiedostonimi:\r\n"
     "All files=Kaikki tiedostot\r\n"},
};

} // namespace

BuiltInTextTable builtInLanguageFiles()
{
    BuiltInTextTable table;
    for (const BuiltInLanguage& language : kLanguages)
        table.add(language.fileName, language.text);
    return table;
}
