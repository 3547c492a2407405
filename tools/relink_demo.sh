#!/bin/sh
# Relinks a playlist of a music library that moved to another disk and was partly
# reorganised on the way, in place, with one `korvane relink`, on real files.
#
# usage: tools/relink_demo.sh [KORVANE]    (KORVANE: the built tool; default
#                                          build/linux/server/korvane)
#
# The library's albums share file names (every album has its "Track 09.flac"). On the
# new disk an artist's folder was renamed, a single was regrouped into a compilation,
# and one live track was renamed. `korvane relink --in-place --search NEW` finds every
# file by the folders it shares with its old path, learns each moved tree once, and
# never takes another album's file of the same name. Only the renamed track cannot be
# found by its name: with a display, the locate dialog asks for it (pick it where the
# script says); without one, the run is made with --no-dialog and that entry is left as
# it was.
#
# The tool keeps what it remembers in a registry of the demonstration's own (its
# XDG_CONFIG_HOME is the temporary directory), which goes with it at the end.
set -eu

tool=${1:-build/linux/server/korvane}
if [ ! -x "$tool" ]; then
    echo "relink_demo.sh: no korvane tool at $tool; build it first, or name it" >&2
    exit 2
fi
case $tool in
/*) ;;
*) tool=$PWD/$tool ;;
esac

demo=$(mktemp -d "${TMPDIR:-/tmp}/korvane-demo-XXXXXX")
trap 'rm -rf "$demo"' EXIT
XDG_CONFIG_HOME=$demo/config
export XDG_CONFIG_HOME

# The library on the old disk, and a playlist of favourites beside it.
old=$demo/old-disk/Music
for file in "Artist A/Album 1/01 - Intro.flac" "Artist A/Album 1/Track 09.flac" \
    "Artist A/Album 2/01 - Intro.flac" "Artist A/Album 2/Track 09.flac" \
    "Artist B/Live/Track 09.flac" "Artist B/Live/Encore.flac" "Singles/Night Drive.flac"; do
    mkdir -p "$(dirname "$old/$file")"
    printf 'media\n' >"$old/$file"
done
playlist=$demo/favourites.m3u8
{
    echo '#EXTM3U'
    echo '#EXTINF:214,Artist A - Track 09 (Album 2)'
    echo "$old/Artist A/Album 2/Track 09.flac"
    echo '#EXTINF:187,Night Drive'
    echo "file://$old/Singles/Night%20Drive.flac"
    echo '#EXTINF:302,Artist B - Encore (live)'
    echo "old-disk/Music/Artist B/Live/Encore.flac"
    echo '#EXTINF:45,Artist A - Intro (Album 1)'
    echo "old-disk/Music/Artist A/Album 1/01 - Intro.flac"
    echo '#EXTINF:251,Artist B - Track 09 (live)'
    echo "old-disk/Music/Artist B/Live/Track 09.flac"
    echo '#EXTINF:198,Artist A - Track 09 (Album 1)'
    echo "$old/Artist A/Album 1/Track 09.flac"
} >"$playlist"

# The move: another disk, Artist A's folder renamed, the single regrouped, the encore
# renamed.
new=$demo/new-disk/Library
mkdir -p "$(dirname "$new")"
mv "$demo/old-disk" "$new"
new=$new/Music
mv "$new/Artist A" "$new/Artist A (2019)"
mkdir -p "$new/Compilations/Drive"
mv "$new/Singles/Night Drive.flac" "$new/Compilations/Drive/"
rmdir "$new/Singles"
mv "$new/Artist B/Live/Encore.flac" "$new/Artist B/Live/Encore (live).flac"

echo "The playlist, with the old paths:"
sed 's/^/    /' "$playlist"
echo "The library moved to $new;"
echo "Artist A is now Artist A (2019), Night Drive is in Compilations/Drive, and"
echo "Encore.flac is Encore (live).flac."
echo

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    dialog=
    echo "In the dialog, pick $new/Artist B/Live/Encore (live).flac"
else
    dialog=--no-dialog
    echo "No display: the dialog cannot ask for the renamed Encore.flac, which stays as it was."
fi
echo
echo "\$ korvane relink --verbose --in-place --search $new favourites.m3u8"
status=0
# --verbose: every entry's line of the report, not only the one left for the user.
(cd "$demo" && "$tool" relink $dialog --verbose --in-place --search "$new" favourites.m3u8) || status=$?
echo
echo "korvane relink exited with $status. The playlist now:"
sed 's/^/    /' "$playlist"
echo "(the original is kept as favourites.m3u8~)"
# Without a display the one entry left as it was makes the status 1, as it should.
if [ -n "$dialog" ] && [ "$status" -eq 1 ] && [ "$(grep -c 'Encore.flac' "$playlist")" -eq 1 ]; then
    exit 0
fi
exit "$status"
