/*
 * Holds the tool's help texts as constants and picks one by command. The views refer to string
 * literals, so a text that HelpText returns stays valid for the whole run and nothing has to be
 * freed. The long explanation of how entries are resolved exists once, as a macro, because the
 * compiler joins neighbouring literals but could not join a literal with a string_view constant.
 * Layout carries meaning here: ReadHelpParts tells usage, paragraphs, terms and examples apart by
 * blank lines, indentation and double spaces, so a change of spacing can change what kind of part
 * a line becomes.
 */
#include "tools/cli/help_text.h"

namespace {

// The text begins right behind the opening delimiter, since a line break there would print as an
// empty first line. The indented second line of the usage is read as another form of it. Each
// command's row is a term because at least two spaces follow the name: "  prune         forget
// ..." gives the term "prune". The rows are typed by hand in the order of the table in Commands(),
// so a new command has to be entered here, in that table and in HelpText. The rule that 4 wins
// over 1 is the one RunForget keeps by testing allStored before allFound.
constexpr std::string_view kToolHelp = R"help(usage: korvane COMMAND [OPTION...] [ARGUMENT...]
       korvane --version

Finds moved media again through the media locator component, and shows and tidies
what it remembers.

commands:
  relink        relink playlists (M3U, M3U8, PLS, XSPF) and video editors' projects
                (MLT XML: .mlt, .kdenlive) whose media moved
  locate        resolve media paths: given ones, or a list on standard input
  add-location  remember a directory in which to look for media
  list          show the remembered directories and moved trees
  prune         forget remembered directories and moves that no longer exist
  forget        forget a remembered moved tree
  register      enter the component in the system's class registry
  unregister    remove the component from the system's class registry

`korvane COMMAND --help` tells more of each command.

Results go to standard output, messages to standard error.

Exit status: one of these, and 4 where 1 and 4 both apply.
  0    done: every entry resolved, declared gone by the user, or remote
  1    left for the user: an entry missing, ambiguous or uncertain
  2    wrong usage, or input that cannot be read or is refused
  3    the component could not be loaded or used
  4    a file or the output not written, or what is remembered not stored or read
  130  interrupted; what was settled is kept

The component is the library beside this program (libkorvane.so.1 on Linux, found
there first and then on the system's library path; on Windows the registered
korvane.dll, which `korvane register` registers from beside korvane.exe).

Files: what the component remembers is kept per user, on Linux in
$XDG_CONFIG_HOME/korvane/registry.sqlite3 (~/.config/korvane/registry.sqlite3 when
it is not set), on Windows in the registry below
HKEY_CURRENT_USER\Software\Brevant\Shared Tools\Korvane.

Environment: on Linux no locate dialog opens without DISPLAY or WAYLAND_DISPLAY.
The dialog is the desktop portal's, else zenity's, else kdialog's;
KORVANE_DIALOG=portal, zenity or kdialog takes that one alone (any other value:
none). KORVANE_MEDIA_ROOTS lists, separated by ':', the folders below which disks
are mounted (default: /media:/run/media:/mnt; see korvane prune --help).
)help";

