// The two first-in first-out queues of families still to be visited.
#ifndef GN_REPORT_GENERATION_QUEUE_H_
#define GN_REPORT_GENERATION_QUEUE_H_

#include <cstdint>
#include <deque>

struct QueueEntry {
  uint16_t mrin;
  int16_t generation;
};

// Entries are charged against the memory budget one at a time as they are
// queued and given back as they are taken.
struct GenerationQueue {
  std::deque<QueueEntry> entries;
};

// The own families of listed children (generation + 1), and the further
// marriages of printed spouses (their own generation; served first).
extern GenerationQueue child_family_queue;
extern GenerationQueue other_marriage_queue;

// Appends (mrin, generation); out of memory ends the program.
void cue(GenerationQueue* queue, int generation, uint16_t mrin);
// Takes the head: its Mrin, its generation into *generation; -1 (and
// *generation untouched) when the queue is empty.
int take_next(GenerationQueue* queue, int* generation);
// Empties both queues, giving their memory back.
void reset_generation_queues();

#endif  // GN_REPORT_GENERATION_QUEUE_H_
