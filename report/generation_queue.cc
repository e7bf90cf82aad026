// The generation queues.
#include "report/generation_queue.h"

#include "platform/host.h"

GenerationQueue child_family_queue;
GenerationQueue other_marriage_queue;

namespace {
// What one queue entry costs: Mrin, generation and a far link.
const uint64_t kQueueEntryBytes = 8;
}  // namespace

void cue(GenerationQueue* queue, int generation, uint16_t mrin) {
  if (!host.budget_charge(kQueueEntryBytes)) {
    host_fatal(kStderr, "Out of heap memory when calling cue, terminating program.");
  }
  queue->entries.push_back(QueueEntry{mrin, static_cast<int16_t>(generation)});
}

int take_next(GenerationQueue* queue, int* generation) {
  if (queue->entries.empty()) return -1;
  QueueEntry e = queue->entries.front();
  queue->entries.pop_front();
  host.budget_release(kQueueEntryBytes);
  *generation = e.generation;
  return e.mrin;
}

void reset_generation_queues() {
  for (GenerationQueue* q : {&child_family_queue, &other_marriage_queue}) {
    host.budget_release(kQueueEntryBytes * q->entries.size());
    q->entries.clear();
  }
}
