// GN_TREES's answer to --help, -h or /? as the first argument.
#ifndef GN_REPORT_USAGE_H_
#define GN_REPORT_USAGE_H_

// True when argv[1] asks for the usage. Checked before anything else is done
// (no screen clear, no configuration, no database), so a data folder of such
// a name is given as ./-h.
bool asks_for_usage(int argc, const char* const* argv);

// The usage on standard output: the synopsis (the folder first), the
// options, where the configuration is read from, where the docs are.
void print_report_usage();

#endif  // GN_REPORT_USAGE_H_
