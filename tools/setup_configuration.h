// The two configurations gnsetup writes, GN_TREES.CFG (17 lines) and
// GNMEMOS.CFG (11 lines), in the form of the examples in docs/ (the labels,
// the printer strings), and the small script that carries an editor
// command with options.
#ifndef GN_TOOLS_SETUP_CONFIGURATION_H_
#define GN_TOOLS_SETUP_CONFIGURATION_H_

#include <string>

enum class SetupPrinter { kScreen, kEscp, kPcl };

struct SetupChoices {
  std::string data_dir;   // host paths, absolute, without a final '/'
  std::string page_dir;
  SetupPrinter printer = SetupPrinter::kScreen;
  bool notes = true;      // print each family's notes after its group
  std::string editor;     // a shell command, as $EDITOR holds one
  std::string edit_dir;
  std::string gnvfy_dir;  // the folder of the checking program gnvfy
};

// "screen", "escp" or "pcl" (any letter case; "esc/p" too) -> the printer.
bool setup_printer_named(const std::string& name, SetupPrinter* printer);

// The longest folder a path line of GN_TREES.CFG takes: its line holds at
// most 83 characters, a short label included.
extern const size_t kSetupLongestFolder;

// GN_TREES.CFG for the choices, LF line ends. A folder too long for its line
// with the example's label gets a short one ("Data: ", "Pages: "); "" when
// even that is too long (see kSetupLongestFolder).
std::string trees_configuration(const SetupChoices& c);

// GNMEMOS.CFG for the choices, LF line ends; line 11 runs `command` on
// NOTES.TXT (the editor itself, or its wrapper script: editor_command).
std::string memos_configuration(const SetupChoices& c, const std::string& command);

// True when the editor command must go into a script: GNMEMOS turns its
// configured command into capitals, which only a single word naming a
// program keeps meaning (the program word is found whatever its case);
// options, arguments and anything the shell would read (quotes, '~', '$')
// do not survive it.
bool editor_needs_wrapper(const std::string& editor);

// The wrapper script for an editor command: /bin/sh running the command
// as written, with NOTES.TXT after it.
std::string editor_wrapper_script(const std::string& editor);

// The name of the wrapper script, written beside the configuration.
extern const char kEditorWrapperName[];

#endif  // GN_TOOLS_SETUP_CONFIGURATION_H_
