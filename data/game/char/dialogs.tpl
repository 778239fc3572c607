Dialogs: the scripted conversations of the characters and items, a block each.
A block is "#DIALOGBLOCK", its Name, its LocalVars (each command reads its variables
from there) and its phrases: "C" conditions, "Q" questions and "A" answers with their
assignments and commands, each answer closed by Stop or Jump. The program starts the
blocks TutorialDialog, Greetings, ChosenApp, WalkingDialog, GroupPetDialog,
DefaultApprenticeDialog and StupidApprenticeDialog itself; the others are named by
the "Dialog" of a character template.

The Master's own thoughts while the tutorial runs; the story keeps "$G_home" (1 at
home) and "$app" (1 once an apprentice has joined).
#DIALOGBLOCK
  Name TutorialDialog
  LocalVars $G_home 1 $app 0 ~
  #PHRASE
    C $app 0 & $G_home 1 ~
    Q ~ My first day as a Master. An apprentice will come to me here at home; I should wait on the green.~
    A ~ Wait for the apprentice.~ ~ Stop
  #PHEND
  #PHRASE
    C $app 0 & $G_home 0 ~
    Q ~ I left home without an apprentice. A candidate will only come to me at home.~
    A ~ Go back home.~ ~ Stop
  #PHEND
  #PHRASE
    C $app 1 ~
    Q ~ Now I have an apprentice. The Tournament fights take place at the Arena, south of the Greenway.~
    A ~ Set out for the Arena.~ @AddLoc(Arena) ~ Stop
  #PHEND
#END

A candidate comes to the Master's home: the first answer takes the candidate on.
#DIALOGBLOCK
  Name Greetings
  #PHRASE
    Q ~ Greetings, Master! They say you seek an apprentice to win the Tournament. Will you hear me?~
    A ~ Come closer and let me look at you.~ ~ Stop
    A ~ Not now. Go away.~ ~ Stop
  #PHEND
#END

The chosen apprentice's first words in the Master's party.
#DIALOGBLOCK
  Name ChosenApp
  #PHRASE
    Q ~ Thank you, Master! I will not let you down. Where do we go first?~
    A ~ To the Arena, south of the Greenway.~ @AddLoc(Arena) ~ Stop
    A ~ First we hunt on the Greenway.~ @AddLoc(Greenway) ~ Stop
  #PHEND
#END

A traveller on the road: the greeting is the program's comment on the Master's deeds.
#DIALOGBLOCK
  Name WalkingDialog
  #PHRASE
    Q ~ @WalkTalk~
    A ~ Any news on the road?~ @Rumors ~ Stop
    A ~ Which places do you know?~ @Locations ~ Stop
    A ~ Farewell.~ ~ Stop
  #PHEND
#END

The Master's pet.
#DIALOGBLOCK
  Name GroupPetDialog
  #PHRASE
    C $G_gr 1 ~
    Q ~ The creature looks up at you and waits.~
    A ~ Stay here.~ @LeaveGroup ~ Stop
    A ~ Good. Come along.~ ~ Stop
  #PHEND
  #PHRASE
    Q ~ The creature sniffs at your hand.~
    A ~ Come with me.~ @JoinGroup ~ Stop
    A ~ Stay.~ ~ Stop
  #PHEND
#END

The apprentice, when the Master asks (the plain mind: it tells what it knows).
#DIALOGBLOCK
  Name DefaultApprenticeDialog
  LocalVars $who self ~
  #PHRASE
    C $G_gr 1 ~
    Q ~ Yes, Master?~
    A ~ Tell me about yourself.~ $who self @KnowledgeAI ~ Stop
    A ~ What have you learnt of our foes?~ $who others @KnowledgeAI ~ Stop
    A ~ How do you feel?~ @EmotionalAI ~ Stop
    A ~ Wait here for me.~ @LeaveGroup ~ Stop
    A ~ Nothing.~ ~ Stop
  #PHEND
  #PHRASE
    Q ~ Will you take me with you again, Master?~
    A ~ Yes, join me.~ @JoinGroup ~ Stop
    A ~ Not yet.~ ~ Stop
  #PHEND
#END

The apprentice of the learning mind, when the Master asks.
#DIALOGBLOCK
  Name StupidApprenticeDialog
  LocalVars $who self ~
  #PHRASE
    C $G_gr 1 ~
    Q ~ Master?~
    A ~ What have you learnt?~ $who self @KnowledgeAI ~ Stop
    A ~ How do you feel?~ @EmotionalAI ~ Stop
    A ~ Wait here.~ @LeaveGroup ~ Stop
    A ~ Nothing.~ ~ Stop
  #PHEND
  #PHRASE
    Q ~ Master, may I come along?~
    A ~ Come.~ @JoinGroup ~ Stop
    A ~ No.~ ~ Stop
  #PHEND
#END

Hob the pedlar.
#DIALOGBLOCK
  Name TraderDialog
  #PHRASE
    Q ~ Fine goods at fair prices, Master. What will it be?~
    A ~ Show me your wares.~ @Trade ~ Stop
    A ~ Heard any news?~ @Rumors ~ Stop
    A ~ Nothing today.~ ~ Stop
  #PHEND
#END

Vesna, who trades at the Arena and binds the souls of the fallen; "$answer" is the
kind of conversion and "$cost" its price in gold.
#DIALOGBLOCK
  Name ArenaTraderDialog
  LocalVars $answer rune $cost 0 ~
  #PHRASE
    Q ~ Wares for the living, and a craft for the souls of the dead. What do you need?~
    A ~ Show me your wares.~ @Trade ~ Stop
    A ~ Make a rune of a soul (100 gold).~ $answer rune $cost 100 @Soul ~ Stop
    A ~ Bring a soul back to life (300 gold).~ $answer resurrect $cost 300 @Soul ~ Stop
    A ~ Make a trophy of a soul (150 gold).~ $answer trophy $cost 150 @Soul ~ Stop
    A ~ Change 2000 gold into gems.~ @ConvertGold ~ Stop
    A ~ Change 10 gems into gold.~ @ConvertGems ~ Stop
    A ~ Nothing.~ ~ Stop
  #PHEND
#END

Edda the reeve, and Mara at home: quests, rumours and the way to places.
#DIALOGBLOCK
  Name QuestDialog
  #PHRASE
    Q ~ Hard times, Master. Could you help us?~
    A ~ Is there a beast to be slain?~ @Quest(monster) ~ Stop
    A ~ Has something been lost?~ @Quest(item) ~ Stop
    A ~ Is there a land to be cleansed?~ @Quest(clear) ~ Stop
    A ~ What do folk say?~ @Rumors ~ Stop
    A ~ Where does a place lie?~ @Locations ~ Stop
    A ~ Farewell.~ ~ Stop
  #PHEND
#END

Osric the arena master: the Tournament's rounds, trial fights against the next
rival, advice about him and training.
#DIALOGBLOCK
  Name ArenaDialog
  LocalVars $cost 0 ~
  #PHRASE
    Q ~ Welcome to the Arena. Whose apprentice fights today?~
    A ~ Mine: the next round of the Tournament.~ $cost 0 @Arena ~ Stop
    A ~ A trial fight against the next rival (50 gold).~ $cost 50 @ArTrial ~ Stop
    A ~ Tell me about the next rival (20 gold).~ $cost 20 @Advise ~ Stop
    A ~ A training fight.~ @Train ~ Stop
    A ~ Nothing.~ ~ Stop
  #PHEND
#END
$
