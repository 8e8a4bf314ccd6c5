# shellcheck shell=bash disable=SC2154 # $python and $ORLUMEN_ROOT: test_install.sh's
# The Windows zip as its users get it. Sourced by scripts/test_install.sh, whose $python and
# $ORLUMEN_ROOT it uses.
#
#   zip_unpacked ZIP DIR TOP    unpacks ZIP into DIR: everything in it lies in the one folder TOP,
#                               which holds the program, its Content\, and README.txt and
#                               LICENSE.txt with Windows line endings; the unpacked orlumen.exe
#                               still carries its manifest and its icon

# crlf_text FILE: every line of FILE ends in CR LF, the last one included.
crlf_text() {
  local bare
  [[ -s "$1" ]] || { echo "$1: empty"; return 1; }
  bare="$(LC_ALL=C grep -c -v $'\r$' "$1")"
  ((bare == 0)) || { echo "$1: $bare lines end in a bare LF"; return 1; }
  [[ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" == "0d0a" ]] ||
    { echo "$1: the last line has no CR LF"; return 1; }
  echo "$1: CR LF throughout"
}

zip_unpacked() {
  local zip="$1" dir="$2" top="$3" f bad=0 outside
  mkdir -p "$dir"
  (cd "$dir" && cmake -E tar xf "$zip") || return 1
  find "$dir" | sort
  outside="$(cmake -E tar tf "$zip" | grep -v "^$top/")"
  [[ -z "$outside" ]] || { echo "outside $top/:"; echo "$outside"; bad=1; }
  for f in orlumen.exe README.txt LICENSE.txt Content/Shaders/phong_dir.vert \
    Content/Shaders/phong_dir.frag Content/Textures/classic_floor_tile_diffuse.jpg; do
    [[ -f "$dir/$top/$f" ]] || { echo "missing: $top/$f"; bad=1; }
  done
  for f in README.txt LICENSE.txt; do
    [[ ! -f "$dir/$top/$f" ]] || crlf_text "$dir/$top/$f" || bad=1
  done
  for f in manifest icon; do
    "$python" "$ORLUMEN_ROOT/tests/winexe/check_resources.py" "$f" "$dir/$top/orlumen.exe" || bad=1
  done
  return $bad
}
