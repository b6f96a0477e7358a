# Sourced by the scripts that set a machine up. install_missing CALLER PACKAGE... installs those
# of Debian's PACKAGEs that are not installed yet; installing needs root, and CALLER (the script)
# says so and fails without it.
install_missing() {
  local caller=$1 p
  local missing=()
  shift
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "$caller: installing packages needs root (apt-get)." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
