// The one instance of the editor's settings and the reset used by tests.
#include "noteedit/editor_settings.h"

#include "noteedit/notes_export.h"
#include "noteedit/word_processor_setup.h"
#include "platform/host.h"

EditorSettings editor_settings;

void reset_editor_state() {
  editor_settings = EditorSettings();
  clear_edit_lines();
  disarm_word_processor_restore();
  host_unguard_databases();
}
