// The numbers of the library's strings. Shared by the resource script (Windows) and the
// compiled-in table (Linux), so it holds nothing but plain #defines that windres reads.
#pragma once

// "Locate %1 [%2]": %1 the media's description, %2 its file name.
#define IDS_LOCATE_TITLE 1
// "Locate media [%1]": %1 the file name; for media without a description.
#define IDS_LOCATE_MEDIA_TITLE 2
