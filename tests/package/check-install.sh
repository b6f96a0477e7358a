#!/usr/bin/env bash
# Checks Quorrin as a Linux user meets it after installing the Debian package: the package and
# its fields, the files where the desktop looks for them (validated by the desktop's own tools),
# the installed programs converting a drawing, the settings rule of an installed program, a
# drawing handed over by the menu entry, the file type recognised by content, and the manual
# pages. Everything happens in a scratch folder; the system's own databases are never touched.
#
#   check-install.sh --build BUILD --version V --sample FILE.jww [--no-gui]
#       makes the package with CPack from the build folder BUILD and checks it
#   check-install.sh --deb FILE.deb --version V --sample FILE.jww [--no-gui]
#       checks a package made already (scripts/package-deb.sh)
#
# One line per check, then "N passed, N failed"; the exit status is 1 when any check failed.
set -uo pipefail

app_id=io.github.quorrin.Quorrin
jww_type=application/x-jww
# How long the program started from the menu entry may take to convert one small drawing.
launch_seconds=60

build="" deb="" version="" sample="" gui=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --deb) deb="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    --sample) sample="$2"; shift 2 ;;
    --no-gui) gui=0; shift ;;
    *) echo "check-install.sh: unknown argument \"$1\"" >&2; exit 2 ;;
  esac
done
if [ -z "$version" ] || [ -z "$sample" ] || { [ -z "$build" ] && [ -z "$deb" ]; }; then
  echo "usage: check-install.sh (--build BUILD | --deb FILE.deb) --version V --sample FILE.jww [--no-gui]" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorrin-package.XXXXXX") || exit 1
