#!/usr/bin/env bash
# Two releases of one commit give the same bytes: release_twice.sh SOURCE-DIR SCRATCH-DIR [NAME]...
# Clones SOURCE-DIR's commit into two folders of different names and depths and runs
# scripts/release.sh in each, one after the other, with a different umask, time zone and
# number of jobs, for the downloads NAMEd (dos by default: the zip and the diskette image,
# quick to build, as is web); then compares the files byte for byte. Where they differ diffoscope,
# when it is installed, says how. Exit 0 same, 1 different, 77 skipped (no git checkout, or
# a tool the release needs is missing).
set -uo pipefail
source=$1 scratch=$2
shift 2
[ $# -gt 0 ] || set -- dos
need=(git cmake)
for name in "$@"; do
  case $name in
    deb) need+=(dpkg-buildflags dpkg-deb dpkg-shlibdeps) ;;
    windows) need+=(x86_64-w64-mingw32-g++-posix zip) ;;
    dos) need+=(zip mformat mcopy) ;;
    web) need+=(clang++ wasm-ld wasm-opt python3) ;;
  esac
done
for tool in "${need[@]}"; do
  command -v "$tool" > /dev/null ||
    { echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
commit=$(git -C "$source" rev-parse -q --verify HEAD) ||
  { echo "skipped: $source is not a git checkout, and a release is of a commit"; exit 77; }
echo "the release of commit $commit, twice"
rm -rf "$scratch"
mkdir -p "$scratch"
one=$scratch/one/volgauge two=$scratch/two/a/longer/path/vg-clone
for clone in "$one" "$two"; do
  git clone -q --no-hardlinks "$source" "$clone" && git -C "$clone" checkout -q --detach "$commit" ||
    { echo "FAIL: git clone of $source"; exit 1; }
done
(cd "$one" && umask 022 && TZ=UTC JOBS=2 scripts/release.sh "$scratch/out-one" "$@") > "$scratch/one.log" 2>&1 ||
  { cat "$scratch/one.log"; echo "FAIL: the first release"; exit 1; }
(cd "$two" && umask 077 && TZ=Pacific/Kiritimati JOBS=1 scripts/release.sh "$scratch/out-two" "$@") \
  > "$scratch/two.log" 2>&1 || { cat "$scratch/two.log"; echo "FAIL: the second release"; exit 1; }
cat "$scratch/out-one/SHA256SUMS"
failures=0
while read -r _ name; do
  if cmp -s "$scratch/out-one/$name" "$scratch/out-two/$name"; then
    echo "ok: $name is the same"
  else
    echo "FAIL: $name differs"
    failures=$((failures + 1))
    command -v diffoscope > /dev/null &&
      diffoscope "$scratch/out-one/$name" "$scratch/out-two/$name" | head -100
  fi
done < "$scratch/out-one/SHA256SUMS"
cmp -s "$scratch/out-one/SHA256SUMS" "$scratch/out-two/SHA256SUMS" ||
  { echo "FAIL: the two SHA256SUMS differ"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
rm -rf "$scratch"
echo "passed"
