#!/usr/bin/env bash
# The Debian package's compiler and linker flags, as shell assignments to eval
# (CPPFLAGS, CXXFLAGS, LDFLAGS): dpkg-buildflags with all of Debian's hardening
# (bind-now is not among its defaults), and what bookworm's dpkg does not add yet:
# stack-clash protection, and control-flow protection where the architecture has it.
# usage: deb-buildflags.sh [ARCH]   (the host's architecture when none is named)
set -euo pipefail
arch=${1:-$(dpkg --print-architecture)}
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-architecture -a "$arch" -c dpkg-buildflags --export=sh 2> /dev/null)"
extra=(-fstack-clash-protection)
case "$arch" in
  amd64 | i386) extra+=(-fcf-protection) ;;
  arm64) extra+=(-mbranch-protection=standard) ;;
esac
for flag in "${extra[@]}"; do
  [[ " $CXXFLAGS " == *" $flag "* ]] || CXXFLAGS+=" $flag"
done
printf 'export CPPFLAGS=%q CXXFLAGS=%q LDFLAGS=%q\n' "$CPPFLAGS" "$CXXFLAGS" "$LDFLAGS"