// How relink and locate resolve an entry, and when they ask the user: shared by both
// commands' help.
#define KORVANE_RESOLVING_HELP                                                                                         \
    "Each entry is resolved, in this order, without asking anything:\n"                                                \
    "  1. the path itself, when it exists;\n"                                                                          \
    "  2. where a moved tree puts it: when /old/A/b/x.wav turned out to be at\n"                                       \
    "     /new/A/b/x.wav, /old/A/c/y.wav is looked for at /new/A/c/y.wav. Moved trees\n"                               \
    "     are learned in the run and remembered for later runs (korvane list);\n"                                      \
    "  3. with --search DIR, the file of the same name under DIR that shares the most\n"                               \
    "     trailing folders with the old path, when no other shares as many; between\n"                                 \
    "     those, the one whose next folder resembles the old one (the words of one\n"                                  \
    "     name are words of the other, in order: \"Album\" and \"Album (2020)\").\n"                                   \
    "     One that shares no folder only when its folder resembles the old one under\n"                                \
    "     the same parent, or when its name is unique under DIR. Its folder is then\n"                                 \
    "     remembered by the component;\n"                                                                              \
    "  4. the file of the same name under the directories that the component\n"                                        \
    "     remembers. If its folder has another name than the entry's old folder and\n"                                 \
    "     does not resemble it, it may be another album's \"Track 09.flac\": the\n"                                    \
    "     entry is uncertain and keeps its old path, unless --trust-names.\n"                                          \
    "No file is ever taken, nor a moved tree followed or learned, against what the\n"                                  \
    "entry's evidence says:\n"                                                                                         \
    "  - its folders: a file under DIR whose folder stands where one of the old\n"                                     \
    "    path's folders still exists beside it under its own name is another's:\n"                                     \
    "    /new/Artist Y/Hits/01.flac is not /old/Artist X/Hits/01.flac while\n"                                         \
    "    /new/Artist X exists;\n"                                                                                      \
    "  - what the playlist says of the entry (#EXTINF's length and \"artist - title\",\n"                              \
    "    #EXTART, #EXTALB, PLS TitleN and LengthN, XSPF creator, title, album and\n"                                   \
    "    duration) against the file's own tags and length, read where the folders\n"                                   \
    "    leave a choice: a length more than 2 s apart, or a title, artist or album\n"                                  \
    "    that does not resemble the tag, refuses the file; between files that\n"                                       \
    "    the folders cannot tell apart, the only one not refused is taken when its\n"                                  \
    "    tags agree.\n"                                                                                                \
    "What the evidence cannot tell apart is ambiguous; what it refuses, uncertain.\n"                                  \
    "When standard input and standard error are a terminal, the entries left\n"                                        \
    "ambiguous or uncertain are asked for there, once for each old folder, before\n"                                   \
    "any dialog: a numbered list of the folders that hold their candidates (with\n"                                    \
    "the file's tags where it has any). A number takes that folder for every entry\n"                                  \
    "of the old folder whose name it holds (picked, its tree learned); an empty\n"                                     \
    "answer or n takes none; q, or the end of the input, asks no more. Without a\n"                                    \
    "terminal, where a display is, the same question is a list dialog (zenity's or\n"                                  \
    "kdialog's on Linux): a row takes its folder, \"None of these\" or a cancel\n"                                     \
    "none, and a cancel right after a cancel asks no more.\n"                                                          \
    "After every entry had its turn, what is still missing is tried again, so that a\n"                                \
    "tree learned late serves the entries before it too. Only then does the locate\n"                                  \
    "dialog ask for each entry still missing, its title saying where the file was and\n"                               \
    "how far the run is (\"Locate was in /old/Music/A/B (12 of 352) [x.flac]\"). A\n"                                  \
    "pick teaches its tree to the rest of the run, and the dialogs after it open\n"                                    \
    "where that tree puts their entry's folder. Cancelling a dialog skips, for this\n"                                 \
    "run, every other entry under the same old folder; the dialog right after a\n"                                     \
    "cancel says \"(13 of 352; cancel skips all the rest)\", and cancelling it too\n"                                  \
    "skips every entry left.\n"                                                                                        \
    "\n"                                                                                                               \
    "Outcomes: valid (the path exists), found (by the component or the search),\n"                                     \
    "moved (under a moved tree), picked (in the dialog), uncertain (a file of the\n"                                   \
    "name that the evidence does not show to be the entry's), ambiguous (the search\n"                                 \
    "found several that fit equally well),\n"                                                                          \
    "missing, remote (a URL, left as it is), gone (declared gone: see relink). An\n"                                   \
    "entry that no file of the system can have as its path is missing without being\n"                                 \
    "looked for, and a message says why: one longer than the system takes (4095\n"                                     \
    "bytes on Linux, 259 characters on Windows), or one that the system's text\n"                                      \
    "encoding cannot spell.\n"                                                                                         \
    "\n"                                                                                                               \
    "A list may have been written on Windows. On Linux a path that starts with a\n"                                    \
    "drive (D:\\ or D:/) or a share (\\\\server\\), or that has a '\\' and no '/',\n"                                  \
    "names its folders as Windows does, unless read as a Linux path it names a file;\n"                                \
    "every other path is Linux's own, and a '\\' in it is part of a name. Windows\n"                                   \
    "ignores letter case, so the names of a path it wrote match whatever their case;\n"                                \
    "a Linux path's names match as spelled, unless where they are found the file\n"                                    \
    "system ignores case (each searched folder, and the folder of the component's\n"                                   \
    "answer, is looked at once to tell) or --ignore-case is given.\n"                                                  \
    "\n"                                                                                                               \
    "resolving options:\n"                                                                                             \
    "  --category C       the media's category, whose remembered directories and\n"                                    \
    "                     moves are used (default: the default category only)\n"                                       \
    "  --search DIR       look for missing files under DIR (repeatable); DIR is\n"                                     \
    "                     listed once at the start\n"                                                                  \
    "  --no-dialog        open no dialog, and ask nothing on the terminal\n"                                           \
    "  --max-dialogs N    open at most N locate dialogs\n"                                                             \
    "  --trust-names      write an uncertain answer back all the same (it still\n"                                     \
    "                     counts as uncertain in the exit status)\n"                                                   \
    "  --ignore-case      names that differ only in letter case are the same name,\n"                                  \
    "                     as on a file system that ignores case\n"                                                     \
    "  --description D    names the media in the dialog's title\n"                                                     \
    "  --filter F         the dialog's file types, as \"Audio|*.wav;*.flac|All|*.*||\"\n"                              \
    "  --no-follow-moves  learn and use no moved trees\n"                                                              \
    "\n"                                                                                                               \
    "A run ends with one line on standard error: the entries counted by outcome, and\n"                                \
    "the time taken. Without a display on Linux no dialog can open: use --no-dialog.\n"

