#!/usr/bin/env bash
# The calls that a relink makes on a share without a cache, counted by the slow share
# itself (no delay here: a count, not a time). A library of 200 files in 20 album folders,
# with a playlist of its paths in a shuffled order:
#
#   - where every entry opens as given, the run makes one call for each entry and one for
#     each folder above it (the tests of the entries, from the folders left open), not one
#     for every folder of every path, nor the component's own test of each path again;
#   - the same library moved, relinked by the tree remembered from an earlier run: the
#     same, at the tree's new place;
#   - the same, relinked with --search over the new place: no more calls than
#     `find -type f` over it;
#   - the library spread over 8 folders of the share, relinked with --search over them all
#     on a share that waits 300 µs a call, where each entry's name is tested under the 8
#     moved trees at once: every answer as the same run gives on the local disk.
#
# usage: share_round_trips_test.sh SLOW_SHARE KORVANE
#
# Exits 77 (skipped) where the slow share cannot be mounted: no /dev/fuse, or no right to
# mount.
set -euo pipefail

share_program=$1
tool=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-share-XXXXXX")
share_pid=
finish() {
  if [[ -n $share_pid ]]; then
    fusermount3 -u "$scratch/mount" 2>/dev/null || true
    wait "$share_pid" || true
  fi
  rm -rf "$scratch"
}
trap finish EXIT

folders=0 files=0
mkdir -p "$scratch/library/new/Music" "$scratch/mount"
for artist in A B; do
  for album in 0 1 2 3 4 5 6 7 8 9; do
    folder="$scratch/library/new/Music/Artist $artist/Album $album"
    mkdir -p "$folder"
    ((folders += 1))
    for track in 01 02 03 04 05 06 07 08 09 10; do
      touch "$folder/Track $track.flac"
      echo "Artist $artist/Album $album/Track $track.flac" >>"$scratch/names"
      ((files += 1))
    done
  done
  ((folders += 1))
done
((folders += 2)) # new, Music
shuf --random-source=<(yes) "$scratch/names" >"$scratch/shuffled"
sed "s|^|$scratch/mount/new/Music/|" "$scratch/shuffled" >"$scratch/opens.m3u"
sed "s|^|$scratch/mount/old/Music/|" "$scratch/shuffled" >"$scratch/moved.m3u"

coproc share { "$share_program" "$scratch/library" "$scratch/mount" 0 2>&1; }
# shellcheck disable=SC2154 # coproc sets share_PID
share_pid=$share_PID

line=
read -r line <&"${share[0]}" || true
if [[ $line != mounted ]]; then
  echo "the slow share cannot be mounted here: ${line:-no answer}"
  exit 77
fi

export XDG_CONFIG_HOME=$scratch/registry
mkdir -p "$XDG_CONFIG_HOME"
status=0
# The calls that the share answered for `$@` (the count read before starts them again).
calls() {
  cat "$scratch/mount/.calls" >/dev/null
  "$@" >/dev/null
  sed -n 's/^total //p' "$scratch/mount/.calls"
}
check() { # what, calls, most
  if (($2 > $3)); then
    echo "FAIL: $1: $2 calls to the share, more than $3"
    status=1
  else
    echo "ok: $1: $2 calls to the share (at most $3)"
  fi
}
relink() { "$tool" relink --no-dialog -o "$scratch/out.m3u" "$@" 2>/dev/null; }

# The mount's own folder and a few names on the way are looked up besides.
check "entries that open as given" "$(calls relink "$scratch/opens.m3u")" $((files + folders + 4))
# An earlier run learns where old/ went, from the one entry it is shown.
printf '%s\n' "$scratch/mount/old/Music/$(head -n 1 "$scratch/shuffled")" >"$scratch/first.m3u"
relink --search "$scratch/mount/new/Music" "$scratch/first.m3u"
check "entries under a remembered moved tree" "$(calls relink "$scratch/moved.m3u")" $((files + folders + 4))
listed=$(calls find "$scratch/mount/new/Music" -type f)
check "a moved library with --search" "$(calls relink --dry-run --search "$scratch/mount/new/Music" "$scratch/moved.m3u")" \
  "$listed"
fusermount3 -u "$scratch/mount"
wait "$share_pid" || true
share_pid=

for artist in A B; do
  for album in 0 1 2 3 4 5 6 7 8 9; do
    spread="$scratch/spread/Library $(((album + ${#artist}) % 8))"
    mkdir -p "$spread/Artist $artist"
    mv "$scratch/library/new/Music/Artist $artist/Album $album" "$spread/Artist $artist/"
  done
done
sed "s|^|$scratch/mount/Library/|" "$scratch/shuffled" >"$scratch/spread.m3u"
coproc share { "$share_program" "$scratch/spread" "$scratch/mount" 300 2>&1; }
share_pid=$share_PID
read -r line <&"${share[0]}" || true
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME"
relink --dry-run --search "$scratch/mount" --report "$scratch/on-the-share.tsv" "$scratch/spread.m3u"
sed "s|$scratch/mount/|$scratch/spread/|g" "$scratch/spread.m3u" >"$scratch/local.m3u"
relink --dry-run --search "$scratch/spread" --report "$scratch/local.tsv" "$scratch/local.m3u"
if ! diff <(cut -f 2- "$scratch/local.tsv") <(cut -f 2- "$scratch/on-the-share.tsv" | sed "s|$scratch/mount/|$scratch/spread/|g"); then
  echo "FAIL: the spread library's answers on the share are not those on the local disk"
  status=1
elif (($(grep -c -v moved "$scratch/local.tsv") > 8)); then
  echo "FAIL: the spread library was not relinked by its moved trees"
  status=1
else
  echo "ok: the spread library's answers on the share are those on the local disk"
fi
exit "$status"
