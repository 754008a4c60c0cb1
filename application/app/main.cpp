/*
 * Passes FolianApp as a factory, leaving its construction to the framework.
 */
#include "app/FolianApp.h"
#include "MacShell/ApplicationMain.h"

int main(int argc, char** argv) { return MacShell::ApplicationMain(argc, argv, &FolianApp::Make); }
