// Every name the interface looks up in the program folders, by what it names. A
// later part of the interface adds the names it looks up; the starter interface
// test finds each of them in both folders.
#pragma once

namespace interface_names {

// Says which sort of resource a table row names, since the text alone does not settle it:
// "PleaseWait" stands in the table once as kNode and once as kLook. The enum is scoped, so a value
// does not turn into an integer by itself, and code that picks a lookup by kind needs a branch for
// each enumerator, including one added later.
enum class Kind { kNode, kLook, kString, kBitmap, kFamily, kIcon, kFont, kSound };

// Rows fill this aggregate by position, kind first and then name, so swapping the two fields would
// stop every row from compiling. The pair identifies a row, not the name by itself.
struct Name {
  Kind kind;
  // Points at a string literal, which lives as long as the program, so nobody frees it. A plain
  // pointer also lets the table be constexpr. Compare the text, not the pointer: == on two of
  // these compares addresses.
  const char* name;
};

// The compiler takes the array's length from its rows, so a new name needs only a new row, and a
// range-based for loop picks it up. Being constexpr at namespace scope, the table has internal
// linkage, and several source files can include it without clashing at link time. Rows of one kind
// need not be adjacent: the family "Footprints" is followed by the icon "Footprints.N" and then by
// the family "Compass", so a search for one kind has to run to the end. A dotted name does not
// imply a row for its prefix either: "Cards.Normal" is listed without a "Cards" family.
constexpr Name kNames[] = {
    // Description nodes read at start-up and by the dialogs.
    {Kind::kNode, "Classes"},
    {Kind::kNode, "Preferences"},
    {Kind::kNode, "Scale"},
    {Kind::kNode, "Messages"},
    {Kind::kNode, "PleaseWait"},
    {Kind::kNode, "MessageBox"},
    {Kind::kNode, "UserDialog"},
    // Looks of the scheme "Style": the toolkit's, the derived classes' and the
    // program's own.
    {Kind::kLook, "Desk"},
    {Kind::kLook, "Frame"},
    {Kind::kLook, "Panel"},
    {Kind::kLook, "Label"},
    {Kind::kLook, "Hint"},
    {Kind::kLook, "Image"},
    {Kind::kLook, "Button"},
    {Kind::kLook, "UserControl"},
    {Kind::kLook, "CheckBox"},
    {Kind::kLook, "EditBox"},
    {Kind::kLook, "ComboBox"},
    {Kind::kLook, "DropDownList"},
    {Kind::kLook, "DropDownItem"},
    {Kind::kLook, "ListBox"},
    {Kind::kLook, "ListItem"},
    {Kind::kLook, "MenuBar"},
    {Kind::kLook, "MenuBarItem"},
    {Kind::kLook, "PopupMenu"},
    {Kind::kLook, "PopupMenuItem"},
    {Kind::kLook, "PageTab"},
    {Kind::kLook, "ProgressBar"},
    {Kind::kLook, "ScrollBar"},
    {Kind::kLook, "Console"},
    {Kind::kLook, "Dialog"},
    {Kind::kLook, "TitleBar"},
    {Kind::kLook, "PleaseWait"},
    {Kind::kLook, "UserOption"},
    {Kind::kLook, "VitalityPopup"},
    {Kind::kLook, "CharacterCard"},
    {Kind::kLook, "AffectSlot"},
    {Kind::kLook, "ExamineSlot"},
    {Kind::kLook, "InteractSlot"},
    {Kind::kLook, "ObjectSlot"},
    {Kind::kLook, "ResistSlot"},
    {Kind::kLook, "ShortcutSlot"},
    {Kind::kLook, "SkillSlot"},
    {Kind::kLook, "Balloon"},
    {Kind::kLook, "AreaNote"},
    // Texts.
    {Kind::kString, "DateTime.Sunday"},
    {Kind::kString, "DateTime.Monday"},
    {Kind::kString, "DateTime.Tuesday"},
    {Kind::kString, "DateTime.Wednesday"},
    {Kind::kString, "DateTime.Thursday"},
    {Kind::kString, "DateTime.Friday"},
    {Kind::kString, "DateTime.Saturday"},
    {Kind::kString, "DateTime.AM"},
    {Kind::kString, "DateTime.PM"},
    {Kind::kString, "AreaLevel.Dungeon"},
    {Kind::kString, "AreaLevel.Surface"},
    {Kind::kString, "AreaLevel.Indoors"},
    // Pictures, families and the font.
    {Kind::kBitmap, "Frames.Panel"},
    {Kind::kBitmap, "Frames.Dialog"},
    {Kind::kBitmap, "Frames.Button"},
    {Kind::kBitmap, "Frames.ButtonFaces"},
    {Kind::kBitmap, "Frames.DefaultFaces"},
    {Kind::kBitmap, "Frames.Edit"},
    {Kind::kBitmap, "Frames.Bar"},
    {Kind::kBitmap, "Frames.Fill"},
    {Kind::kBitmap, "Frames.Title"},
    {Kind::kBitmap, "Frames.SlotStrip"},
    {Kind::kBitmap, "Frames.TrashCan"},
    {Kind::kBitmap, "RuneSlot"},
    {Kind::kBitmap, "Background"},
    {Kind::kFamily, "Footprints"},
    {Kind::kIcon, "Footprints.N"},
    {Kind::kFamily, "Compass"},
    {Kind::kIcon, "Cards.Normal"},
    {Kind::kIcon, "Cards.Selected"},
    {Kind::kFamily, "Tasks"},
    {Kind::kIcon, "Tasks.Console"},
    {Kind::kIcon, "Tasks.Clock"},
    {Kind::kIcon, "Tasks.Compass"},
    {Kind::kIcon, "Tasks.Card"},
    {Kind::kIcon, "Tasks.Designer"},
    {Kind::kIcon, "Tasks.Map"},
    {Kind::kIcon, "Tasks.Journal"},
    {Kind::kIcon, "Tasks.Quest"},
    {Kind::kIcon, "Tasks.Score"},
    {Kind::kIcon, "Tasks.Shortcut"},
    {Kind::kIcon, "Tasks.Sound"},
    {Kind::kIcon, "Tasks.System"},
    {Kind::kFamily, "Design.Arrows"},
    {Kind::kIcon, "Design.Arrows.UpLeft"},
    {Kind::kIcon, "Design.Arrows.UpRight"},
    {Kind::kIcon, "Design.Arrows.DownRight"},
    {Kind::kIcon, "Design.Arrows.DownLeft"},
    {Kind::kFamily, "ItemIcons"},
    {Kind::kFamily, "SkillIcons"},
    {Kind::kFamily, "AffectIcons"},
    {Kind::kFont, "Fonts.Crown"},
    // Sounds.
    {Kind::kSound, "General.Click"},
    {Kind::kSound, "General.BattleStart"},
    {Kind::kSound, "General.BattleEnd"},
};

}  // namespace interface_names
