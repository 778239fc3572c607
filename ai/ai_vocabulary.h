// The AI's vocabulary as the game sees it: the random-string sets and the feature
// table behind the game's vocabulary hook. The AI service installs it while it
// lives and frees what was read when it goes.
#pragma once

void installAIVocabulary();
void removeAIVocabulary();
