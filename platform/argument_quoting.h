// One argument of a Windows command line, quoted by the rules programs use
// to split their line (CommandLineToArgvW's): for the layer's own starts and
// for the Windows tests' helper programs.
#ifndef GN_PLATFORM_ARGUMENT_QUOTING_H_
#define GN_PLATFORM_ARGUMENT_QUOTING_H_

#include <string>

// Blanks and quotes protected, backslashes doubled only before a quote; an
// argument that needs none of it is given as it is.
std::wstring quote_argument(const std::wstring& arg);

#endif  // GN_PLATFORM_ARGUMENT_QUOTING_H_
