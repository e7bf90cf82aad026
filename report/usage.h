// GN_TREES's answer to --help, -h or /? and to --version as the first
// argument.
#ifndef GN_REPORT_USAGE_H_
#define GN_REPORT_USAGE_H_

// True when argv[1] asks for the usage. Checked before anything else is done
// (no screen clear, no configuration, no database), so a data folder of such
// a name is given as ./-h.
bool asks_for_usage(int argc, const char* const* argv);

// True when argv[1] is --version; checked as early as the usage.
bool asks_for_version(int argc, const char* const* argv);

// The usage on standard output: the synopsis (the folder first), the
// options, the statuses, where the configuration is looked for, and on its
// last line the manual page.
void print_report_usage();

// "GN_TREES VERSION" on standard output: the project's version.
void print_report_version();

#endif  // GN_REPORT_USAGE_H_
