/*
 * Counts usable candidates by walking the list once, changing nothing.
 */
#include "rules/candidate_actions.h"

int16_t countUsableActions(const CCandidateList& list) {
  int16_t count = 0;
  for (int i = 0; i < list.getCount(); ++i)
    if (list.at(i)->usable) ++count;
  return count;
}
