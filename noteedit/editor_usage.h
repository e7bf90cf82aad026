// GNMEMOS's answer to --help, -h or /? as the first argument.
#ifndef GN_NOTEEDIT_EDITOR_USAGE_H_
#define GN_NOTEEDIT_EDITOR_USAGE_H_

#include <string>
#include <vector>

// True when the first argument asks for the usage. Checked before anything
// else is done (no configuration, no set-up swap, no database), so a data
// folder of such a name is given as ./-h.
bool asks_for_usage(const std::vector<std::string>& args);

// The usage on standard output: the synopsis (the folder first), the
// options, where the configuration is read from, where the docs are.
void print_editor_usage();

#endif  // GN_NOTEEDIT_EDITOR_USAGE_H_
