#!/usr/bin/env bash
# The Debian package's compiler and linker flags, as shell assignments to eval
# (CPPFLAGS, CXXFLAGS, LDFLAGS): dpkg-buildflags with all of Debian's hardening
# (bind-now is not among its defaults), and what bookworm's dpkg does not add yet:
# stack-clash protection, and control-flow protection where the architecture has it.
set -euo pipefail
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
extra=(-fstack-clash-protection)
case "$(dpkg-architecture -qDEB_HOST_ARCH 2> /dev/null || dpkg --print-architecture)" in
  amd64 | i386) extra+=(-fcf-protection) ;;
  arm64) extra+=(-mbranch-protection=standard) ;;
esac
for flag in "${extra[@]}"; do
  [[ " $CXXFLAGS " == *" $flag "* ]] || CXXFLAGS+=" $flag"
done
printf 'export CPPFLAGS=%q CXXFLAGS=%q LDFLAGS=%q\n' "$CPPFLAGS" "$CXXFLAGS" "$LDFLAGS"
