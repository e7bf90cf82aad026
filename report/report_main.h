// The stages of one GN_TREES run, callable in-process by tests.
#ifndef GN_REPORT_REPORT_MAIN_H_
#define GN_REPORT_REPORT_MAIN_H_

// Runs the report; returns the exit status (fatal ends go through host.exit).
int report_main(int argc, const char* const* argv);
// Puts every report-wide state back to its start (settings, page state,
// index, queues, walk, block).
void reset_report_state();

#endif  // GN_REPORT_REPORT_MAIN_H_