// Three literals stand side by side, a raw one, the shared macro and another raw one, and become a
// single text. The blank line at the end of the first and the line break that opens the last set
// the shared part off; without them its first and last paragraphs would run into their neighbours.
// Raw spelling matters for the content too: "\033[31m" prints as those characters, where an
// ordinary literal would put a real escape byte into the help, and "\?" would lose its backslash.
// The output options described here have to agree with relink's row in Commands() and with
// RelinkOutputProblem.
constexpr std::string_view kRelinkHelp = R"help(usage: korvane relink [OPTION...] [--ask-again] [--dry-run] PLAYLIST...

Relinks the entries of each PLAYLIST (M3U or M3U8, PLS, XSPF, or an editor's
project) and writes it back with only the locations that changed: every '#' line
of an M3U, PLS's Title, Length and NumberOfEntries, every other element, attribute
and comment of an XSPF or a project, the byte order mark and the line ends stay as
they were. A relative entry is resolved against the playlist's own folder and
written back relative; a file:// entry is decoded and written back as a file://
URI. An XSPF track's every <location> is an entry, a URI reference: a relative one
is decoded and written back percent-encoded.
Under an xml:base (on the playlist, a track, any element down to the location) a
location is resolved against the nearest base; one rewritten there is written
relative to the base when that is a local folder the new file is under, and else
as an absolute file:// URI. An XSPF must be UTF-8 and declare no entity; one that
is not well-formed is none. One whose elements are in no namespace is read, with
a note on standard error.

