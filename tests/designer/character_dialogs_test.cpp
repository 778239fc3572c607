// The designer's new character and edit sign dialogs in the whole program, run
// in-process on the headless host over a scratch copy of the program folder whose
// preferences set "System" and "Designer":
// - the character rollout's "New" opens the new character dialog reset, its lists
//   filled from the World; the alias takes only its characters, the level its
//   leading digits, a blank name keeps accept disabled and an empty alias does not;
//   a character the game refuses shows the message, adds nothing and leaves the
//   dialog open with its input; one it accepts stands outside every area as the area
//   form's current character; opened with a model, the model's entry is chosen;
// - a sign's own designer edit opens the edit sign dialog on its text, and the
//   text accepted is the sign's as typed, an empty one leaving it without text.
// Frames of both dialogs go beside the build.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/timer.h"
#include "designer/character_dialogs.h"
#include "designer/designer.h"
#include "designer/rollouts.h"
#include "interface/area_form.h"
#include "interface/program_script.h"
#include "interface/ui_service.h"
#include "support/description_text.h"
#include "support/program_steps.h"
#include "support/temp_folder.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/edit_box.h"
#include "ui/message_box.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/cell_position.h"
#include "world/character.h"
#include "world/job_template.h"
#include "world/model_template.h"
#include "world/world_object.h"
#include "world/world_service.h"

using namespace program_script;
using program_steps::StepRun;

namespace {

const Folder& kFolder = kFolders[0];

void inDesigner(const TempFolder& home) {
  ASSERT_TRUE(TempFolder::write(home.path() + "/Preferences.dat",
                                "Preferences { System:Boolean(true); Designer:Boolean(true); Home:String(Millbrook); }\n"));
}

// Runs the call once from the UI manager's loop, as a tap's handler would run: a
// step must not open a modal dialog itself, for its loop asks the steps again.
class LaterCall final : public CTimer {
 public:
  explicit LaterCall(std::function<void()> call) : CTimer(10, true), mCall(std::move(call)) {}
  void onTimer() override {
    stop();
    std::function<void()> call = std::move(mCall);
    mCall = nullptr;
    if (call) call();
    release();  // the manager holds it through the tick
  }

 private:
  std::function<void()> mCall;
};

CEditBox* edit(CControl* owner, const char* name) {
  return owner ? dynamic_cast<CEditBox*>(owner->findChild(name, nullptr)) : nullptr;
}
CDropDownList* listOf(CControl* owner, const char* name) {
  auto* box = owner ? dynamic_cast<CComboBox*>(owner->findChild(name, nullptr)) : nullptr;
  return box ? box->getList() : nullptr;
}
std::string textOf(CEditBox* box) { return box && box->getText().c_str() ? box->getText().c_str() : ""; }
std::vector<std::string> captions(CDropDownList* list) {
  std::vector<std::string> found;
  for (int i = 0; list && i < list->getItems().getCount(); ++i)
    found.push_back(list->getItems().at(i)->getCaption() ? list->getItems().at(i)->getCaption() : "");
  return found;
}
std::string chosenCaption(CDropDownList* list) {
  CDropDownItem* item = list ? list->getSelected() : nullptr;
  return item && item->getCaption() ? item->getCaption() : "";
}
bool acceptEnabled(CCommonDialog* dialog) {
  return dialog && dialog->getAcceptButton() && dialog->getAcceptButton()->isEnabled(false);
}
CMessageBox* messageBox() {
  return gUIManager && gUIManager->getModalDepth() ? dynamic_cast<CMessageBox*>(gUIManager->getModalTop()) : nullptr;
}
std::string messageOf(CMessageBox* box) {
  CControl* message = box ? box->findChild("Message", nullptr) : nullptr;
  return message && message->getCaption() ? message->getCaption() : "";
}

}  // namespace

