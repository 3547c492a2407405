#!/bin/sh
# Relinks a playlist whose media tree moved, with the korvane tool, on real files.
#
# usage: tools/relink_demo.sh [KORVANE]    (KORVANE: the built tool; default
#                                          build/linux/server/korvane)
#
# Makes a small media tree with sub-directories in a temporary directory, writes a
# playlist of its files, moves the tree to another place, and runs one `korvane locate`
# over the whole playlist of old paths. With a display, the locate dialog asks for the
# first file: pick it in its new place (printed below). Without one, the directory of that
# file is given to the tool through `korvane add-location` instead. Either way every other
# path comes back resolved, `found` or `moved`, without another dialog.
#
# The tool keeps what it remembers in a registry of the demonstration's own (its
# XDG_CONFIG_HOME is the temporary directory), which goes with it at the end.
set -eu

tool=${1:-build/linux/server/korvane}
if [ ! -x "$tool" ]; then
    echo "relink_demo.sh: no korvane tool at $tool; build it first, or name it" >&2
    exit 2
fi

demo=$(mktemp -d "${TMPDIR:-/tmp}/korvane-demo-XXXXXX")
trap 'rm -rf "$demo"' EXIT
XDG_CONFIG_HOME=$demo/config
export XDG_CONFIG_HOME

# The media, as a project on the old disk keeps them.
old=$demo/old-disk/Projects/Festival
for file in audio/takes/take-1.wav audio/takes/take-2.wav audio/music.flac \
    video/intro.avi video/scenes/scene-1.avi video/scenes/scene-2.avi stills/poster.png; do
    mkdir -p "$(dirname "$old/$file")"
    printf 'media\n' >"$old/$file"
done
playlist=$demo/festival.m3u
{
    echo '#EXTM3U'
    find "$old" -type f | sort
} >"$playlist"

# The tree moves: another disk, another parent directory.
new=$demo/new-disk/Archive/2024/Festival
mkdir -p "$(dirname "$new")"
mv "$old" "$new"

echo "The playlist, with the old paths:"
sed 's/^/    /' "$playlist"
echo "The media moved to $new"
echo

first=$(sed -n 2p "$playlist")
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "In the dialog, pick ${new}${first#"$old"}"
else
    echo "No display: $(dirname "${new}${first#"$old"}") is given through add-location."
    "$tool" add-location --category Festival "$(dirname "${new}${first#"$old"}")" >/dev/null
fi
echo
echo "\$ korvane locate --category Festival < festival.m3u"
status=0
"$tool" locate --category Festival --description Festival <"$playlist" || status=$?
echo
echo "korvane locate exited with $status"
exit "$status"