A video editor's project in MLT XML (.mlt, .kdenlive, told by its root <mlt>) is
relinked as a playlist is, each file that its services name an entry, in a
<property> or an attribute of the service's own: of producers and chains their
resource (the path before a "\?" and its demuxer's options, which stay), src,
warp_resource (a clip at another speed, whose resource keeps its speed before the
path), kdenlive:originalurl and shotcut:resource (a proxied clip's own file) and
kdenlive:proxy; of filters, transitions and links their resource, src, filename,
luma, luma.resource, composite.luma, producer.resource, filter.resource, av.file
and av.filename (a wipe's luma, a LUT, a mask, subtitles); of a title
(kdenlivetitle), the url of each image in the XML of its xmldata, written back
escaped twice as it is held. The folder that the editor keeps its proxies and
previews in (kdenlive:docproperties.storagefolder, or projectfolder, of the
main_bin playlist) is never searched for: it is valid where it is, moved where a
moved tree that the run knows puts it and a folder is there, else missing and
kept as it is. Generators (color:,
noise:, tone: and any other NAME:), producers of others (<tractor>, <playlist>),
the frames of producers that make them (color, noise, tone, count, frei0r.,
xml-string), MLT's own lumas (%luma01.pgm, and luma01.pgm to luma22.pgm, which
it makes where they are not) and the region filter's shapes are none; neither
are a text holding markup and a speed or options spelled with references. An
image sequence (img_%05d.png?begin=1, .all.png) is one entry: its first file is
looked for, and the pattern follows it to its new folder as it was spelled. A
relative resource is under the project's <mlt root="...">, or its own folder
without one, and is written back relative to it (absolute where that folder is
gone). Where a producer says what its file's bytes are (kdenlive:file_size and
kdenlive:file_hash, shotcut:hash: the MD5 of its first and last megabyte, of a
small file whole), a candidate is taken only if they are its own, which tells
same-named clips (each card's C0001.MP4) apart: the sizes of all the files of the
clip's name are looked at first, and only those that fit are hashed, at most
64 MB for one clip (past that it is ambiguous). A file that the folders or a
moved tree take alone must have the clip's size, or its hash where the project
keeps no size. A project is UTF-8 and declares no entity, as an XSPF.

output options (one playlist goes to standard output unless one is given):
  --in-place         replace each PLAYLIST (several may be given); the old one is
                     kept as PLAYLIST~. The new file is written beside it and renamed
                     over it only when whole, so a failed run leaves the old one. A
                     playlist in which nothing changed is not rewritten
  --no-backup        with --in-place, keep no PLAYLIST~
  -o, --output FILE  write the relinked playlist to FILE, which must not be PLAYLIST
  --report FILE      write every entry's line of the report to FILE
  -v, --verbose      show every entry's line of the report on standard error

The report has one line per entry, tab-separated: PLAYLIST:LINE, the outcome, the
entry as it was, the entry as written, and the candidates not taken (the
uncertain answer, the ambiguous files). A text with a control character (a line
end, a tab, an escape) is shown in double quotes with C escapes ("a\nb",
"\033[31m"), in the report and in every message.

Standard error shows the lines of the entries left for the user (missing,
ambiguous, uncertain), then the summary; the entries that came back (valid,
found, moved, picked), the remote ones and those declared gone are only counted
there. With --report FILE, standard error shows the summary and the messages
alone; with --verbose, it shows every entry's line.

Names that would change a playlist: a new path with a control character, or a
blank at an end, is not written into an M3U or PLS (nor one starting with '#'
into an M3U); the entry stays as it was, reported missing with the path as its
candidate, and a message says why. An XSPF and a file:// URI percent-encode it.
An entry whose %XX escapes stand for a NUL names no file: reported missing, kept.
An absolute entry's "." and ".." are taken by its text before anything is looked
for (old/Album/../x is old/x, whatever old/Album is now); one with a ".." after a
name is written back without it once resolved.

Replacing files: --in-place replaces a playlist only while it is the file that
was read (same file, size and time): one that another program or run wrote
meanwhile is left as it is, "PLAYLIST not written: it changed since it was
read", exit status 4, and its backup is not touched; it is looked at again
the moment before it is replaced. A read-only playlist (no one may write it, or
Windows' read-only attribute) is not written. The new file gets the old one's
owner, group and mode, or the playlist is not written (where the user may not
give it them). A playlist named twice (through a link, or "dir/..") is
wrong usage. -o FILE replaces a symbolic link at FILE by the file instead of
writing through it; on Linux another user's link in a sticky folder (/tmp) is
refused. A pipe or a device (/dev/null, /dev/stdout; NUL on Windows) is written
into as it stands. A new file left beside a playlist by a killed run
(.NAME.korvane-XXXXXX) is removed by the next run that writes that playlist.

An entry that the user skipped in the dialogs (cancelled, or skipped with its
folder or with all the rest) is declared gone: it is reported "gone", it does not
make the exit status 1, and it is remembered per playlist (by the playlist's
absolute path and the entry's text) so that later runs ask for it no more; it is
still taken when it is found without asking. Entries that --max-dialogs left
unasked stay missing. Without a display on Linux no skip declares anything.

  --ask-again        ask for the entries declared gone as for any other; those
                     not declared gone again in this run are forgotten
  --dry-run          write and keep nothing (no playlist, backup, directory taught
                     to the component, moved tree or entry declared gone) and open
                     no dialog but the folder question's (its answers are kept
                     nowhere); report what would change, the summary ending "dry
                     run: nothing written"

An interruption (Ctrl-C, SIGTERM, a closed terminal; on Windows Ctrl-C,
Ctrl-Break, a closed console) ends the open dialog (a desktop portal's stays
until it is answered) and opens no other: what was resolved is written as
always, the moved trees learned are kept, the summary says "interrupted at
PLAYLIST:LINE (entry N of M)", exit status 130. The entries not settled yet stay
as they were and are not declared gone. A second one ends the run at once; the
playlist is then the old one, whole.

)help" KORVANE_RESOLVING_HELP R"help(
Exit status: 0 every entry resolved, declared gone or remote, every file written
and what the run learned remembered; 1 an entry missing, ambiguous or uncertain;
2 wrong usage, or a playlist that cannot be read or is none (then nothing is
written); 4 a playlist, the output or the report not written, or the moved trees
or the entries declared gone not read or remembered, whatever the entries; 130
interrupted.
)help";

// Only the parts around the macro are locate's own. The macro consists of ordinary literals, so
// quotes and backslashes are escaped there and each line carries its own \n, while the raw parts
// are spelled as they print. A change to the macro shows in relink's help as well, so it has to
// hold for both commands. Its numbered steps are read as numbered items, their deeper lines as
// continuations. Its lines that start with "- " have neither a number nor a double space, so they
// become one verbatim block with their indentation kept. PATH is optional because the command's
// row says Operands::Any.
constexpr std::string_view kLocateHelp = R"help(usage: korvane locate [OPTION...] [--null] [PATH...]

Resolves each PATH, or with none each line of standard input (LF or CR LF; blank
lines are skipped, and lines starting with '#' are written out as they are).
Writes one line per path, in input order, always two columns: the path that
opens now (for one not resolved, the path as given), a tab, the outcome. Nothing
on disk is moved, renamed or written. To relink a playlist file, use korvane
relink.

  --null             paths in and lines out end with NUL instead of a line end
                     (for names that hold line breaks; no '#' lines then)
  --report FILE      write the report to FILE instead of standard error

The report has one line for each path whose candidates were not taken (the
uncertain answer, the ambiguous files), tab-separated: the path as given, the
outcome, and the candidates; with --null its lines end with NUL too.

)help" KORVANE_RESOLVING_HELP R"help(
Exit status: 0 every path resolved; 1 some did not; 2 wrong usage or unreadable
standard input (a directory, or the same file as standard output); 4 standard
output or the report not written, or the moved trees not read or remembered,
whatever the paths.
)help";

// Follows what RunAddLocation does. OperandProblem refuses a missing directory unless --force is
// given, and refuses a file even then. AsLocation makes the path absolute and adds the separator:
// run in /data, the operand "music" is stored as "/data/music/" on Linux. The line printed is that
// location as QuotedText shows it. A note about a directory that does not exist goes to standard
// error, so standard output holds the location alone. The exit line names just the statuses
// particular to this command; the one for a component that cannot be created is in the tool's
// general list.
constexpr std::string_view kAddLocationHelp = R"help(usage: korvane add-location [--category C] [--force] DIR

Remembers DIR as the newest directory of the category (default: the default
category), where `locate` and every other host of the component look for media.
DIR is made absolute and stored with a separator at its end, as a directory that the
dialog gave would be; the stored text is printed. Only the files directly in DIR
are found there; `korvane relink --search DIR` looks through the whole tree.

options:
  --category C  the category to remember DIR for
  --force       remember DIR even though it does not exist now (a disk not
                mounted); without it, a missing DIR is refused, as is a file

Exit status: 2 for a DIR refused, 4 when the component could not store it.
)help";

