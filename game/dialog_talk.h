// The dialog runtime: a conversation held with the player through the interface's
// option dialog (rtUIDialog), for a talk between two characters (talkTo, installed by
// the game service) and for an item that has a conversation of its own.
//
// A talk: both turn to each other; a quest of the speaker's may be handed in; an
// Apprentice in a training role does not talk (-1). Then the conversation: a
// Traveller talks on "WalkingDialog" (and stops, its waiting countdown growing by 10,
// or by 5 once it runs), the speaker's pet on "GroupPetDialog", else the conversation
// or block the caller names, else the listener's own (with its owner's globals bound
// to its parameters), else an Apprentice on "DefaultApprenticeDialog". Blocks named
// here make temporary conversations for this talk alone; one the scripts lack gives
// -1. Before the first question the conversation learns "$G_gr" (both in one group),
// "$G_battle" (the speaker fights in its area's battle) and every name the player
// knows, set to "1".
//
// Then question after question until an answer stops: the automatic flag takes the
// first answer of the first question unseen; "@WalkTalk" shows the walking talk in
// its place; the chosen answer's commands run in order (dialog_commands.h). The
// result is the position of the answer that stopped the talk, 1 when a command ended
// it ("@Vanish", "@SellPet", "@BuyHouse", or a command that took the listener out of
// the game), or -1 when no question could be put or the player closed the dialog.
#pragma once

class CGameItem;
class CGameCharacter;
class CGameManager;
class CGameTalk;

// The one runtime, which the game service installs with setGameTalk.
CGameTalk& dialogRuntime();

// The item's first conversation held with the speaker (the item's interaction):
// "$G_home" (the speaker is at home) and the known names are set, "$G_battle", and
// the item's globals bound; the automatic flag takes the first answer of every
// question unseen. False when no question could be put, the dialog was closed or
// could not be made, or a command failed it ("@False"); true when an answer stops
// the conversation or a command ended it ("@Sell" that sold, "@Examine" closed with
// "Finish", or one that took the item out of the game).
bool holdItemConversation(CGameManager& game, CGameCharacter* speaker, CGameItem& item, bool automatic);
