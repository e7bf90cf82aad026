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
