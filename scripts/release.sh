#!/usr/bin/env bash
# Builds what goes on the update server (/pub/armavelo/) from a build:
#   versao.txt            the program's version, one line
#   Armavelo.zip          the program folder: armavelo, armavelo-cli and the help (ajuda/)
#   Armavelo.zip.minisig  its signature, made by the minisign tool with the maker's secret key
#   armavelo_<versão>_amd64.deb and its .minisig: the Debian package, for computers where the
#                         program is installed for everybody (it never replaces itself)
#   tela-principal.png    the main window with a movement open, drawn by this build: the screenshot
#                         the package's AppStream data points to (www.tavromelix.com.br/armavelo/)
# The installed programs refuse a package whose signature does not come from the key in
# [Atualizacao] ChavePublica, or whose signed version is not the one versao.txt announces.
#
# Uso: scripts/release.sh CHAVE_SECRETA [PASTA_DA_COMPILACAO] [PASTA_DE_SAIDA]
#   CHAVE_SECRETA         arquivo .key do minisign (minisign -G); a senha dele é pedida no terminal
#   PASTA_DA_COMPILACAO   padrão: build
#   PASTA_DE_SAIDA        padrão: PASTA_DA_COMPILACAO/publicar
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
key=$1
build=${2:-build}
out=${3:-$build/publicar}

for tool in minisign zip; do
    if ! command -v "$tool" >/dev/null; then
        echo "Falta o programa $tool (bash scripts/install-deps.sh instala)." >&2
        exit 1
    fi
done
if [ ! -f "$key" ]; then
    echo "Chave secreta não encontrada: $key" >&2
    exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if ! [[ "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]]; then
    echo "Versão não encontrada em $build/CMakeCache.txt (a pasta é de uma compilação?)." >&2
    exit 1
fi
for file in armavelo armavelo-cli ajuda/index.html; do
    if [ ! -e "$build/bin/$file" ]; then
        echo "Falta $build/bin/$file: compile tudo antes (cmake --build $build)." >&2
        exit 1
    fi
done

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
# Only what the program needs: never the configuration (armavelo.conf) or a database (Dados/).
for program in armavelo armavelo-cli; do
    install -m 0755 "$build/bin/$program" "$staging/$program"
    # Debug information only makes the download bigger; a file strip does not know stays as it is.
    strip --strip-debug "$staging/$program" 2>/dev/null || true
done
cp -R "$build/bin/ajuda" "$staging/ajuda"
chmod -R u=rwX,go=rX "$staging/ajuda"

# The Debian package from the same build (no second compilation).
deb=$(bash "$(dirname "$0")/../packaging/deb.sh" build "$build" | tail -n 1)

mkdir -p "$out"
rm -f "$out/versao.txt" "$out/Armavelo.zip" "$out/Armavelo.zip.minisig" "$out"/armavelo_*.deb "$out"/armavelo_*.deb.minisig \
    "$out/tela-principal.png"
(cd "$staging" && zip -q -X -r "$staging/Armavelo.zip" armavelo armavelo-cli ajuda)
mv "$staging/Armavelo.zip" "$out/Armavelo.zip"
minisign -S -s "$key" -m "$out/Armavelo.zip" -x "$out/Armavelo.zip.minisig" \
    -t "versao:$version file:Armavelo.zip"
cp "$deb" "$out/"
deb_name=$(basename "$deb")
# The key's password is asked once more, for the package's signature.
minisign -S -s "$key" -m "$out/$deb_name" -x "$out/$deb_name.minisig" -t "versao:$version file:$deb_name"
printf '%s\n' "$version" > "$out/versao.txt"
# The software centres show this picture of the release they install, so it is drawn again each time.
QT_QPA_PLATFORM=offscreen "$build/tools/tela-principal" "$out/tela-principal.png"

echo "Versão $version pronta em $out:"
ls -l "$out/versao.txt" "$out/Armavelo.zip" "$out/Armavelo.zip.minisig" "$out/$deb_name" "$out/$deb_name.minisig" \
    "$out/tela-principal.png"
echo "Copie os três primeiros para /pub/armavelo/ no servidor principal e no espelho; o pacote Debian e a"
echo "assinatura dele vão para quem instala pelo gerenciador de pacotes (minisign -V -p armavelo.pub -m $deb_name);"
echo "tela-principal.png vai para https://www.tavromelix.com.br/armavelo/ (a imagem que as lojas de programas mostram)."
