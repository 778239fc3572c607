// The program folder: where the program's own files live (data files, the world
// store, the settings file). It is the folder of the executable, unless the
// environment variable VELDMARIS_HOME names another folder.
#pragma once

#include "core/strings.h"

namespace host {

// Without a trailing slash; a program in the root folder gives the empty text.
// The null string when the executable's path cannot be found.
CString programFolder();

}  // namespace host
