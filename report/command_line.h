// The command line of GN_TREES: option flags and the data directory.
#ifndef GN_REPORT_COMMAND_LINE_H_
#define GN_REPORT_COMMAND_LINE_H_

// argv[0] is the program; up to five arguments follow. Overrides the flags
// and data_dir of report_settings; more than five arguments end the program.
void parse_command_line(int argc, const char* const* argv);

#endif  // GN_REPORT_COMMAND_LINE_H_