TEST(NewCharacterDialog, MakesACharacterOutsideTheAreasOrSaysThatTheGameRefusedIt) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  inDesigner(scratch.home);
  std::vector<std::string> frames;
  auto shoot = [&](const std::string& name) { shootFrame("NewCharacter", kFolder, name, frames); };
  // A job the game's rules do not have, so the game refuses a character of it.
  DescriptionText stray("Juggler(\"Juggler\");");
  CJobTemplate* juggler = nullptr;
  int outside = 0;
  CNewCharacterDialog*& dialog = gNewCharacterDialog;
  StepRun run({});
  run.add({
      {"open", [] { return gDesigner && gDesigner->isShowing(false) && gAreaForm->area() && gNewCharacterDialog; },
       [&](auto& m) -> std::string {
         outside = gWorldService->characters().getCount();
         tapOn(m, gDesigner->characterRollout()->findChild("NewButton", nullptr));
         return "opened";
       }},
      // Shot once the dialog has been painted.
      {"opened", [&] { return dialog->isOpen() && gUIManager->getModalTop() == dialog && run.waited() > 200; },
       [&](auto& m) -> std::string {
         EXPECT_EQ(textOf(edit(dialog, "AliasEdit")), "");
         EXPECT_EQ(textOf(edit(dialog, "NameEdit")), "Unnamed");
         EXPECT_TRUE(acceptEnabled(dialog)) << "an empty alias keeps accept enabled";
         EXPECT_EQ(dialog->getFocus(), edit(dialog, "AliasEdit"));
         // The lists, in the World's order, each on its first entry.
         std::vector<std::string> classes, models, races, jobs;
         for (int i = 0; i < gWorldService->characterClasses().getCount(); ++i)
           classes.push_back(gWorldService->characterClasses().at(i)->name());
         for (int i = 0; i < gWorldService->models().getCount(); ++i)
           models.push_back(gWorldService->models().at(i)->displayName());
         for (int i = 0; i < gWorldService->races().getCount(); ++i)
           races.push_back(gWorldService->races().at(i)->displayName());
         for (int i = 0; i < gWorldService->jobs().getCount(); ++i)
           jobs.push_back(gWorldService->jobs().at(i)->displayName());
         EXPECT_FALSE(classes.empty());
         EXPECT_EQ(captions(listOf(dialog, "ClassCombo")), classes);
         EXPECT_EQ(captions(listOf(dialog, "ModelCombo")), models);
         EXPECT_EQ(captions(listOf(dialog, "RaceCombo")), races);
         EXPECT_EQ(captions(listOf(dialog, "JobCombo")), jobs);
         for (const char* combo : {"ClassCombo", "ModelCombo", "ColorCombo", "RaceCombo", "JobCombo"})
           EXPECT_EQ(listOf(dialog, combo)->getSelectedIndex(), 0) << combo;
         shoot("opened");
         // The alias as typed, through its filter.
         program_steps::perform(m, "text Row an.1");
         return "typed";
       }},
      {"typed", [&] { return !textOf(edit(dialog, "AliasEdit")).empty(); },
       [&](auto&) -> std::string {
         EXPECT_EQ(textOf(edit(dialog, "AliasEdit")), "Rowan1");
         EXPECT_STREQ(dialog->alias().c_str(), "Rowan1");
         struct Level {
           const char* text;
           uint8_t level;
         };
         for (const Level& c : {Level{"12a", 12}, Level{"abc", 0}, Level{"", 0}, Level{"7", 7}, Level{"300", 255}}) {
           edit(dialog, "LevelEdit")->setText(c.text);
           EXPECT_EQ(int(dialog->level()), int(c.level)) << "\"" << c.text << "\"";
         }
         struct Name {
           const char* text;
           bool accepts;
         };
         for (const Name& c : {Name{"   ", false}, Name{"", false}, Name{"\t", false}, Name{" Rowan ", true}}) {
           edit(dialog, "NameEdit")->setText(c.text);
           EXPECT_EQ(acceptEnabled(dialog), c.accepts) << "\"" << c.text << "\"";
         }
         EXPECT_STREQ(dialog->name().c_str(), "Rowan");
         edit(dialog, "LevelEdit")->setText("12a");
         // A job the game does not know, listed at the next fill.
         juggler = new CJobTemplate(stray.node("Juggler"));
         gWorldService->jobs().add(juggler);
         gUIService->callDesigner("fillTemplates", "NewCharacterDialog");
         listOf(dialog, "JobCombo")->selectIndex(gWorldService->jobs().indexOf(juggler));
         EXPECT_EQ(chosenCaption(listOf(dialog, "JobCombo")), "Juggler");
         return "refused";
       }},
      {"refused", [] { return true; },
       [&](auto& m) -> std::string {
         tapOn(m, dialog->getAcceptButton());
         return "message";
       }},
      {"message", [&] { return messageBox() && run.waited() > 200; },
       [&](auto& m) -> std::string {
         EXPECT_EQ(messageOf(messageBox()), "Failed to create character.");
         EXPECT_EQ(gWorldService->characters().getCount(), outside) << "a refused character was added";
         shoot("refused");
         m.pushTap(4, 4);  // any tap closes it
         return "still-open";
       }},
      {"still-open", [&] { return !messageBox() && gUIManager->getModalTop() == dialog; },
       [&](auto& m) -> std::string {
         EXPECT_TRUE(dialog->isOpen());
         EXPECT_EQ(textOf(edit(dialog, "AliasEdit")), "Rowan1");
         EXPECT_EQ(textOf(edit(dialog, "NameEdit")), " Rowan ");
         EXPECT_EQ(textOf(edit(dialog, "LevelEdit")), "12a");
         listOf(dialog, "ModelCombo")->selectIndex(1);
         listOf(dialog, "RaceCombo")->selectIndex(0);
         // The first job chosen as the user would, from the dropped-down list.
         return program_steps::perform(m, "tap NewCharacterDialog.JobCombo") ? "job" : "";
       }},
      {"job", program_steps::waits(150),
       [&](auto& m) -> std::string {
         return program_steps::perform(m, std::string("tap ") + gWorldService->jobs().at(0)->displayName()) ? "accept"
                                                                                                            : "";
       }},
      {"accept", [&] { return program_steps::waits(150)() && gUIManager->getModalTop() == dialog; },
       [&](auto& m) -> std::string {
         EXPECT_EQ(listOf(dialog, "JobCombo")->getSelectedIndex(), 0);
         return program_steps::perform(m, "tap NewCharacterDialog.BottomFrame.ButtonsFrame.AcceptButton") ? "made"
                                                                                                          : "";
       }},
      {"made", [&] { return !dialog->isOpen(); },
       [&](auto&) -> std::string {
         EXPECT_TRUE(dialog->isAccepted());
         EXPECT_EQ(gWorldService->characters().getCount(), outside + 1);
         if (gWorldService->characters().getCount() != outside + 1) return "";
         CCharacter* made = gWorldService->characters().at(outside);
         EXPECT_STREQ(made->identifierName().c_str(), "Rowan1");
         EXPECT_STREQ(made->displayName().c_str(), "Rowan");
         EXPECT_EQ(int(made->level()), 12);
         EXPECT_EQ(made->model(), gWorldService->models().at(1));
         EXPECT_EQ(made->race(), gWorldService->races().at(0));
         EXPECT_EQ(made->job(), gWorldService->jobs().at(0));
         EXPECT_EQ(made->location(), nullptr) << "it stands in no area yet";
         EXPECT_EQ(gAreaForm->character(), made);
         // Opened with a model: its entry; with one no entry carries, the choice stays.
         listOf(dialog, "ModelCombo")->selectIndex(2);
         new LaterCall([] { gNewCharacterDialog->openWithModel(nullptr, CCellPos(1, 1)); });
         return "no-model";
       }},
      {"no-model", [&] { return dialog->isOpen(); },
       [&](auto& m) -> std::string {
         EXPECT_EQ(listOf(dialog, "ModelCombo")->getSelectedIndex(), 2);
         EXPECT_EQ(textOf(edit(dialog, "AliasEdit")), "");
         EXPECT_EQ(textOf(edit(dialog, "NameEdit")), "Unnamed");
         tapOn(m, dialog->getCancelButton());
         return "closed";
       }},
      {"closed", [&] { return !dialog->isOpen(); },
       [&](auto&) -> std::string {
         new LaterCall([] { gNewCharacterDialog->openWithModel(gWorldService->models().at(0), CCellPos(1, 1)); });
         return "model";
       }},
      {"model", [&] { return dialog->isOpen(); },
       [&](auto& m) -> std::string {
         EXPECT_EQ(chosenCaption(listOf(dialog, "ModelCombo")), gWorldService->models().at(0)->displayName());
         tapOn(m, dialog->getCancelButton());
         return "done";
       }},
      {"done", [&] { return !dialog->isOpen(); },
       [&](auto&) -> std::string {
         EXPECT_FALSE(dialog->isAccepted());
         EXPECT_EQ(gWorldService->characters().getCount(), outside + 1);
         return "";
       }},
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}

// The sign's designer edit, as the object menu's "Edit" calls it: the dialog opens
// on its text, and what is accepted becomes the sign's text as it stands.
TEST(EditSignDialog, GivesTheSignTheTextAsTyped) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  inDesigner(scratch.home);
  std::vector<std::string> frames;
  CSignObject* sign = nullptr;
  std::string before;
  int edits = 0;
  bool reported = false;
  // Blanks kept as typed; then nothing.
  const std::vector<std::string> typed = {"  Mind the step  ", ""};
  size_t at = 0;
  StepRun run({});
  run.add({
      {"open", [] { return gDesigner && gDesigner->isShowing(false) && gAreaForm->area() && gEditSignDialog; },
       [&](auto&) -> std::string {
         const CWorldObjectList& objects = gAreaForm->area()->objects();
         for (int i = 0; !sign && i < objects.getCount(); ++i) sign = dynamic_cast<CSignObject*>(objects.at(i));
         EXPECT_NE(sign, nullptr) << "the home has no sign";
         if (!sign) return "";
         before = sign->text().c_str() ? sign->text().c_str() : "";
         EXPECT_FALSE(before.empty());
         return "edit";
       }},
      {"edit", [] { return true; },
       [&](auto&) -> std::string {
         new LaterCall([&] {
           reported = sign->designerEdit();
           ++edits;
         });
         return "dialog";
       }},
      {"dialog",
       [&] { return gEditSignDialog->isOpen() && gUIManager->getModalTop() == gEditSignDialog && run.waited() > 200; },
       [&](auto& m) -> std::string {
         EXPECT_EQ(gEditSignDialog->sign(), sign);
         EXPECT_EQ(textOf(edit(gEditSignDialog, "SignEdit")), before);
         if (at == 0) shootFrame("EditSign", kFolder, "opened", frames);
         edit(gEditSignDialog, "SignEdit")->setText(typed[at].c_str());
         tapOn(m, gEditSignDialog->getAcceptButton());
         return "accepted";
       }},
      {"accepted", [&] { return edits == int(at) + 1; },
       [&](auto&) -> std::string {
         EXPECT_TRUE(reported) << "the edit reports a change";
         EXPECT_FALSE(gEditSignDialog->isOpen());
         EXPECT_EQ(std::string(sign->text().c_str() ? sign->text().c_str() : ""), typed[at]);
         before = typed[at];
         if (++at < typed.size()) return "edit";
         EXPECT_TRUE(sign->text().isEmpty()) << "an empty text leaves the sign without text";
         return "";
       }},
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}
