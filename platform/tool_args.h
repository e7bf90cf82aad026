// The command-line rules every tool follows (gnbuild, gngen, gnshow, gncheck,
// gnged, gnimport, gnsetup, gnbook, the renderer gnpdf and any tool added
// later; not GN_TREES and GNMEMOS, whose command lines are their own). One
// parser, below the tools and the renderer, so every one answers the same
// way:
//
//   --help (or -h, /?)    the tool's usage on standard output, then "More:
//                         man TOOL", status 0
//   --version             "TOOL VERSION" (the project's version) on
//                         standard output, status 0 (either: 1 when standard
//                         output is closed or the write fails)
//   --NAME VALUE          an option with a value (also --NAME=VALUE)
//   --NAME                an option without a value
//   -N VALUE, -N          a short option, where the tool defines one by that
//                         name (gnged's -o FILE)
//   --NAME ARGS...        an option that takes every argument after it, each
//                         as it is, never read as an option or as help
//                         (gnpdf's and gnbook's --lp, whose arguments go to lp)
//   -                     an operand: standard input or standard output
//   anything else         an operand (a file or folder name, a word, a number)
//   -x, --unknown         "TOOL: unknown option '-x'" and the usage on
//                         standard error, status 2
//
// No argument that begins with '-' (other than a lone '-'), nor "/?", is ever
// taken as an operand or as an option's value, so `gngen -h` and `gngen /?`
// never write a file of that name: such a file or folder is given as ./-h
// (and "/?" as "/./?"). Statuses: 0 done (a
// checker: nothing wrong found), 1 the job failed (a checker: something
// wrong found), 2 bad usage.
//
// A tool's main, in outline:
//
//   const ToolOption kOptions[] = {{"--build", true}, {"--quiet", false}};
//   const ToolDefinition kTool = {"gnx", kUsage, kOptions, 2, 1, 1};
//   ToolCommandLine cl;
//   int status;
//   if (!parse_tool_args(argc, argv, kTool, &cl, &status)) return status;
//   ... cl.value("--build"), cl.has("--quiet"), cl.operands[0] ...
//   ... a value the tool itself refuses: return tool_usage_error(kTool, "...");
//   ... a job that fails: return tool_failure(kTool, "cannot ...");
//
// or, with the run in a function of its own, main as
//
//   int main(int argc, char** argv) {
//     host_start();
//     return run_tool(host_arguments(argc, argv, kTool.name, kToolBadUsage), kTool, run);
//   }
//
// (host_arguments: the arguments as the system gives them, on Windows from
// its wide command line; every main takes them so.)
#ifndef GN_PLATFORM_TOOL_ARGS_H_
#define GN_PLATFORM_TOOL_ARGS_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

enum ToolStatus : int { kToolDone = 0, kToolFailed = 1, kToolBadUsage = 2 };

struct ToolOption {
  const char* name;   // with its dashes: "--seed", or "-o"
  bool takes_value;   // the next argument (or the text after '=') is its value
  bool takes_rest = false;  // every later argument is its own (ToolCommandLine::rest)
};

struct ToolDefinition {
  const char* name;    // "gngen": the first word of every message
  const char* usage;   // whole usage text, ending in a line end
  const ToolOption* options;
  size_t option_count;
  size_t min_operands;
  size_t max_operands;  // SIZE_MAX: no limit
};

struct ToolCommandLine {
  // Options in the order given; a repeated option appears each time (the
  // last one counts for value()).
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> operands;  // "-" included, in order
  std::vector<std::string> rest;      // the arguments after a takes_rest option

  bool has(const char* name) const;
  // The last value given for the option, or `fallback` when it was not given.
  std::string value(const char* name, const std::string& fallback = "") const;
};

// Parses argv[1..argc-1] by the rules above. Returns true when the tool
// should run; false when it should end at once with *status: 0 after the
// usage (--help) or the version (--version) was written (1 when standard
// output is closed or the write fails), 2 after a usage error was reported
// (an unknown option, a missing value, too few or too many operands).
bool parse_tool_args(int argc, const char* const* argv, const ToolDefinition& tool,
                     ToolCommandLine* out, int* status);

// Reports a usage error the tool finds itself (a bad value, an operand that
// cannot be standard input or output): "NAME: MESSAGE" and the usage on
// standard error. Returns kToolBadUsage, for `return tool_usage_error(...)`.
int tool_usage_error(const ToolDefinition& tool, const std::string& message);

// A message of the tool's on standard error: "NAME: MESSAGE".
void tool_message(const ToolDefinition& tool, const std::string& message);

// The job failed: the message as tool_message says it. Returns kToolFailed,
// for `return tool_failure(...)`.
int tool_failure(const ToolDefinition& tool, const std::string& message);

// A tool's run once its command line is read: the command line parsed by
// parse_tool_args, then `run` on it. Returns the status to end with: that of
// parse_tool_args when the tool should not run (--help, a usage error),
// else the one `run` returns.
int run_tool(int argc, const char* const* argv, const ToolDefinition& tool,
             int (*run)(const ToolCommandLine& cl));
// The same for the arguments as the host layer takes them (host_arguments,
// argv[1] on): the form every tool's main calls.
int run_tool(const std::vector<std::string>& args, const ToolDefinition& tool,
             int (*run)(const ToolCommandLine& cl));

// True for the lone "-" that stands for standard input or output.
bool is_standard_stream(const std::string& operand);

// Reads a whole input operand: the file, or standard input for "-". False
// with *error ("cannot read FILE: <system text>") when it cannot be read.
bool read_tool_input(const std::string& operand, std::string* bytes, std::string* error);

// False after "NAME: standard output is closed" when standard output was
// closed when the tool started: it is no output (the null device stands
// there), so a tool that would write to it ends with status 1 instead.
bool tool_standard_output_open(const ToolDefinition& tool);

// Writes bytes to an output operand: the file, by the one writer of the
// host layer (a name the user gave: replaced whole or left as it was; a
// device or pipe written in place; a file of the database in use refused),
// or standard output for "-". False with *error (a sentence naming the
// file) when nothing or not all could be written; true with a notice in
// *error, or "", when it was.
bool write_tool_output(const std::string& operand, const std::string& bytes, std::string* error);

#endif  // GN_PLATFORM_TOOL_ARGS_H_
