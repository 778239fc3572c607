Dialogs: the scripted conversations of the characters and items, a block each.
