// The one instance of the editor's settings and the reset used by tests.
#include "noteedit/editor_settings.h"

#include "noteedit/editor_files.h"
#include "noteedit/notes_export.h"
#include "noteedit/word_processor_setup.h"
#include "platform/host.h"

EditorSettings editor_settings;

void reset_editor_state() {
  editor_settings = EditorSettings();
  written_files = WrittenFiles();
  clear_edit_lines();
  word_processor_setup = WordProcessorSetup();
  host_unguard_databases();
}

std::string to_upper_ascii(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string with_final_backslash(const std::string& text) {
  if (!text.empty() && text.back() == '\\') return text;
  return text + "\\";
}