// Without a --category the request's optional stays empty and the text promises every category,
// while `--category ""` means the default category alone; the two must not be folded into one.
// Phrases in quotes, such as "(disk not present)", describe the command's output and have to
// change together with it. The text sends the reader to prune's help for what an absent disk is,
// so that explanation has to stay there. Below the usage no line is indented and none is blank, so
// ReadHelpParts makes a single paragraph of it.
constexpr std::string_view kListHelp = R"help(usage: korvane list [--category C]

Shows the remembered directories of every category (or of category C), newest
first, each category under its name ("(default)" for the default category), and
then the moved trees that relink and locate learned, as "OLD -> NEW" under
"CATEGORY: moved trees". A directory that no longer exists is marked
"(no longer exists)", or "(disk not present)" when only its disk is absent (see
korvane prune --help). After the directories, "Kept additions waiting to be
merged: N files in FOLDER" counts the files of directories that hosts could not
store (the next host that loads the component stores them), and "Refused
additions set aside: N files in FOLDER" those the store refused, kept there for
you to see; neither line shows when there are none.
)help";

// This is the one place that explains when a disk counts as not present; the tool's help and
// list's help both point here. The default media roots are named here and, joined by colons, in
// the tool's help, so a change of the defaults touches both texts. --dry-run is the same Option as
// relink's and sets the same field of the request, but its meaning differs between the two
// commands, which is why each help describes it in its own words. The option rows need their two
// spaces before the description, or they would be read as verbatim lines instead of terms.
constexpr std::string_view kPruneHelp = R"help(usage: korvane prune [--category C] [--dry-run] [--include-absent]

