// GNMEMOS's answer to --help, -h or /? and to --version as the first
// argument.
#ifndef GN_NOTEEDIT_EDITOR_USAGE_H_
#define GN_NOTEEDIT_EDITOR_USAGE_H_

#include <string>
#include <vector>

// True when the first argument asks for the usage. Checked before anything
// else is done (no configuration, no set-up swap, no database), so a data
// folder of such a name is given as ./-h.
bool asks_for_usage(const std::vector<std::string>& args);

// True when the first argument is --version; checked as early as the usage.
bool asks_for_version(const std::vector<std::string>& args);

// The usage on standard output: the synopsis (the folder first), the
// options, the statuses, where the configuration is looked for, and on its
// last line the manual page.
void print_editor_usage();

// "GNMEMOS VERSION" on standard output: the project's version.
void print_editor_version();

#endif  // GN_NOTEEDIT_EDITOR_USAGE_H_
