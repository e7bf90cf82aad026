// The tools' command-line rules (tool_args.h): help, options, operands and
// the lone "-" for standard input or output.
#include "platform/tool_args.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host.h"

namespace {

// "/?" too, as for the programs and on DOS: never a file name.
bool is_help(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "/?"; }

bool is_version(const std::string& arg) { return arg == "--version"; }

bool looks_like_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

const ToolOption* find_option(const ToolDefinition& tool, const std::string& name) {
  for (size_t i = 0; i < tool.option_count; ++i) {
    if (name == tool.options[i].name) return &tool.options[i];
  }
  return nullptr;
}

std::string system_text(int err) { return std::strerror(err); }

// The usage or the version on standard output, as every other output: a
// closed or full standard output is a failure (status 1), never a silent
// success.
int write_standard_output(const ToolDefinition& tool, const std::string& text) {
  std::string error;
  if (write_tool_output("-", text, &error)) return kToolDone;
  return tool_failure(tool, error);
}

}  // namespace

bool tool_standard_output_open(const ToolDefinition& tool) {
  if (!host_standard_output_was_closed()) return true;
  tool_message(tool, "standard output is closed");
  return false;
}

bool ToolCommandLine::has(const char* name) const {
  for (const auto& o : options) {
    if (o.first == name) return true;
  }
  return false;
}

std::string ToolCommandLine::value(const char* name, const std::string& fallback) const {
  std::string found = fallback;
  for (const auto& o : options) {
    if (o.first == name) found = o.second;
  }
  return found;
}

int tool_usage_error(const ToolDefinition& tool, const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n%s", tool.name, message.c_str(), tool.usage);
  return kToolBadUsage;
}

void tool_message(const ToolDefinition& tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", tool.name, message.c_str());
}

int tool_failure(const ToolDefinition& tool, const std::string& message) {
  tool_message(tool, message);
  return kToolFailed;
}

bool parse_tool_args(int argc, const char* const* argv, const ToolDefinition& tool,
                     ToolCommandLine* out, int* status) {
  *out = ToolCommandLine();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (is_help(arg)) {
      *status = write_standard_output(tool, std::string(tool.usage) + host_more_text(tool.name));
      return false;
    }
    if (is_version(arg)) {
      *status = write_standard_output(tool, std::string(tool.name) + " " + GN_PROJECT_VERSION + "\n");
      return false;
    }
    if (!looks_like_option(arg)) {
      out->operands.push_back(arg);
      continue;
    }
    size_t eq = arg.find('=');
    std::string name = arg.substr(0, eq);
    const ToolOption* option = find_option(tool, name);
    if (option == nullptr) {
      *status = tool_usage_error(tool, "unknown option '" + arg + "'");
      return false;
    }
    if (!option->takes_value) {
      if (eq != std::string::npos) {
        *status = tool_usage_error(tool, name + " takes no value");
        return false;
      }
      out->options.emplace_back(name, "");
      if (!option->takes_rest) continue;
      out->rest.assign(argv + i + 1, argv + argc);
      break;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc && !looks_like_option(argv[i + 1]) && !is_help(argv[i + 1])) {
      value = argv[++i];
    } else {
      // The next word is another option (or there is none): it is never
      // taken as this option's value, which may be a file name.
      *status = tool_usage_error(tool, name + " needs a value");
      return false;
    }
    out->options.emplace_back(name, value);
  }
  if (out->operands.size() < tool.min_operands) {
    *status = tool_usage_error(tool, "missing argument");
    return false;
  }
  if (out->operands.size() > tool.max_operands) {
    *status = tool_usage_error(tool, "unexpected argument '" + out->operands[tool.max_operands] + "'");
    return false;
  }
  *status = kToolDone;
  return true;
}

int run_tool(int argc, const char* const* argv, const ToolDefinition& tool,
             int (*run)(const ToolCommandLine& cl)) {
  ToolCommandLine cl;
  int status;
  if (!parse_tool_args(argc, argv, tool, &cl, &status)) return status;
  return run(cl);
}

int run_tool(const std::vector<std::string>& args, const ToolDefinition& tool,
             int (*run)(const ToolCommandLine& cl)) {
  std::vector<const char*> argv = {tool.name};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return run_tool(static_cast<int>(argv.size()), argv.data(), tool, run);
}

bool is_standard_stream(const std::string& operand) { return operand == "-"; }

namespace {

// A file operand is read through the host layer, as the tools' database
// folders are: a name from the command line reaches the system whole (on
// Windows its PC characters as the wide name they stand for).
bool read_file_operand(const std::string& operand, std::string* bytes, std::string* error) {
  bytes->clear();
  HostFile* f = host.open(operand.c_str(), kOpenRead, kBinary);
  if (f == nullptr) {
    *error = "cannot read " + operand + ": " + host.error_text();
    return false;
  }
  int64_t length = host.length(f);
  char buf[65536];
  size_t n;
  while ((n = host.read(f, buf, sizeof buf)) > 0) bytes->append(buf, n);
  bool whole = length >= 0 && bytes->size() == static_cast<uint64_t>(length);
  if (!whole) *error = "cannot read " + operand + ": " + host.error_text();
  host.close(f);
  return whole;
}

}  // namespace

bool read_tool_input(const std::string& operand, std::string* bytes, std::string* error) {
  if (!is_standard_stream(operand)) return read_file_operand(operand, bytes, error);
  bytes->clear();
  char buf[65536];
  size_t n;
  errno = 0;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) bytes->append(buf, n);
  bool ok = !std::ferror(stdin);
  if (!ok) *error = "cannot read standard input: " + system_text(errno);
  return ok;
}

bool write_tool_output(const std::string& operand, const std::string& bytes, std::string* error) {
  if (!is_standard_stream(operand)) return host_write_file(operand, kNameGiven, bytes.data(), bytes.size(), error);
  if (host_standard_output_was_closed()) {
    *error = "standard output is closed";
    return false;
  }
  errno = 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  ok = std::fflush(stdout) == 0 && ok;
  if (!ok) *error = "cannot write standard output: " + system_text(errno ? errno : EIO);
  return ok;
}
