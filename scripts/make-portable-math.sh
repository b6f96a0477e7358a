#!/usr/bin/env bash
# Makes third_party/sleef/sleefinline_purec_scalar.h, the portable math of the core, from
# Debian's source package of SLEEF: the package's tarballs (checked against the hashes below,
# which are those of Debian's signed source index), its patches applied, and SLEEF's own build
# generating its plain-C inline header for the scalar target without fused multiply-add.
#
#   scripts/make-portable-math.sh           rewrite the committed header and licence
#   scripts/make-portable-math.sh --check   generate into a temporary folder and compare
#
# --check exits 0 when the committed files are what the package generates, 1 when they differ,
# and 3 when the package's source cannot be had here (said on stderr), so that a caller can tell
# a stale header from a missing download.
#
# apt runs on a private state and configuration in the temporary folder: the system's sources,
# lists and caches are not touched. Needs cmake, gcc, make, patch and apt (scripts/setup.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="$root/third_party/sleef"

# The version the committed header comes from. Debian's stable release ships SLEEF 3.5.1 as
# libraries only, and its source tarball is not served here; 3.9.0 generates the same values
# (tests/util/portable_math_test.cpp compares them with the stable release's libsleef3).
version=3.9.0-1
upstream=${version%-*}
orig=sleef_${upstream}.orig.tar.gz
orig_sha256=b2a1acd3f1860299848b4e24238a4609fbb85761a1a85bac5573347b90d0440b
debian=sleef_${version}.debian.tar.xz
debian_sha256=6dddc8b317137c7aaed2f8fceb9ca0aee9b59358b82297ab5f9fda17a446f91b
suite=unstable

check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

unavailable() {
  echo "make-portable-math: $*" >&2
  exit 3
}

# The Debian archive this machine installs from (its first entry that is not the security
# archive), as a source entry of the suite that holds the pinned version.
archive=$(
  { grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}'
    grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print ($2 ~ /^\[/) ? $3 : $2}'
  } | grep -v -e security -e '^$' | head -n1 || true)
[ -n "$archive" ] || unavailable "no Debian archive in the system's apt sources"

apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $suite main" >"$apt_dir/sources/sleef.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources/sleef.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::Etc::Preferences=/dev/null" -o "Dir::Etc::PreferencesParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=root" -q)

# The signed index, where it still lists the pinned version, must agree with the pinned hashes
# (a check compares with what they name, and downloads no index).
if ! $check && apt-get "${apt_opts[@]}" update >"$work/update.log" 2>&1; then
  listed=$(apt-cache "${apt_opts[@]}" showsrc "sleef=$version" 2>/dev/null | sed -n '/^Checksums-Sha256:/,/^[A-Z]/p' || true)
  if [ -n "$listed" ]; then
    for pair in "$orig_sha256 $orig" "$debian_sha256 $debian"; do
      set -- $pair
      grep -q " $1 [0-9]* $2\$" <<<"$listed" || { echo "make-portable-math: Debian's index lists other hashes for $2" >&2; exit 1; }
    done
  fi
fi

src="$work/src"
mkdir -p "$src"
for pair in "$orig_sha256 $orig" "$debian_sha256 $debian"; do
  set -- $pair
  /usr/lib/apt/apt-helper "${apt_opts[@]}" download-file "$archive/pool/main/s/sleef/$2" "$src/$2" "SHA256:$1" \
    >"$work/download.log" 2>&1 || unavailable "Debian's source of SLEEF $version ($2) cannot be downloaded here: $(tail -n1 "$work/download.log")"
done

tar -xzf "$src/$orig" -C "$src"
tar -xJf "$src/$debian" -C "$src"
tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d ! -name debian)
while read -r p; do
  [ -n "$p" ] && [ "${p#\#}" = "$p" ] && patch -d "$tree" -p1 -s <"$src/debian/patches/$p"
done <"$src/debian/patches/series"

# The inline headers are preprocessed sources: the C compiler is named so that the header does
# not depend on which one a machine has first. Without __float128 and long double quad types the
# header compiles for every target (MinGW-w64, WebAssembly) alike. The vector extensions and the
# tests' libraries are left out: only the scalar header is wanted, and it is the same without them.
cmake -S "$tree" -B "$work/build" -DCMAKE_C_COMPILER=gcc -DCMAKE_BUILD_TYPE=Release \
  -DSLEEF_BUILD_INLINE_HEADERS=ON -DSLEEF_BUILD_TESTS=OFF -DSLEEF_BUILD_DFT=OFF -DSLEEF_BUILD_GNUABI_LIBS=OFF \
  -DSLEEF_ENABLE_TLFLOAT=OFF -DSLEEF_DISABLE_FLOAT128=ON -DSLEEF_DISABLE_LONG_DOUBLE=ON -DSLEEF_SHOW_CONFIG=OFF \
  -DSLEEF_DISABLE_SSE2=ON -DSLEEF_DISABLE_SSE4=ON -DSLEEF_DISABLE_AVX=ON -DSLEEF_DISABLE_FMA4=ON \
  -DSLEEF_DISABLE_AVX2=ON -DSLEEF_DISABLE_AVX512F=ON -DSLEEF_DISABLE_OPENMP=ON \
  -DSLEEF_DISABLE_MPFR=ON -DSLEEF_DISABLE_SSL=ON -DSLEEF_DISABLE_FFTW=ON \
  >"$work/configure.log" 2>&1 || { tail -n 20 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --target inline_headers_util -j "$(nproc)" >"$work/build.log" 2>&1 ||
  { tail -n 20 "$work/build.log" >&2; exit 1; }

out="$work/out"
mkdir -p "$out"
cp "$work/build/include/sleefinline_purec_scalar.h" "$out/"
cp "$tree/LICENSE.txt" "$out/"

if $check; then
  status=0
  for f in sleefinline_purec_scalar.h LICENSE.txt; do
    if ! cmp -s "$out/$f" "$target/$f"; then
      echo "third_party/sleef/$f differs from what Debian's SLEEF $version generates (scripts/make-portable-math.sh rewrites it)" >&2
      status=1
    fi
  done
  [ "$status" -eq 0 ] && echo "third_party/sleef is what Debian's SLEEF $version generates"
  exit "$status"
fi

mkdir -p "$target"
cp "$out/sleefinline_purec_scalar.h" "$out/LICENSE.txt" "$target/"
echo "third_party/sleef: written from Debian's SLEEF $version"