Forgets the remembered directories that no longer exist, and the moved trees whose
new place no longer exists, of every category (or of category C), and says which
it removed. A program that is running with those
directories loaded writes them back when it next saves what it remembers.

A directory on a disk that is not present is kept, and named on standard error:
it comes back with its disk. On Linux that is one below a media root (/media,
/run/media and /mnt, or the folders that KORVANE_MEDIA_ROOTS lists, separated by
':') with no mount point between the root and it, as /media/user/DISK/Music is
when nothing is mounted at /media/user/DISK (gone, or left as an empty folder);
and one below a mount point of /etc/fstab that is not mounted. On Windows it is
one whose drive's root does not exist, or whose share cannot be reached.

options:
  --category C      prune only category C
  --dry-run         say what would be removed, and remove nothing
  --include-absent  forget what is on a disk that is not present too
)help";

// The user may leave out the separator that ends a remembered prefix. ForgetAnySpelling tries the
// text as given and, when that is not remembered, once more with each separator of its syntax:
// "/old/A" first, then "/old/A/". RunForget goes on after an OLD that fails, so the others on the
// same command line are still handled. When one OLD is unknown and another could not be forgotten,
// the status is the one for not stored, in line with the rule in the tool's help. Unlike list and
// prune, an absent --category means the default category here, not every category.
constexpr std::string_view kForgetHelp = R"help(usage: korvane forget [--category C] OLD...

Forgets the remembered moved tree from each OLD prefix (as `korvane list` shows
it) of the category (default: the default category), so that later runs no longer
look for its files in the new place. An OLD that names no remembered move makes
the exit status 1; one that could not be forgotten, 4.
)help";

// The usage shows no options because the command's row in Commands() has an empty list; --help is
// accepted all the same, since the parser lets it through for every command. An operand is refused
// as an unexpected argument. The meaning of status 1 has to be spelled out here, because the
// tool's general list words it for entries left to the user, which a registration does not have.
// On Windows the tool's help says which library gets registered, the one beside the program, so a
// change of that belongs in both texts.
constexpr std::string_view kRegisterHelp = R"help(usage: korvane register

Enters the component in the system's class registry through its own
self-registration, so that hosts can create it by its class or by its name. A
registration that the component refuses makes the exit status 1.
)help";

// Says outright that the remembered directories stay, since a user may expect that removing the
// component also clears what it remembers; prune and forget are the commands for that. Status 1
// stands for a refusal by the component, as in register's help, and the two texts should keep
// agreeing on it. The command takes neither options of its own nor operands, so `unregister x`
// ends with the message "unexpected argument 'x'".
constexpr std::string_view kUnregisterHelp = R"help(usage: korvane unregister

Removes the component's entries from the system's class registry through its own
self-registration. The remembered directories stay. A removal that the component
refuses makes the exit status 1.
)help";

} // namespace

// Takes the command as the parser leaves it in the request. For `locate --help` that is Locate and
// the result is locate's text; for a bare `--help` the optional is empty and the result is the
// tool's own. The view can be kept without a copy, because it refers to a literal. Relink's text
// contains percent signs, as in "%XX" and "img_%05d.png", so a caller has to write the result out
// as data and must not use it as a printf format.
std::string_view HelpText(std::optional<ToolCommand> command)
{
    // Has to come before the switch, which dereferences the optional; reading an empty one is
    // undefined behaviour.
    if (!command)
        return kToolHelp;
    // Has no default label, so a compiler that checks switches over enumerations can warn when a
    // new ToolCommand gets no case. With a default, a new command would silently show the tool's
    // general help.
    switch (*command) {
    // A constant returned under the wrong label would still compile, since all of them have the
    // same type; the command named in the text's own usage line shows whether the pair is right.
    case ToolCommand::Relink: return kRelinkHelp;
    case ToolCommand::Locate: return kLocateHelp;
    case ToolCommand::AddLocation: return kAddLocationHelp;
    case ToolCommand::List: return kListHelp;
    case ToolCommand::Prune: return kPruneHelp;
    case ToolCommand::Forget: return kForgetHelp;
    case ToolCommand::Register: return kRegisterHelp;
    case ToolCommand::Unregister: return kUnregisterHelp;
    }
    // No enumerator of ToolCommand gets here, as each one returns above. The line gives the
    // function a result on every path, even for a value cast from a number outside the
    // enumeration.
    return kToolHelp;
}
