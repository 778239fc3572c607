// The designer's classes handed to the interface below (interface/designer_link.h):
// the program's start installs them before it makes the UI service.
#pragma once

void installDesigner();
