#pragma once
// Folian's start: the Qt window system by default, the headless framework with "--headless". Drawings named on
// the command line open in the window once the application has launched.

int StartFolian(int argc, char** argv);
