// The character sets of GEDCOM files, and a whole file's bytes decoded into
// UTF-8 text for the reader (tools/gedcom_reader.h).
//
// Which set a file is in:
//
//   the bytes begin with                 read as
//   EF BB BF (the UTF-8 mark)            UTF-8
//   FF FE, or '0' and a zero byte        UTF-16, low byte first (CHAR UNICODE)
//   FE FF, or a zero byte and '0'        UTF-16, high byte first
//   anything else                        as the header's CHAR line says:
//
//   CHAR                                 read as
//   UTF-8                                UTF-8
//   ANSEL                                ANSEL: each combining mark stands
//                                        before the letter it marks
//   ASCII                                ASCII: bytes from 0x80 are not characters
//   ANSI (also WINDOWS-1252, ISO-8859-1) Windows-1252
//   IBMPC (also IBM-PC, CP437)           code page 437, the PC's own set
//   none, or one not known               UTF-8 when every byte is valid UTF-8, else ANSEL
//
// A GEDCOM 7 file (its header's GEDC VERS 7.x) is UTF-8 whatever its CHAR
// says. A byte that is not a character of the file's set, and a control
// character other than the tab and the line ends (which would break the
// line structure), are read as U+FFFD, each line that holds one named in a
// warning. A Ctrl-Z after the last line (the old DOS end of file) is dropped.
#ifndef GN_TOOLS_GEDCOM_CHARSETS_H_
#define GN_TOOLS_GEDCOM_CHARSETS_H_

#include <string>
#include <vector>

enum GedcomCharset {
  kGedcomUtf8,
  kGedcomUtf16Low,   // low byte first
  kGedcomUtf16High,  // high byte first
  kGedcomAnsel,
  kGedcomAscii,
  kGedcomWindows1252,
  kGedcomCodePage437,
};

struct DecodedGedcom {
  std::string text;  // UTF-8, without a byte-order mark
  GedcomCharset charset = kGedcomUtf8;
  std::string how;   // how the set was told, for the log: "CHAR ANSEL", "no CHAR, not UTF-8"
  std::vector<std::string> warnings;  // "line 12: ...", one for each line with faults
};

// Decodes the whole file. Never fails: what cannot be read is U+FFFD.
DecodedGedcom decode_gedcom(std::string bytes);

// The name of a set as the log gives it ("ANSEL", "UTF-16 (low byte first)").
const char* gedcom_charset_name(GedcomCharset charset);

#endif  // GN_TOOLS_GEDCOM_CHARSETS_H_
