// The tests' keyboard layout "TestKeys", 120 x 50: five rows of 10 pixels with
// digits, letters, space (0x20), Back (0x08), Tab (0x09), Return (0x0D), both
// Shift keys (0x10), Ctrl (0x11) and Caps (0x14), the last four key-only; no Intl.
// Letters shift to upper case, digits to a sign; the other keys have no shifted
// text. The right ten pixels of the top row hold no key.
//
// Also "TestKeyboard", a keyboard form at (0, 270) holding a keyboard of that layout.
//
// Load it with the UI manager made, whose description registry takes it, and keep
// it alive as long as the keyboards built from it.
#pragma once

#include <cstring>

#include "core/description_registry.h"
#include "core/stream.h"

namespace keys {

constexpr const char* kLayout =
    "TestKeys(120, 50) {\n"
    "  Digits:Frame(0, 10, alTop) {\n"
    "    K1:KeyButton(12, \"1\", \"!\", \"0x31\");\n"
    "    K2:KeyButton(12, \"2\", \"?\", \"0x32\");\n"
    "    K3:KeyButton(12, \"3\", \"+\", \"0x33\");\n"
    "    K4:KeyButton(12, \"4\", \"$\", \"0x34\");\n"
    "    K5:KeyButton(12, \"5\", \"%\", \"0x35\");\n"
    "    K6:KeyButton(12, \"6\", \"^\", \"0x36\");\n"
    "    K7:KeyButton(12, \"7\", \"&\", \"0x37\");\n"
    "    Back:KeyButton(26, \"<-\", \"\", \"0x08\");\n"
    "  }\n"
    "  Top:Frame(0, 10, alTop) {\n"
    "    Tab:KeyButton(18, \"->\", \"\", \"0x09\");\n"
    "    Q:KeyButton(12, \"q\", \"Q\", \"0x51\");\n"
    "    W:KeyButton(12, \"w\", \"W\", \"0x57\");\n"
    "    E:KeyButton(12, \"e\", \"E\", \"0x45\");\n"
    "    R:KeyButton(12, \"r\", \"R\", \"0x52\");\n"
    "    T:KeyButton(12, \"t\", \"T\", \"0x54\");\n"
    "    Return:KeyButton(42, \"Ret\", \"\", \"0x0D\");\n"
    "  }\n"
    "  Home:Frame(0, 10, alTop) {\n"
    "    Caps:KeyButton(24, \"Cap\", \"\", \"0x14\", \"true\");\n"
    "    A:KeyButton(12, \"a\", \"A\", \"0x41\");\n"
    "    S:KeyButton(12, \"s\", \"S\", \"0x53\");\n"
    "    D:KeyButton(12, \"d\", \"D\", \"0x44\");\n"
    "    F:KeyButton(12, \"f\", \"F\", \"0x46\");\n"
    "    G:KeyButton(12, \"g\", \"G\", \"0x47\");\n"
    "    H:KeyButton(12, \"h\", \"H\", \"0x48\");\n"
    "  }\n"
    "  Bottom:Frame(0, 10, alTop) {\n"
    "    LShift:KeyButton(30, \"Shf\", \"\", \"0x10\", \"true\");\n"
    "    Z:KeyButton(12, \"z\", \"Z\", \"0x5A\");\n"
    "    X:KeyButton(12, \"x\", \"X\", \"0x58\");\n"
    "    C:KeyButton(12, \"c\", \"C\", \"0x43\");\n"
    "    RShift:KeyButton(30, \"Shf\", \"\", \"0x10\", \"true\");\n"
    "  }\n"
    "  Spaces:Frame(0, 10, alTop) {\n"
    "    Ctrl:KeyButton(24, \"Ctl\", \"\", \"0x11\", \"true\");\n"
    "    Space:KeyButton(72, \" \", \"\", \"0x20\");\n"
    "  }\n"
    "}\n"
    "TestKeyboard:KeyboardForm(0, 270, 120, 50) {\n"
    "  Keyboard:Keyboard(0, 0, \"TestKeys\");\n"
    "}\n";

// False without a description registry.
inline bool loadLayout() {
  if (!gDescriptionRegistry) return false;
  CMemoryStream text(kLayout, uint32_t(std::strlen(kLayout)));
  gDescriptionRegistry->addDocument(new CDescriptionDocument(text));
  return gDescriptionRegistry->findNode("TestKeys") != nullptr;
}

}  // namespace keys
