#pragma once
// Makes the shell's classes and interface resources known to the framework: the classes its menu resources
// instantiate and the resources built into the program. Safe to call more than once.

void RegisterShellResources();
