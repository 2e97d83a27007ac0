#!/usr/bin/env bash
# The built manuals open with a PDF reader and each holds its own language's
# text (the program's messages as the program says them in it) and no other's, with every section written; the medium's manual and
# protocol documents too.
# Usage: manuals_text_test.sh HELP-DIR MEDIUM-DIR
set -euo pipefail
help=$1
medium=$2
command -v pdftotext >/dev/null || { echo "pdftotext is missing (poppler-utils)" >&2; exit 1; }
text() {
    pdftotext -enc UTF-8 "$1" - | sed 's/ﬁ/fi/g; s/ﬂ/fl/g' | tr '\n' ' ' | tr -s ' '
}
documents=("ZQ61 SW-Help-EN_V2.0.pdf" "ZQ61 SW-Help-FR_V2.0.pdf" "ZQ61 SW-Help-DE_V2.0.pdf"
           "ZQ61 SW-Help-IT_V2.0.pdf" "ZQ61_SW-Help-BPT_V2.0.pdf" "ZQ61 SW-Help-ES_V2.0.pdf")
titles=("Airvantis User Manual" "Airvantis Manuel d'utilisation" "Airvantis Benutzerhandbuch"
        "Airvantis Manuale d'uso" "Airvantis Manual do Usuário" "Airvantis Manual del usuario")
phrases=("Connecting the meter|Real Time Range|No Data in Memory!|Headless recorder|dialout"
         "Connexion de l'appareil|Plages en temps réel|Aucune donnée en mémoire !|Enregistreur sans interface|dialout"
         "Das Messgerät anschließen|Echtzeitbereich|Keine Daten im Speicher!|Aufzeichnung ohne Oberfläche|dialout"
         "Collegamento dello strumento|Scale in tempo reale|Nessun dato in memoria!|Registratore senza interfaccia|dialout"
         "Conectando o medidor|Faixas em tempo real|Nenhum dado na memória!|Gravador sem interface|dialout"
         "Conexión del medidor|Rangos en tiempo real|¡No hay datos en la memoria!|Grabador sin interfaz|dialout")
# Every section is written: none may still say its feature is missing.
missing=("Not available in this version" "Non disponible dans cette version"
         "In dieser Version nicht verfügbar" "Non disponibile in questa versione"
         "Não disponível nesta versão" "No disponible en esta versión")
fail=0
for i in "${!documents[@]}"; do
    file="$help/${documents[$i]}"
    [ -f "$file" ] || { echo "missing: $file" >&2; fail=1; continue; }
    content=$(text "$file") || { echo "unreadable: $file" >&2; fail=1; continue; }
    IFS='|' read -r -a wanted <<<"${phrases[$i]}"
    for phrase in "${titles[$i]}" "${wanted[@]}"; do
        grep -qF -- "$phrase" <<<"$content" || { echo "${documents[$i]} lacks: $phrase" >&2; fail=1; }
    done
    if grep -qF -- "${missing[$i]}" <<<"$content"; then
        echo "${documents[$i]} still says: ${missing[$i]}" >&2
        fail=1
    fi
    for j in "${!titles[@]}"; do
        [ "$j" -eq "$i" ] && continue
        if grep -qF -- "${titles[$j]}" <<<"$content"; then
            echo "${documents[$i]} holds: ${titles[$j]}" >&2
            fail=1
        fi
    done
done
# Only the Portuguese name has the underscore.
[ ! -e "$help/ZQ61 SW-Help-BPT_V2.0.pdf" ] || { echo "Portuguese manual under a blank name" >&2; fail=1; }
[ "$(find "$help" -maxdepth 1 -name '*.pdf' | wc -l)" -eq 6 ] || { echo "not six manuals in $help" >&2; fail=1; }

grep -qF "Airvantis User Manual" <<<"$(text "$medium/help/Manual.pdf")" ||
    { echo "medium manual is not the English manual" >&2; fail=1; }
protocol=$(text "$medium/Protocol/protocol.pdf")
for phrase in "ZQ61 Meter Protocol" "28800 baud" "02 00 01 F4 01 C2 00 FA 03" "AA 55 AA 55"; do
    grep -qF -- "$phrase" <<<"$protocol" || { echo "protocol.pdf lacks: $phrase" >&2; fail=1; }
done
exit $fail