cleanup() {
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
root="$work/root"
bin="$root/usr/bin"
share="$root/usr/share"

passed=0
failed=0
# check NAME COMMAND...: runs a check function; its output is shown only when it fails.
check() {
  local name="$1" out
  shift
  if out=$("$@" 2>&1); then
    echo "ok - $name"
    passed=$((passed + 1))
  else
    echo "FAIL - $name"
    printf '%s\n' "$out" | head -n 40 | sed 's/^/    /'
    failed=$((failed + 1))
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
# Each check runs in a subshell of its own, so a failing step ends that check alone.
fail() {
  echo "$*"
  exit 1
}

# The programs run as a user for whom the installed folders are not writable, as for anyone who
# installed the package: as root that is "nobody"; otherwise the scratch bin folder is closed.
if [ "$(id -u)" -eq 0 ]; then
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
  user_owns() { chown -R 65534:65534 "$@"; }
else
  as_user() { "$@"; }
  user_owns() { :; }
fi
home="$work/home"
# A clean session of that user: no display, its own home and configuration folders.
user_env() {
  as_user env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SOURCE_DATE_EPOCH \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" LC_ALL=C.UTF-8 "$@"
}

# ---- the package -------------------------------------------------------------------------------

make_package() {
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1 || {
    tail -n 30 "$work/cpack.log"
    return 1
  }
  local found=("$work"/cpack/*.deb)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "cpack made no single .deb: ${found[*]}"
}
if [ -n "$build" ]; then
  check "cpack makes a Debian package from the build" make_package
  deb=$(ls "$work"/cpack/*.deb 2>/dev/null | head -n 1)
fi
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "FAIL - no package to check (${deb:-none made})"
  failed=$((failed + 1))
  finish
fi

arch=$(dpkg --print-architecture)

package_fields() {
  local name
  name=$(basename "$deb")
  [ "$name" = "quorrin_${version}_${arch}.deb" ] || fail "file name $name, not quorrin_${version}_${arch}.deb"
  [ "$(dpkg-deb -f "$deb" Package)" = quorrin ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version), not $version"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
}
check "the package is quorrin $version for $arch" package_fields

# dpkg-shlibdeps names each library package with a lowest version taken from its symbols files;
# a hand-written list would not carry those versions.
package_depends() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  local wanted=(libc6 libstdc++6) lib item found
  [ "$gui" -eq 1 ] && wanted+=(libqt6core6 libqt6gui6 libqt6widgets6)
  for lib in "${wanted[@]}"; do
    found=0
    while read -r item; do
      case "$item" in "$lib (>= "*")") found=1 ;; esac
    done < <(sed 's/, /\n/g' <<<"$depends")
    [ "$found" -eq 1 ] || fail "no versioned dependency on $lib"
  done
}
check "its dependencies come from the binaries (shlibdeps)" package_depends

package_layout() {
  local listing expected
  listing=$(dpkg-deb --fsys-tarfile "$deb" | tar -t) || return 1
  expected=(./usr/bin/quorrin-cli ./usr/share/man/man1/quorrin-cli.1.gz)
  [ "$gui" -eq 1 ] && expected+=(
    ./usr/bin/quorrin
    ./usr/lib/quorrin/quorrin-png-qt.so
    ./usr/share/man/man1/quorrin.1.gz
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    "./usr/share/mime/packages/$app_id.xml")
  for f in "${expected[@]}"; do
    grep -qxF "$f" <<<"$listing" || fail "missing from the package: $f"
  done
  local outside
  outside=$(grep -Ev '^\./(usr/?.*)?$' <<<"$listing")
  [ -z "$outside" ] || fail "files outside /usr: $outside"
}
check "the package puts the files where the file-system hierarchy expects them" package_layout

unpack() {
  mkdir -p "$root" && dpkg -x "$deb" "$root"
}
check "the package unpacks into a scratch root (dpkg -x)" unpack
if [ ! -x "$bin/quorrin-cli" ]; then
  echo "FAIL - nothing to run: $bin/quorrin-cli is missing"
  failed=$((failed + 1))
  finish
fi
[ "$(id -u)" -eq 0 ] || chmod a-w "$bin"

mkdir -p "$home/Desktop" "$home/runtime" "$work/in" "$work/out"
chmod 700 "$home/runtime"
cp "$sample" "$work/in/part-figures.jww"
user_owns "$home" "$work/in" "$work/out"

# ---- the programs ------------------------------------------------------------------------------

cli_version() {
  local v
  v=$(user_env "$bin/quorrin-cli" --version) || return 1
  [ "$v" = "quorrin-cli $version" ] || fail "quorrin-cli --version says \"$v\", the package is $version"
}
check "quorrin-cli --version names the package's version" cli_version

converts() {
  user_env "$bin/quorrin-cli" convert --dest "$work/out" "$work/in/part-figures.jww" || return 1
  local out="$work/out/part-figures.jww"
  [ -f "$out" ] || fail "no $out"
  [ "$(head -c 8 "$out")" = "JwwData." ] || fail "$out does not start with JwwData."
  cmp -s "$out" "$work/in/part-figures.jww" && fail "$out is the source unchanged"
  # The sample's part figures are gone from the output: info lists none left to dissolve.
  local before after
  before=$(user_env "$bin/quorrin-cli" info --json "$work/in/part-figures.jww") || return 1
  after=$(user_env "$bin/quorrin-cli" info --json "$out") || return 1
  grep -q '"partFigures": *\[ *{' <<<"$before" || fail "the sample shows no part figures: $before"
  grep -q '"partFigures": *\[ *\]' <<<"$after" || fail "part figures left in the output: $after"
}
check "the installed quorrin-cli converts the bundled sample" converts

# The command line links no Qt library; its PNG painter is a module that it loads only for a PNG
# picture, from lib/quorrin beside its bin folder.
draws_png() {
  if objdump -p "$bin/quorrin-cli" | grep -q 'NEEDED.*libQt'; then fail "quorrin-cli links Qt at its start"; fi
  user_env "$bin/quorrin-cli" render --width 200 "$work/in/part-figures.jww" "$work/out/picture.png" || return 1
  [ "$(head -c 8 "$work/out/picture.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG written"
}
[ "$gui" -eq 1 ] && check "the installed quorrin-cli draws a PNG picture with its own painter module" draws_png

settings_rule() {
  [ -f "$home/.config/quorrin/quorrin.dat" ] || fail "no settings in \$XDG_CONFIG_HOME/quorrin/quorrin.dat"
  local beside
  beside=$(find "$bin" -name '*.dat')
  [ -z "$beside" ] || fail "settings written into the installed folder: $beside"
}

if [ "$gui" -eq 1 ]; then
  # Qt would stop on a platform plugin that does not exist: these answer before Qt starts.
  gui_answers() {
    local v h
    v=$(user_env QT_QPA_PLATFORM=no-such-platform "$bin/quorrin" --version) || return 1
    [ "$v" = "quorrin $version" ] || fail "quorrin --version says \"$v\", the package is $version"
    h=$(user_env QT_QPA_PLATFORM=no-such-platform "$bin/quorrin" --help) || return 1
    grep -q '^Usage: quorrin \[FILE\.\.\.\]' <<<"$h" || fail "quorrin --help: $h"
  }
  check "quorrin --version and --help answer without a display" gui_answers

  desktop_entry() {
    local entry="$share/applications/$app_id.desktop" out
    out=$(desktop-file-validate "$entry" 2>&1) || fail "$out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    grep -qx 'Exec=quorrin %F' "$entry" || fail "the entry does not hand its files to quorrin with %F"
    grep -qx "Icon=$app_id" "$entry" || fail "the entry's icon is not $app_id"
    grep -q "^MimeType=.*$jww_type;" "$entry" || fail "the entry does not open $jww_type"
    grep -q '^Name\[ja\]=' "$entry" && grep -q '^Comment\[ja\]=' "$entry" || fail "no Japanese name or comment"
  }
  check "desktop-file-validate passes on the menu entry" desktop_entry

  metainfo() {
    local file="$share/metainfo/$app_id.metainfo.xml"
    appstreamcli validate --no-net "$file" || return 1
    # The whole tree: the record's launchable names the installed menu entry.
    appstreamcli validate-tree --no-net "$root" || return 1
    # The newest release the record names is the version being packaged.
    local newest
    newest=$(grep -m 1 -o '<release [^>]*version="[^"]*"' "$file" | sed 's/.*version="//; s/"$//')
    [ "$newest" = "$version" ] || fail "the newest release in the metainfo is $newest, the package is $version"
  }
  check "appstreamcli validate passes on the metainfo" metainfo

  # What the Windows icon is made from too: plain shapes that any renderer draws.
  icon() {
    local svg="$share/icons/hicolor/scalable/apps/$app_id.svg"
    ! grep -Eq '<(text|image|filter|script|foreignObject)\b|href=' "$svg" || fail "the icon uses text, images, filters or links"
    for size in 16 48; do
      rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/icon$size.png" || return 1
      [ "$(head -c 8 "$work/icon$size.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG at $size"
    done
  }
  check "the icon renders at 16 and 48 pixels" icon

  # The processes that run this very file (the scratch root's path is this run's alone).
  pids_of() {
    local exe
    for exe in /proc/[0-9]*/exe; do
      [ "$(readlink "$exe" 2>/dev/null)" = "$1" ] && basename "$(dirname "$exe")"
    done
  }
  running() { [ -n "$(pids_of "$1")" ]; }
  # A drawing dropped on the launcher arrives through %F; quorrin converts it at once into the
  # destination of a first start (the desktop) and closes.
  launcher() {
    cp "$sample" "$work/in/dropped.jww" && user_owns "$work/in/dropped.jww"
    # The program's output goes to a file: it outlives gio, and would hold this check's pipe open.
    (cd "$work" && user_env PATH="$bin:$PATH" gio launch "$share/applications/$app_id.desktop" "$work/in/dropped.jww" \
      </dev/null >"$work/launch.log" 2>&1) || { cat "$work/launch.log"; return 1; }
    local target="$home/Desktop/dropped.jww" waited=0
    while [ ! -f "$target" ] && [ "$waited" -lt "$launch_seconds" ]; do
      sleep 1
      waited=$((waited + 1))
    done
    [ -f "$target" ] || fail "nothing at $target after ${launch_seconds}s; the program said: $(cat "$work/launch.log")"
    [ "$(head -c 8 "$target")" = "JwwData." ] || fail "$target does not start with JwwData."
    # It closes by itself once the drawing is written.
    while running "$bin/quorrin" && [ "$waited" -lt "$launch_seconds" ]; do
      sleep 1
      waited=$((waited + 1))
    done
    ! running "$bin/quorrin" || fail "quorrin is still running after ${launch_seconds}s"
  }
  check "a drawing handed to the menu entry is converted at once" launcher
  # The window writes its settings when it closes: into the user's folder, not the program's.
  check "settings of the installed program go to \$XDG_CONFIG_HOME/quorrin/quorrin.dat" settings_rule
  # A failed launch may have left the window open, off-screen: it is this check's own to end.
  for pid in $(pids_of "$bin/quorrin"); do kill "$pid" 2>/dev/null; done

  # The file type from the package, in databases of the scratch root alone, made as the
  # triggers of shared-mime-info and desktop-file-utils make them when the package is installed.
  in_scratch() {
    env XDG_DATA_HOME="$work/empty-data-home" XDG_DATA_DIRS="$share" PATH="$bin:$PATH" "$@"
  }
  mime_types() {
    mkdir -p "$work/mime" "$work/empty-data-home"
    in_scratch update-mime-database "$share/mime" || return 1
    in_scratch update-desktop-database "$share/applications" || return 1
    cp "$sample" "$work/mime/drawing-without-extension"
    cp "$sample" "$work/mime/UPPER-CASE.JWW"
    printf 'not a drawing, only its name ends in .jww\n' >"$work/mime/text.jww"
    printf 'JwwDat\000\001\002\003binary' >"$work/mime/almost-magic.jww"
    : >"$work/mime/empty.jww"
    local cases=(
      "drawing-without-extension yes"
      "UPPER-CASE.JWW yes"
      "text.jww no"
      "almost-magic.jww no"
      "empty.jww no"
    ) file want got
    for c in "${cases[@]}"; do
      read -r file want <<<"$c"
      got=$(in_scratch gio info -a standard::content-type "$work/mime/$file" | sed -n 's/^ *standard::content-type: //p')
      if [ "$want" = yes ] && [ "$got" != "$jww_type" ]; then fail "$file is $got, not $jww_type"; fi
      if [ "$want" = no ] && [ "$got" = "$jww_type" ]; then fail "$file is claimed as $jww_type"; fi
      echo "$file: $got"
    done
    # The file manager's offer: the menu entry is registered for the type.
    local registered
    registered=$(in_scratch gio mime "$jww_type") || fail "gio mime $jww_type: $registered"
    grep -qx "[[:space:]]*$app_id.desktop" <<<"$registered" || fail "no application registered for $jww_type: $registered"
  }
  check "the JWW file type is known by content, not by the name alone" mime_types
fi

man_pages() {
  local programs=(quorrin-cli) p page text err
  [ "$gui" -eq 1 ] && programs+=(quorrin)
  for p in "${programs[@]}"; do
    page="$share/man/man1/$p.1.gz"
    text=$(LC_ALL=C.UTF-8 MANPAGER=cat MANWIDTH=100 man --warnings -l "$page" 2>"$work/man.err") || fail "man -l $page failed"
    err=$(cat "$work/man.err")
    [ -z "$err" ] || fail "man -l $page warns: $err"
    grep -q "^NAME" <<<"$text" || fail "$p(1) has no NAME"
    grep -Eq "^ +$p - " <<<"$text" || fail "$p(1) does not name $p"
    grep -q "^SYNOPSIS" <<<"$text" || fail "$p(1) has no SYNOPSIS"
    grep -q -- "--version" <<<"$text" || fail "$p(1) lists no --version"
  done
  # The options of the commands that have their own help.
  text=$(LC_ALL=C.UTF-8 MANPAGER=cat MANWIDTH=100 man -l "$share/man/man1/quorrin-cli.1.gz")
  grep -q -- "--dest desktop" <<<"$text" || fail "quorrin-cli(1) lacks the options of convert"
  grep -q -- "--width N" <<<"$text" || fail "quorrin-cli(1) lacks the options of render"
  grep -q -- "--dry-run" <<<"$text" || fail "quorrin-cli(1) lacks the options of restore"
}
check "man -l shows each manual page" man_pages

finish
