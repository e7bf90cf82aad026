// The WordPerfect set-up swap: the user's "wp{wp}.set" is saved as
// "wp{pw}.set" and the editor's own set-up "wp{gnmm}.set" put in its place;
// the restore runs at every end of the program once the swap has been made.
#ifndef GN_NOTEEDIT_WORD_PROCESSOR_SETUP_H_
#define GN_NOTEEDIT_WORD_PROCESSOR_SETUP_H_

#include <string>

// True for the two names that start the swap: exactly "WP51" or "WP50".
bool wants_setup_swap(const std::string& wp_name);

// The swap's state for the exit hook. One instance for the whole run.
struct WordProcessorSetup {
  bool armed = false;  // the swap has been made and not yet undone
  std::string wp_dir;
};
extern WordProcessorSetup word_processor_setup;

// The swap, in wp_dir; arms restore_word_processor as an exit hook.
void prepare_word_processor(const std::string& wp_dir, const std::string& wp_name);

// Copies "wp{pw}.set" back to "wp{wp}.set" (once); the exit hook.
void restore_word_processor();

#endif  // GN_NOTEEDIT_WORD_PROCESSOR_SETUP_H_
