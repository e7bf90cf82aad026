// The starting family and the number of generations, asked on the console.
#ifndef GN_REPORT_START_DIALOGUE_H_
#define GN_REPORT_START_DIALOGUE_H_

// Reads lines until one is a number (bell and a fresh field after an error;
// an empty line gives 0). Returns false for a quit request (also the end of
// input for good).
bool read_number(int* value);

// Shows message 1..7 at row 9, "Hit any key" at row 11, waits for a key.
void show_start_error(int message);

// The M/R/Q dialogue; returns the starting Mrin. Quitting ends the program.
int choose_starting_family();
// Returns the generation limit (at least 1). Quitting ends the program.
int ask_generation_count();

#endif  // GN_REPORT_START_DIALOGUE_H_
